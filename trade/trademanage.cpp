/*
 * Builds the management screen of one trade kind on the DocManageScreen frame: the constructor
 * takes that kind's words and TradeKindInfo, then builds in order the list columns with their SQL,
 * the filters, the two detail grids keyed by document number, and the pop-up menu, and last
 * registers the deleter. Each menu slot works on the current row of the result list and returns at
 * once when the list is empty or no row is current. The settle and entry dialogs refresh the list
 * through Ref() once they save. A process-wide hook set through setTicketHook can stand in for the
 * printer in the print-all run.
 */
#include "trademanage.h"

#include "data/dberror.h"
#include "data/dm.h"
#include "data/words.h"
#include "frmjh_in.h"
#include "frmxs_in.h"
#include "master/frmunits_v.h"
#include "money/frmsettle.h"
#include "money/settle.h"
#include "print/frmlabel.h"
#include "print/labels.h"
#include "print/printops.h"
#include "ui/msg.h"
#include "ui/resultmodel.h"
#include "ui/sortheader.h"
#include "tradedelete.h"
#include "tradeentry.h"

#include <QAction>
#include <QMenu>
#include <QSqlQueryModel>
#include <QTableView>
#include <memory>

namespace {

// The words that differ between the four screens.
struct ManageWords {
    const char *caption;
    const char *dateCaption;     // list column and date filter
    const char *partnerCaption;  // list column
    const char *partnerFilter;   // filter box
    const char *paidCaption;
    const char *owedCaption;
    const char *idField;         // the document ID under its list name
    const char *countLabel;
    const char *openFilter;      // the open-balance box
    const char *exportWord;
    const char *printItem;
    const char *viewItem;
    const char *settleItem;
    const char *settleName;      // objectName of the settle item
    // Width of the list's Remark column.
    int remarkWidth;
    // Last entry of the export widths handed to setExport.
    double exportRemarkWidth;
};

// The row is chosen by int(kind), so the table's rows must stay in the order of TradeKind's
// values, which index it from 0 to 3.
const ManageWords &words(TradeKind kind)
{
    static const ManageWords w[4] = {
        {"采购入库管理", "采购日期", "供应商", "供  应  商", "付款金额", "应付金额", "JHID", "采购数量：", "应付单",
         "采购入库表", "打印采购入库单 &P", "查看供应商信息 &V", "付款 &F", "F1", 120, 10},
        {"销售出库管理", "销售日期", "客户名称", "客户名称", "收款金额", "应收金额", "XSID", "销售数量：", "应收单",
         "销售表", "打印销售出库单 &P", "查看客户信息 &V", "收款 &S", "S1", 120, 10},
        {"采购退货管理", "退货日期", "供应商", "供  应  商", "收款金额", "应收金额", "CG_OID", "采购退货数量：",
         "应收金额大于零", "采购退货表", "打印采购退货单 &P", "查看供应商信息 &V", "收款 &S", "S1", 140, 16},
        {"销售退货管理", "退货日期", "客户名称", "客户名称", "付款金额", "应付金额", "XS_OID", "销售退货数量：",
         "应付金额大于零", "销售退货表", "打印销售退货单 &P", "查看客户信息 &V", "付款 &F", "F1", 140, 16},
    };
    return w[int(kind)];
}

// Decodes the table's UTF-8 literals into QString.
QString u(const char *s) { return QString::fromUtf8(s); }

// A function-local static exists from its first use on, whatever the order of static
// initialization. While it holds an empty std::function, A1Click prints on the default printer.
TradeManageScreen::TicketHook &ticketHook()
{
    static TradeManageScreen::TicketHook hook;
    return hook;
}

} // namespace

// One hook is shared by every screen of every kind; an empty hook brings back printing.
void TradeManageScreen::setTicketHook(TicketHook hook) { ticketHook() = std::move(hook); }

