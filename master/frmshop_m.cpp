/*
 * The product list screen, built on ListScreen: its columns, a paged select over SShop that leaves
 * out deleted rows, its filters, the check box that hides the purchase price and a pop-up menu.
 * Most commands act on the current row and return at once when the list is empty; the label
 * command takes every selected row. Each command that changes data refreshes with Ref afterwards,
 * directly or through the saved signal of the dialog it opens. The stock-limit columns and the
 * matching select fields exist only while G.ShopTX is "True".
 */
#include "frmshop_m.h"

#include "data/dberror.h"
#include "data/dm.h"
#include "data/globals.h"
#include "data/words.h"
#include "frmpic_list.h"
#include "frmpic_m.h"
#include "frmpic_v.h"
#include "frmshop_in.h"
#include "frmshop_py.h"
#include "frmszk.h"
#include "print/frmlabel.h"
#include "print/labels.h"
#include "products.h"
#include "ui/msg.h"
#include "stock/frmslist.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QSqlQueryModel>
#include <QTableView>

frmShop_M::frmShop_M(QWidget *parent) : ListScreen(parent)
{
    setObjectName(QStringLiteral("frmShop_M"));
    setWindowTitle(QStringLiteral("商品管理"));

    // Limits, discount, input code and ID are on screen only; the spreadsheet
    // takes code to state without them. The purchase price is exported even
    // while it is hidden here.
    QList<ListColumn> cols{
        ListColumn("theNum", "商品编码").asText(),
        ListColumn("theBarCode", "商品条码").asText().w(110),
        ListColumn("theType", "商品分类").w(100),
        ListColumn("theName", "商品名称").w(200),
        ListColumn("theStand", "规格").w(100),
        ListColumn("theUnit", "单位").w(60),
        ListColumn("theJH", "采购单价").num().w(80),
        ListColumn("theXS", "销售单价").num().w(80),
    };
    // One flag builds both the limit columns and the select's extra fields, so the two stay in
    // step.
    const bool limits = G.ShopTX == QLatin1String("True");
    if (limits) {
        cols << ListColumn("theKCMin", "最低库存").num().w(60).noXls()
             << ListColumn("theKCMax", "最高库存").num().w(60).noXls();
    }
    cols << ListColumn("theZK", "销售折扣").num().w(60).noXls()
         << ListColumn("Remark", "备注").w(100)
         << ListColumn("theState", "状态")
         << ListColumn("ID").hide()
         << ListColumn("thePY").hide();
    setColumns(cols);
    // With limits on, %1 becomes "theKCMin,theKCMax," and the fields run
    // theXS,theKCMin,theKCMax,theZK; off, theXS is followed by theZK. The order ends with ID, so
    // rows equal in category, name and unit still come in a fixed order from page to page.
    setQuery(QStringLiteral("select theNum,theBarCode,theType,theName,theStand,theUnit,theJH,theXS,%1theZK,Remark,theState,ID,thePY "
                            "from SShop")
                 .arg(limits ? QStringLiteral("theKCMin,theKCMax,") : QString()),
             QStringLiteral("order by theType nulls first,theName nulls first,theUnit nulls first,ID"));
    // A hundred thousand products come a page at a time, in the order of an index.
    setPaged(true);
    // Labels are printed for several products at once.
    setMultiSelect(true);
    // Only rows whose theDel is Words::No are listed; deleteProduct sets Words::Yes, so a deleted
    // product leaves the list without losing its row.
    setBaseCondition(QStringLiteral("theDel=?"), {QString::fromUtf8(Words::No)});

    // When the categories cannot be read the error is shown and the screen is built without the
    // category filter.
    try {
        addChoiceFilter(QStringLiteral("商品分类"), QStringLiteral("theType"), DM().DBComSType());
    } catch (const DbError &e) {
        Msg::error(this, e.text());
    }
    // A name filter also matches the thePY column, the code saveProduct derives from the name.
    addTextFilter(QStringLiteral("商品名称"), {QStringLiteral("theName"), QStringLiteral("thePY")});
    // A code, or a product's whole barcode (a scan into the filter).
    addTextFilter(QStringLiteral("商品编码"), {QStringLiteral("theNum")})->setAlsoEqual(QStringLiteral("theBarCode"));
    addTextFilter(QStringLiteral("规        格"), {QStringLiteral("theStand")});
    addTextFilter(QStringLiteral("单        位"), {QStringLiteral("theUnit")});
    addTextFilter(QStringLiteral("备        注"), {QStringLiteral("Remark")});

    m_hideJH = new QCheckBox(QStringLiteral("隐藏采购单价 （Alt 加 A 健）&A"), this);
    m_hideJH->setObjectName(QStringLiteral("CheckBox7"));
    addFilterWidget(m_hideJH);
    // Hides or shows the column and, when a query has already run, runs it again.
    connect(m_hideJH, &QCheckBox::toggled, this, [this](bool hide) {
        setColumnVisible(QStringLiteral("theJH"), !hide);
        if (queried()) BitBtn1Click();
    });

    setCountLabel(QStringLiteral("商品数量："));
    setExport(QStringLiteral("商品表"), {4, 16, 16, 12, 30, 12, 6, 8, 8, 14, 4});
    exportLayout().footerProduct = QStringLiteral("Tavrel进销存软件");

    QMenu *m = popupMenu();
    // Adds an action with its object name and connects it when a slot is given; every call below
    // passes one.
    auto item = [this, m](const char *name, const QString &text, void (frmShop_M::*slot)()) {
        QAction *a = m->addAction(text);
        a->setObjectName(QLatin1String(name));
        if (slot) connect(a, &QAction::triggered, this, slot);
        return a;
    };
    item("Q1", QStringLiteral("启用 &Q"), &frmShop_M::Q1Click);
    item("T1", QStringLiteral("停用 &T"), &frmShop_M::T1Click);
    m->addSeparator();
    item("V1", QStringLiteral("查看 &V"), &frmShop_M::V1Click);
    item("P1", QStringLiteral("拼音码修改 &P"), &frmShop_M::P1Click);
    item("Z1", QStringLiteral("修改销售折扣 &Z"), &frmShop_M::Z1Click);
    m->addSeparator();
    item("M1", QStringLiteral("图片管理 &P"), &frmShop_M::M1Click);
    item("K1", QStringLiteral("查看图片 &K"), &frmShop_M::K1Click);
    item("B1", QStringLiteral("图片列表 &B"), &frmShop_M::B1Click);
    item("L1", QStringLiteral("查看流动记录 &L"), &frmShop_M::L1Click);
    m->addSeparator();
    item("B2", QStringLiteral("打印商品标签 &G"), &frmShop_M::B2Click);
    m->addSeparator();
    item("D1", QStringLiteral("删除 &D"), &frmShop_M::D1Click);

    // A double click does the same as "查看".
    connect(grid(), &QTableView::doubleClicked, this, &frmShop_M::V1Click);
}