TradeManageScreen::TradeManageScreen(TradeKind kind, QWidget *parent)
    : DocManageScreen(parent), m_kind(kind), m_info(tradeKind(kind)), m_idField(u(words(kind).idField))
{
    // The suffixes follow the same kind order as the words table.
    setObjectName(QStringLiteral("frm") + QStringList{"JH_M", "XS_M", "CG_O_M", "XS_O_M"}[int(kind)]);
    setWindowTitle(u(words(kind).caption));
    setPaged(true);
    buildColumns();
    buildFilters();
    buildDetails();
    buildMenu();
    // The lambda captures the kind by value and not the screen. Only kinds that can pre-save name
    // theDel as the deleted-flag column.
    setDeleter(m_idField, m_info.canPreSave ? QStringLiteral("theDel") : QString(),
               [kind](int id) { return deleteTradeDoc(DM(), kind, id); });
}

void TradeManageScreen::buildColumns()
{
    const ManageWords &w = words(m_kind);
    // The owed column differs per kind and serves as list column, SQL alias, sum and open-balance
    // filter.
    const QString owed = m_info.owedColumn;
    QList<ListColumn> cols{
        ListColumn("myDate", u(w.dateCaption)).asText(),
        ListColumn("theNum", "单号"),
        ListColumn("theName", u(w.partnerCaption)).w(160),
        ListColumn("thePro", "联系人").w(80),
        ListColumn("thePho", "联系电话").w(120),
        ListColumn("theAdd", "地址").w(160),
        ListColumn("theHJ", "合计金额").num().w(80).sum("合计金额："),
        ListColumn("theSJ", u(w.paidCaption)).num().w(80).sum(),
        ListColumn(owed, u(w.owedCaption)).num().w(80).sum(),
        ListColumn("WName", "仓库名称").w(80),
        ListColumn("UName", "经手人").w(80),
        ListColumn("IName", "录入人").w(80),
        ListColumn("Remark", "备注").w(w.remarkWidth),
    };
    // %1 is the owed column under its own name and %2 the kind's ID field. Each alias equals a
    // ListColumn name, and H.ID becomes the ID field that the deleter and SettleClick read.
    QString select = QStringLiteral("select H.myDate as myDate, H.theNum as theNum, U.theName as theName, "
                                    "U.thePro as thePro, U.thePho as thePho, U.theAdd as theAdd, H.theHJ as theHJ, "
                                    "H.theSJ as theSJ, H.%1 as %1, H.WName as WName, H.UName as UName, "
                                    "H.IName as IName, H.Remark as Remark, H.UID as UID, H.ID as %2")
                         .arg(owed, m_idField);
    // Pre-save kinds show theYC (left out of the export) and also select theDel.
    if (m_info.canPreSave) {
        cols << ListColumn("theYC", "预存").noXls();
        select += QStringLiteral(", H.theYC as theYC, H.theDel as theDel");
    }
    // Hidden columns come after the visible ones. UID feeds V1Click and SettleClick; theDel is
    // hidden only where it was selected.
    cols << ListColumn("UID").hide() << ListColumn(m_idField).hide();
    if (m_info.canPreSave) cols << ListColumn("theDel").hide();
    setColumns(cols);
    // Newest first.
    setQuery(select + QStringLiteral(" from %1 H inner join SUnits U on H.UID=U.ID").arg(m_info.head),
             QStringLiteral("order by H.ID desc"));
    // The totals need no more than the documents and their partner.
    setTotalsSource([this, owed](const SqlCondition &) {
        // The condition argument is not used; the query keeps the list's H and U aliases and its
        // join.
        return QStringLiteral("select H.theHJ as theHJ, H.theSJ as theSJ, H.%1 as %1 from %2 H inner join SUnits U on H.UID=U.ID")
            .arg(owed, m_info.head);
    });
    setCountLabel(u(w.countLabel));
    setExport(u(w.exportWord), {4, 10, 12, 18, 12, 12, 18, 10, 10, 8, 8, 8, 8, w.exportRemarkWidth});
}

void TradeManageScreen::buildFilters()
{
    const ManageWords &w = words(m_kind);
    // theYC and theDel hold these yes/no words as text, so the filters compare against them.
    const QString yes = u(Words::Yes), no = u(Words::No);
    // Deleted receipts and deliveries are listed only with "已删除"; deleted returns never.
    if (m_info.canPreSave) setBaseCondition(QStringLiteral("H.ID > ?"), {0});
    else setBaseCondition(QStringLiteral("H.theDel = ?"), {no});

    addDateFilter(u(w.dateCaption), QStringLiteral("H.myDate"));
    // Partner fields are looked up among the partners: a rare partner's few
    // documents are found through the partner index.
    addTextFilterVia(u(w.partnerFilter), QStringLiteral("H.UID"), QStringLiteral("SUnits"),
                     {QStringLiteral("theName"), QStringLiteral("thePY")});
    addTextFilter(QStringLiteral("单        号"), {QStringLiteral("H.theNum")});
    // When a choice list fails to load, the error is shown and the later filters are still added.
    // Any choice filter after the failing call inside this block is left out.
    try {
        addChoiceFilter(QStringLiteral("仓库名称"), QStringLiteral("H.WName"), DM().DBComWare());
        addChoiceFilter(QStringLiteral("经  手  人"), QStringLiteral("H.UName"), DM().DBComStaff());
        addChoiceFilter(QStringLiteral("录  入  人"), QStringLiteral("H.IName"), DM().DBComUser());
    } catch (const DbError &e) {
        Msg::error(this, e.text());
    }
    addTextFilter(QStringLiteral("备        注"), {QStringLiteral("H.Remark")});
    addTextFilterVia(QStringLiteral("联  系  人"), QStringLiteral("H.UID"), QStringLiteral("SUnits"), {QStringLiteral("thePro")});
    addTextFilterVia(QStringLiteral("联系电话"), QStringLiteral("H.UID"), QStringLiteral("SUnits"), {QStringLiteral("thePho")});
    addTextFilterVia(QStringLiteral("地        址"), QStringLiteral("H.UID"), QStringLiteral("SUnits"), {QStringLiteral("theAdd")});
    // Keeps documents whose owed column is above zero.
    addFlagFilter(u(w.openFilter), QStringLiteral("H.%1 > ?").arg(m_info.owedColumn), {0});
    if (m_info.canPreSave) {
        addFlagFilter(QStringLiteral("预存单"), QStringLiteral("H.theYC = ?"), {yes});
        // Checked, the box keeps theDel equal to yes. The second condition, theDel equal to no,
        // belongs to the unchecked box, so rows that the base condition lets through appear only
        // on request.
        addFlagFilter(QStringLiteral("已删除"), QStringLiteral("H.theDel = ?"), {yes}, QStringLiteral("H.theDel = ?"), {no});
    }
}