// 0 for an empty list; the commands check isEmpty themselves before using it.
int frmShop_M::currentID() const { return isEmpty() ? 0 : currentValue(QStringLiteral("ID")).toInt(); }

// Writes the state of the current row; on a database error the message is shown and the list is
// not refreshed.
void frmShop_M::setState(const char *state)
{
    if (isEmpty()) return;
    try {
        DM().myState(QStringLiteral("SShop"), QString::fromUtf8(state), currentID());
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        return;
    }
    Ref();
}

void frmShop_M::Q1Click() { setState(Words::StateOn); }
void frmShop_M::T1Click() { setState(Words::StateOff); }

void frmShop_M::V1Click()
{
    if (isEmpty()) return;
    // setProductID loads the product and hides the continuous-entry boxes, so saving closes the
    // dialog and emits saved, which refreshes the list.
    frmShop_In dlg(this);
    dlg.setProductID(currentID());
    connect(&dlg, &frmShop_In::saved, this, [this] { Ref(); });
    dlg.exec();
}

void frmShop_M::P1Click()
{
    if (isEmpty()) return;
    frmShop_PY dlg(this);
    dlg.setProductID(currentID());
    connect(&dlg, &frmShop_PY::saved, this, [this] { Ref(); });
    dlg.exec();
}

void frmShop_M::Z1Click()
{
    if (isEmpty()) return;
    frmSZK dlg(this);
    // The starting discount is the row's theZK as last read into the list, not a fresh read.
    dlg.setup(QString::fromUtf8(frmSZK::ProductMode), QString(), currentID(),
              currentValue(QStringLiteral("theZK")).toInt());
    connect(&dlg, &frmSZK::saved, this, [this] { Ref(); });
    dlg.exec();
}

// Deletion only marks theDel; a product with any row in UKC under its ID is refused before the
// user is asked to confirm.
void frmShop_M::D1Click()
{
    if (isEmpty()) return;
    const int id = currentID();
    try {
        if (productHasStock(DM(), id)) {
            Msg::info(this, QStringLiteral("该商品有库存，不能删除！"));
            return;
        }
        if (!Msg::confirmDelete(this)) return;
        deleteProduct(DM(), id);
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        return;
    }
    Ref();
}

namespace {
// The picture screens' caption: the row's code, a space and its name.
QString pictureCaption(const frmShop_M &list)
{
    return list.currentValue(QStringLiteral("theNum")).toString() + QLatin1Char(' ')
           + list.currentValue(QStringLiteral("theName")).toString();
}
}

void frmShop_M::M1Click()
{
    if (isEmpty()) return;
    frmPic_M dlg(this);
    dlg.setProduct(currentID(), pictureCaption(*this));
    dlg.exec();
}

void frmShop_M::K1Click()
{
    if (isEmpty()) return;
    frmPic_V dlg(this);
    dlg.setProduct(currentID(), pictureCaption(*this));
    dlg.exec();
}

void frmShop_M::L1Click()
{
    if (isEmpty()) return;
    // Over every warehouse, in the order the movements were written.
    frmSList dlg(this);
    dlg.setProduct(currentID());
    dlg.exec();
}

// Needs a query that has run, not a current row: the picture list gets the list's kept condition.
void frmShop_M::B1Click()
{
    if (!queried()) return;
    frmPic_List dlg(this);
    dlg.setCondition(keptCondition());
    dlg.exec();
}

// Collects the ID of every selected row; with nothing selected it does nothing.
void frmShop_M::B2Click()
{
    if (isEmpty()) return;
    QList<int> ids;
    for (int r : selectedViewRows()) ids << valueAt(r, QStringLiteral("ID")).toInt();
    if (ids.isEmpty()) return;
    QVector<LabelCopies> items;
    try {
        items = Labels::productLabels(DM(), ids);
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        return;
    }
    // Deleted meanwhile on another seat: the list catches up.
    if (items.isEmpty()) {
        Ref();
        return;
    }
    frmLabel dlg(this);
    dlg.setItems(items);
    dlg.loadLayout();
    dlg.exec();
}