void TradeManageScreen::buildDetails()
{
    const bool sales = m_info.salesLines;
    // Returns are the kinds that cannot pre-save.
    const bool isReturn = !m_info.canPreSave;
    QList<ListColumn> lines{ListColumn("theNum", "单号"), ListColumn("SPNum", "商品编码"),
                            ListColumn("SPName", "商品名称").w(160), ListColumn("theStand", "规格").w(80),
                            ListColumn("theUnit", "单位").w(60)};
    // Sales lines get price, discount and count; returns get count before price; receipts get
    // price then count.
    if (sales)
        lines << ListColumn("thePrice", "单价").num().w(80) << ListColumn("theZK", "折扣").num().w(40)
              << ListColumn("theCount", "数量").num().w(60);
    else if (isReturn)
        lines << ListColumn("theCount", "数量").num().w(80) << ListColumn("thePrice", "单价").num().w(60);
    else
        lines << ListColumn("thePrice", "单价").num().w(80) << ListColumn("theCount", "数量").num().w(60);
    lines << ListColumn("theSum", "金额").num().w(100) << ListColumn("Remark", "备注").w(sales ? 90 : 130)
          << ListColumn("SID").hide();
    // %1 adds L.theZK only for sales lines, so the query's columns match the list built above. The
    // placeholder takes a document number, and lines come in theBH order, then by ID.
    addDetailGrid(QStringLiteral("DBGrid2"), lines,
                  QStringLiteral("select L.theNum as theNum, S.theNum as SPNum, S.theName as SPName, "
                                 "S.theStand as theStand, S.theUnit as theUnit, L.thePrice as thePrice, %1"
                                 "L.theCount as theCount, L.theSum as theSum, L.Remark as Remark, L.SID as SID "
                                 "from %2 L left join SShop S on L.SID=S.ID where L.theNum=? order by L.theBH, L.ID")
                      .arg(sales ? QStringLiteral("L.theZK as theZK, ") : QString(), m_info.lines),
                  3);

    // Whether the kind pays or receives follows from its settle person column: theFKR means
    // paying. The verb titles the settlement grid's columns.
    const bool pay = m_info.settlePerson == QLatin1String("theFKR");
    const QString verb = pay ? QStringLiteral("付款") : QStringLiteral("收款");
    addDetailGrid(QStringLiteral("DBGrid5"),
                  {ListColumn("theNum", "单号"), ListColumn(m_info.settleDate, verb + QStringLiteral("日期")),
                   ListColumn("theMoney", verb + QStringLiteral("金额")).num().w(80),
                   ListColumn("AName", verb + QStringLiteral("方式")).w(80),
                   ListColumn(m_info.settlePerson, verb + QStringLiteral("人")).w(80)},
                  QStringLiteral("select theNum, %1, theMoney, AName, %2 from %3 where theNum=? order by ID")
                      .arg(m_info.settleDate, m_info.settlePerson, m_info.settleTable),
                  2);
    // theNum is the list column named as the details' key.
    setDetailKey(QStringLiteral("theNum"));
}

void TradeManageScreen::buildMenu()
{
    const ManageWords &w = words(m_kind);
    QMenu *m = popupMenu();
    // Adds an action, gives it an objectName and connects it to a member slot.
    auto item = [this, m](const char *name, const QString &text, void (TradeManageScreen::*slot)()) {
        QAction *a = m->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    item("P1", u(w.printItem), &TradeManageScreen::P1Click);
    // Label printing exists only for purchase receipts, print-all only for sales deliveries, and
    // reopening only for kinds that can pre-save.
    if (m_kind == TradeKind::Purchase) item("L1", QStringLiteral("打印商品标签 &L"), &TradeManageScreen::L1Click);
    if (m_kind == TradeKind::Sales) item("A1", QStringLiteral("打印全部销售出库单 &A"), &TradeManageScreen::A1Click);
    item("V1", u(w.viewItem), &TradeManageScreen::V1Click);
    item(w.settleName, u(w.settleItem), &TradeManageScreen::SettleClick);
    if (m_info.canPreSave) item("M1", QStringLiteral("修改 &M"), &TradeManageScreen::M1Click);
    addDeleteItem();
}

// Returns the owed amount as the list displays it in the current row; SettleClick tests it and
// hands it on as text.
QString TradeManageScreen::owedText() const
{
    const int col = resultModel()->columnOf(m_info.owedColumn);
    return resultModel()->text(currentRow(), col);
}

void TradeManageScreen::P1Click()
{
    if (isEmpty() || currentRow() < 0) return;
    // A pre-saved document is not printed.
    if (m_info.canPreSave && currentValue(QStringLiteral("theYC")).toString() != u(Words::No)) return;
    // Prints by document number through the entry screen's printing.
    TradeEntryScreen::printDocument(m_kind, currentValue(QStringLiteral("theNum")).toString(), this);
}

void TradeManageScreen::L1Click()
{
    if (isEmpty() || currentRow() < 0 || m_kind != TradeKind::Purchase) return;
    const QString num = currentValue(QStringLiteral("theNum")).toString();
    // The goods of a deleted receipt were taken back out of the stock.
    if (currentDeleted()) {
        Msg::info(this, QStringLiteral("单号 %1 已经删除，不能打印商品标签！").arg(num));
        return;
    }
    QVector<Labels::ReceiptLabelLine> lines;
    try {
        // A database error is reported and no dialog opens.
        lines = Labels::receiptLabels(DM(), num);
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        return;
    }
    // A receipt with no label lines opens no dialog.
    if (lines.isEmpty()) return;
    // The layout is loaded after the lines are set and before the dialog runs.
    frmLabel dlg(this);
    dlg.setReceipt(lines);
    dlg.loadLayout();
    dlg.exec();
}

void TradeManageScreen::A1Click()
{
    // The screen is paged, so fetchAll must load every page first; if it fails, nothing is
    // printed. n is the row count of the sort proxy.
    if (isEmpty() || !fetchAll()) return;
    const int n = sortProxy()->rowCount();
    // One question for the whole run, and one word when it cannot print at
    // all, not one box per document.
    if (!Msg::ask(this, QStringLiteral("将在默认打印机上打印列表中的 %1 张销售出库单，要继续吗？").arg(n),
                  QStringLiteral("打印全部销售出库单"), true))
        return;
    // With a hook set, no printer is needed.
    if (!ticketHook() && !Print::hasDefaultPrinter()) {
        Msg::error(this, Print::noPrinterText());
        return;
    }
    // A hook's numbers are sent without any check of the result; the printer path stops at its
    // first failure.
    for (int r = 0; r < n; ++r) {
        const QString num = valueAt(r, QStringLiteral("theNum")).toString();
        if (ticketHook()) ticketHook()(num);
        // A printer that fails has said so; the rest are not sent after it.
        else if (!Print::PrintOut_XS1(DM(), num, Print::Target::printer(this))) return;
    }
}

void TradeManageScreen::V1Click()
{
    if (isEmpty() || currentRow() < 0) return;
    frmunits_v dlg(this);
    dlg.setPartnerID(currentValue(QStringLiteral("UID")).toInt());
    dlg.exec();
}

void TradeManageScreen::SettleClick()
{
    // Settling needs the document number, the owed text, the partner UID and the document ID, all
    // from the current row.
    if (isEmpty() || currentRow() < 0) return;
    const SettleKindInfo &s = settleKind(m_kind);
    const QString num = currentValue(QStringLiteral("theNum")).toString();
    const QString owed = owedText();
    // An owed text of exactly "0" stops here with the kind's own message.
    if (owed == QLatin1String("0")) {
        Msg::info(this, s.msgOwedZero(num));
        return;
    }
    // A deleted or a pre-saved document owes nothing yet: it is not settled.
    if (currentDeleted()) {
        Msg::info(this, s.msgDeleted(num));
        return;
    }
    if (m_info.canPreSave && currentValue(QStringLiteral("theYC")).toString() == u(Words::Yes)) {
        Msg::info(this, s.msgPreSaved(num));
        return;
    }
    // The unique_ptr owns the dialog, which is deleted when exec returns.
    std::unique_ptr<SettleDialog> dlg(createSettleDialog(m_kind, this));
    dlg->setup(num, owed, currentValue(QStringLiteral("UID")).toInt(), currentValue(m_idField).toInt());
    // Ref() runs only when the dialog reports a save.
    connect(dlg.get(), &SettleDialog::saved, this, [this] { Ref(); });
    dlg->exec();
}

void TradeManageScreen::M1Click()
{
    if (isEmpty() || currentRow() < 0 || !m_info.canPreSave) return;
    // Only a live pre-saved document is reopened.
    if (currentValue(QStringLiteral("theYC")).toString() == u(Words::No) || currentDeleted()) return;
    std::unique_ptr<TradeEntryScreen> s;
    // Purchase reopens in frmJH_In; every other pre-save kind reopens in frmXS_In.
    if (m_kind == TradeKind::Purchase) s = std::make_unique<frmJH_In>(this);
    else s = std::make_unique<frmXS_In>(this);
    // The document number is set before exec, so the entry screen opens that document.
    s->myDJNum = currentValue(QStringLiteral("theNum")).toString();
    connect(s.get(), &TradeEntryScreen::saved, this, [this] { Ref(); });
    s->exec();
}
