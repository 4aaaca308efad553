// The product and partner lists: what they show, their filters, the hidden
// purchase price, the pop-up commands with their guards, and the export.
#include "data/globals.h"
#include "data/transaction.h"
#include "data/words.h"
#include "ui/exportopen.h"
#include "master/frmshop_in.h"
#include "master/frmshop_m.h"
#include "master/frmunits_in.h"
#include "master/frmunits_m.h"
#include "master/partnerfields.h"
#include "master/productfields.h"
#include "master/products.h"
#include "ui/filterrow.h"
#include "ui/resultmodel.h"
#include "screenkeys.h"
#include "ui/sortheader.h"
#include "shell/screens.h"
#include "shellspy.h"
#include "testcaller.h"
#include "testdb.h"
#include "listwait.h"
#include "xlsxread.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Creates a live product through saveProduct, passing 0 as its first id argument, and returns the
// id it reports. Unit, prices and stock limits are fixed so that later checks can rely on them:
// the purchase price 2.5 reappears in the export, and the limits 1 and 9 appear as "1/9" once the
// limit columns are shown.
int product(frmDM &dm, const QString &num, const QString &name, const QString &type)
{
    ProductInput in;
    in.num = num;
    in.name = name;
    in.type = type;
    in.unit = QStringLiteral("瓶");
    in.jh = QStringLiteral("2.5");
    in.xs = QStringLiteral("3.5");
    in.kcMin = QStringLiteral("1");
    in.kcMax = QStringLiteral("9");
    return saveProduct(dm, 0, in).id;
}

// Reads one field from every listed row, top to bottom, as text, so a whole column can be compared
// in the order the grid shows it.
QStringList column(const ListScreen &s, const char *field)
{
    QStringList out;
    for (int r = 0; r < s.rowCount(); ++r) out << s.valueAt(r, QLatin1String(field)).toString();
    return out;
}

// Makes the row whose field has this value the current one.
void select(ListScreen &s, const char *field, const QString &value)
{
    // The first row that matches wins, and the grid's current index is placed on its first column.
    // If no row matches, QFAIL records the failure but only leaves this helper, so the calling
    // test keeps running.
    for (int r = 0; r < s.rowCount(); ++r)
        if (s.valueAt(r, QLatin1String(field)).toString() == value) {
            s.grid()->setCurrentIndex(s.grid()->model()->index(r, 0));
            return;
        }
    QFAIL("row not listed");
}

// Matches on the tick box caption and returns the first filter row that has it. Returns nullptr
// when no row has that caption, so callers QVERIFY the result before using it.
FilterRow *filter(const ListScreen &s, const QString &caption)
{
    for (FilterRow *f : s.filters())
        if (f->box()->text() == caption) return f;
    return nullptr;
}

} // namespace

// Qt Test runs each private slot as a test, calling init before it and cleanup after it. cleanup
// clears the export opener because the export tests install lambdas that capture a local string by
// reference. That string would dangle once its test returns.
class TstMasterLists : public QObject {
    Q_OBJECT
private slots:
    // Points the application path at the temporary directory, with a trailing slash, and sets the
    // shop name. The export checks expect that name as the prefix of each sheet title, as in
    // "测试商店商品表".
    void initTestCase();
    void init();
    void cleanup() { ExportOpen::setOpener(nullptr); }

    void productListQuery();
    void productFilters();
    void choiceFilterKeepsItsChoice();
    void productLimitColumns();
    void hidePurchasePrice();
    void productCommands();
    void productDeleteGuard();
    void productDialogsRefresh();
    void productExport();
    void productPagesKeepTheOrderOverEmptyFields();
    void partnerListQuery();
    void partnerCommands();
    void partnerExport();
    void registered();
    void filterRowsTabInLayoutOrder();

private:
    // Owned by the test object, so the directory stays in place for every test that writes under
    // G.AppPath.
    QTemporaryDir m_dir;
};

void TstMasterLists::initTestCase()
{
    G.AppPath = m_dir.path() + QLatin1Char('/');
    G.ShopName = QStringLiteral("测试商店");
}

void TstMasterLists::init()
{
    setSession();
    // Reset before each test, because productLimitColumns and productExport switch it to "True"
    // and every other test expects the limit columns off.
    G.ShopTX = QStringLiteral("False");
}

void TstMasterLists::productListQuery()
{
    TestDb t;
    // Two categories are needed so the ordering by category can be seen.
    t.dm().mySQL(QStringLiteral("insert into SType(theName,Remark,theState,theZK) values('饮料','','启用',100),('食品','','启用',100)"));
    product(t.dm(), "P1", "雪碧", "饮料");
    product(t.dm(), "P2", "可乐", "饮料");
    product(t.dm(), "P3", "饼干", "食品");
    // A deleted product must not be listed, so only three rows are expected.
    const int gone = product(t.dm(), "P4", "旧货", "饮料");
    deleteProduct(t.dm(), gone);

    frmShop_M s;
    QCOMPARE(s.windowTitle(), QStringLiteral("商品管理"));
    // Before the first query the list is empty, the Excel button is disabled and the grid offers
    // no context menu. The query below turns on both the button and the menu.
    QCOMPARE(s.rowCount(), 0);
    QVERIFY(!s.excelButton()->isEnabled());
    QCOMPARE(s.grid()->contextMenuPolicy(), Qt::NoContextMenu);
    s.BitBtn1Click();
    // Live products by category, name, unit.
    QCOMPARE(column(s, "theName"), (QStringList{"饼干", "可乐", "雪碧"}));
    QVERIFY(totalsShown(&s));
    QCOMPARE(s.countLabel()->text(), QStringLiteral("商品数量：3"));
    QVERIFY(s.excelButton()->isEnabled());
    QCOMPARE(s.grid()->contextMenuPolicy(), Qt::CustomContextMenu);
    // ID and thePY are still part of the result model; they are only hidden in the grid.
    QVERIFY(s.grid()->isColumnHidden(s.resultModel()->columnOf("ID")));
    QVERIFY(s.grid()->isColumnHidden(s.resultModel()->columnOf("thePY")));
}

void TstMasterLists::productFilters()
{
    TestDb t;
    t.dm().mySQL(QStringLiteral("insert into SType(theName,Remark,theState,theZK) values('饮料','','启用',100),('食品','','启用',100)"));
    product(t.dm(), "A-1", "可口可乐", "饮料");
    product(t.dm(), "B-1", "可可饼", "食品");
    product(t.dm(), "A-2", "雪碧", "饮料");
    frmShop_M s;

    // The name filter looks at the input code too, in either case.
    FilterRow *name = filter(s, QStringLiteral("商品名称"));
    QVERIFY(name);
    // Typing alone ticks the box. The two names whose input code matches kk are found, and 雪碧 is
    // not.
    QTest::keyClicks(name->lineEdit(), QStringLiteral("kk"));
    QVERIFY(name->isTicked());
    s.BitBtn1Click();
    QCOMPARE(column(s, "theName"), (QStringList{"可可饼", "可口可乐"}));

    FilterRow *type = filter(s, QStringLiteral("商品分类"));
    // Filters combine: the name and category conditions together leave only the 饮料 product.
    type->comboBox()->setCurrentText(QStringLiteral("饮料"));
    type->tick();
    s.BitBtn1Click();
    QCOMPARE(column(s, "theName"), QStringList{"可口可乐"});

    // The name filter is unticked while the category filter stays on. The code text -2 is a part
    // of A-2, so 雪碧 is found.
    name->box()->setChecked(false);
    FilterRow *code = filter(s, QStringLiteral("商品编码"));
    code->lineEdit()->setText(QStringLiteral("-2"));
    code->tick();
    s.BitBtn1Click();
    QCOMPARE(column(s, "theName"), QStringList{"雪碧"});

    // The code filter finds a product by its whole barcode too (a scan), not by some of its digits.
    t.dm().mySQL(QStringLiteral("update SShop set theBarCode='6901234567892' where theNum='B-1'"));
    // A-1 is given a barcode equal to another product's code, which sets up the last case of this
    // test.
    t.dm().mySQL(QStringLiteral("update SShop set theBarCode='A-2' where theNum='A-1'"));
    // With the category filter off, only the code filter remains.
    type->box()->setChecked(false);
    code->lineEdit()->setText(QStringLiteral("6901234567892"));
    s.BitBtn1Click();
    QCOMPARE(column(s, "theName"), QStringList{"可可饼"});
    QCOMPARE(column(s, "theBarCode"), QStringList{"6901234567892"});
    QCOMPARE(s.resultModel()->headerData(s.resultModel()->columnOf("theBarCode"), Qt::Horizontal).toString(),
             QStringLiteral("商品条码"));
    // The same barcode one digit short finds nothing: a barcode matches only whole, unlike a code.
    code->lineEdit()->setText(QStringLiteral("690123456789"));
    s.BitBtn1Click();
    QCOMPARE(s.rowCount(), 0);
    // A code and another product's barcode alike: both are found.
    code->lineEdit()->setText(QStringLiteral("A-2"));
    s.BitBtn1Click();
    QCOMPARE(column(s, "theName"), (QStringList{"可口可乐", "雪碧"}));
}

// The category list is shared with every other category pick list; when one of
// them re-reads it (a product opened for change), the filter keeps the category chosen.
void TstMasterLists::choiceFilterKeepsItsChoice()
{
    TestDb t;
    t.dm().mySQL(QStringLiteral("insert into SType(theName,Remark,theState,theZK) values('饮料','','启用',100),('食品','','启用',100)"));
    product(t.dm(), "A-1", "可口可乐", "饮料");
    const int cake = product(t.dm(), "B-1", "可可饼", "食品");
    frmShop_M s;
    FilterRow *type = filter(s, QStringLiteral("商品分类"));
    QVERIFY(type);
    type->comboBox()->setCurrentText(QStringLiteral("食品"));
    type->tick();
    s.BitBtn1Click();
    QCOMPARE(column(s, "theName"), QStringList{"可可饼"});

    {
        // The entry screen is built and destroyed inside this block, so the check below runs after
        // it has re-read the shared category list.
        frmShop_In change;
        change.setProductID(cake);
    }
    QCOMPARE(type->comboBox()->currentText(), QStringLiteral("食品"));
    s.BitBtn1Click();
    QCOMPARE(column(s, "theName"), QStringList{"可可饼"});

    // A list without a choice stays without one.
    frmUnits_M units;
    // A partner list whose type filter starts with no choice, shown by index -1.
    FilterRow *utype = filter(units, QStringLiteral("单位类型"));
    QVERIFY(utype);
    QCOMPARE(utype->comboBox()->currentIndex(), -1);
    {
        // Constructing the partner entry screen is enough to re-read the list it shares with the
        // filter.
        frmUnits_In entry;
    }
    QCOMPARE(utype->comboBox()->currentIndex(), -1);
}

void TstMasterLists::productLimitColumns()
{
    TestDb t;
    // The product has no category, which is enough for the limit-column checks.
    product(t.dm(), "P1", "可乐", QString());
    {
        // Built and queried while ShopTX is still "False", so the result has no theKCMin column
        // and columnOf returns -1.
        frmShop_M s;
        s.BitBtn1Click();
        QCOMPARE(s.resultModel()->columnOf("theKCMin"), -1);
    }
    G.ShopTX = QStringLiteral("True");
    frmShop_M s;
    s.BitBtn1Click();
    // With ShopTX "True", the limits saved by the helper (1 and 9) are listed.
    QCOMPARE(s.valueAt(0, "theKCMin").toString() + "/" + s.valueAt(0, "theKCMax").toString(), QStringLiteral("1/9"));
    QCOMPARE(s.resultModel()->headerData(s.resultModel()->columnOf("theKCMax"), Qt::Horizontal).toString(),
             QStringLiteral("最高库存"));
}

void TstMasterLists::hidePurchasePrice()
{
    TestDb t;
    product(t.dm(), "P1", "可乐", QString());
    frmShop_M s;
    // The caption carries the Alt+A mnemonic through its trailing &A.
    QCOMPARE(s.hidePurchasePrice()->text(), QStringLiteral("隐藏采购单价 （Alt 加 A 健）&A"));
    s.BitBtn1Click();
    // The column index is read after the first query, once the result model has its columns.
    const int jh = s.resultModel()->columnOf("theJH");
    QVERIFY(!s.grid()->isColumnHidden(jh));
    // Ticking the box re-runs the query: a product added meanwhile shows up.
    product(t.dm(), "P2", "雪碧", QString());
    s.hidePurchasePrice()->setChecked(true);
    QVERIFY(s.grid()->isColumnHidden(jh));
    QCOMPARE(s.rowCount(), 2);
    s.hidePurchasePrice()->setChecked(false);
    QVERIFY(!s.grid()->isColumnHidden(jh));
}

void TstMasterLists::productCommands()
{
    TestDb t;
    // MsgSpy records every message box, so its count shows whether a command reacted.
    MsgSpy spy;
    frmShop_M s;
    // Nothing listed: every command does nothing.
    for (const char *name : {"Q1", "T1", "V1", "P1", "Z1", "M1", "K1", "B1", "L1", "D1"}) {
        QAction *a = s.findChild<QAction *>(QLatin1String(name));
        QVERIFY2(a, name);
        a->trigger();
    }
    QCOMPARE(spy.shown.size(), 0);
    QVERIFY(!QApplication::activeModalWidget());

    const int id = product(t.dm(), "P1", "可乐", QString());
    product(t.dm(), "P2", "雪碧", QString());
    s.BitBtn1Click();
    // T1 disables the selected product. The list is re-read and the row keeps its place: 可乐 sorts
    // before 雪碧, so its 停用 state shows first.
    select(s, "ID", QString::number(id));
    s.T1Click();
    // Disabled products stay listed, with their state.
    QCOMPARE(column(s, "theState"), (QStringList{"停用", "启用"}));
    QCOMPARE(t.dm().value(QStringLiteral("select theState from SShop where ID=?"), {id}).toString(), QStringLiteral("停用"));
    // The current row is selected again before Q1, which brings the state back to 启用.
    select(s, "ID", QString::number(id));
    s.Q1Click();
    QCOMPARE(column(s, "theState"), (QStringList{"启用", "启用"}));

    // Separators are skipped, so only the texts of the command items are compared, in menu order.
    QMenu *menu = s.popupMenu();
    QStringList texts;
    for (QAction *a : menu->actions())
        if (!a->isSeparator()) texts << a->text();
    QCOMPARE(texts, (QStringList{"启用 &Q", "停用 &T", "查看 &V", "拼音码修改 &P", "修改销售折扣 &Z", "图片管理 &P",
                                 "查看图片 &K", "图片列表 &B", "查看流动记录 &L", "打印商品标签 &G", "删除 &D", "按此列排序 &O",
                                 "恢复默认列宽 &W"}));
    // The ledger item opens the product's movements in every warehouse.
    t.dm().KC_Up(QStringLiteral("一号库"), id, Money::fromString(QStringLiteral("3")));
    t.dm().SaveSList(QStringLiteral("采购入库"), QStringLiteral("CG1"), QStringLiteral("一号库"), id,
                     Money::fromString(QStringLiteral("3")), Money(), Money());
    t.dm().SaveSList(QStringLiteral("商品导入"), QString(), QStringLiteral("二号库"), id,
                     Money::fromString(QStringLiteral("1")), Money(), Money());
    select(s, "ID", QString::number(id));
    // ModalScript hands the next modal dialog to the lambda and stores in seen the name compared
    // below. The lambda then reads the grid and the name field.
    ModalScript modal;
    QString seen;
    QStringList shown;
    modal.next(&seen, [&](QDialog *d) {
        auto *grid = d->findChild<QTableView *>(QStringLiteral("DBGrid1"));
        for (int r = 0; r < grid->model()->rowCount(); ++r) shown << grid->model()->index(r, 2).data().toString();
        shown << d->findChild<QLineEdit *>(QStringLiteral("Edit3"))->text();
        // Rejecting the dialog closes it, so the trigger call returns to the test.
        d->reject();
    });
    s.findChild<QAction *>(QStringLiteral("L1"))->trigger();
    QCOMPARE(seen, QStringLiteral("frmSList"));
    QCOMPARE(shown, (QStringList{"一号库", "二号库", "可乐"}));
}

void TstMasterLists::productDeleteGuard()
{
    TestDb t;
    MsgSpy spy;
    t.addWarehouse(QStringLiteral("一号库"));
    const int moved = product(t.dm(), "P1", "可乐", QString());
    const int fresh = product(t.dm(), "P2", "雪碧", QString());
    // One KC_Up and one KC_Do of 1 for this product in 一号库. After these, deleting it is refused
    // with the stock message, while the product with no movements reaches the confirmation
    // question.
    t.dm().KC_Up(QStringLiteral("一号库"), moved, Money::fromString("1"));
    t.dm().KC_Do(QStringLiteral("一号库"), moved, Money::fromString("1"));
    frmShop_M s;
    s.BitBtn1Click();

    select(s, "ID", QString::number(moved));
    s.D1Click();
    QCOMPARE(spy.shown.size(), 1);
    QCOMPARE(spy.lastText(), QStringLiteral("该商品有库存，不能删除！"));

    spy.clear();
    select(s, "ID", QString::number(fresh));
    // By default the spy answers No, so nothing is deleted and both rows stay.
    s.D1Click(); // answered No
    QCOMPARE(spy.lastText(), QStringLiteral("确认要删除吗？该删除将不可恢复！"));
    QCOMPARE(s.rowCount(), 2);

    // With a Yes answer the product is only flagged: theDel becomes 是 and the row drops out of the
    // re-read list.
    spy.answer = true;
    select(s, "ID", QString::number(fresh));
    s.D1Click();
    QCOMPARE(column(s, "theName"), QStringList{"可乐"});
    QCOMPARE(t.dm().value(QStringLiteral("select theDel from SShop where ID=?"), {fresh}).toString(), QStringLiteral("是"));
}

void TstMasterLists::productDialogsRefresh()
{
    ModalScript modal;
    TestDb t;
    MsgSpy spy;
    const int id = product(t.dm(), "P1", "可乐", QString());
    frmShop_M s;
    // The window must be shown and exposed before mouse events can reach the grid viewport.
    s.show();
    s.BitBtn1Click();

    // "查看 &V" opens the entry screen on the product; its save refreshes the list.
    QString seen, lab, name;
    // Any other dialog is rejected so the test cannot hang. The entry screen reports the product's
    // id and current name, and then saves a new name.
    modal.next(&seen, [&](QDialog *d) {
        auto *in = qobject_cast<frmShop_In *>(d);
        if (!in) return d->reject();
        lab = in->findChild<QLabel *>(QStringLiteral("Lab_ID"))->text();
        name = in->fields()->name()->text();
        in->fields()->name()->setText(QStringLiteral("百事可乐"));
        in->BitBtn1Click();
    });
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    // The centre of the first cell is the target of the double-click.
    const QPoint at = s.grid()->visualRect(s.grid()->model()->index(0, 0)).center();
    // A double-click is a press and release followed by the double-click event.
    QTest::mouseClick(s.grid()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(s.grid()->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(seen, QStringLiteral("frmShop_In"));
    QCOMPARE(lab, QString::number(id));
    QCOMPARE(name, QStringLiteral("可乐"));
    QCOMPARE(column(s, "theName"), QStringList{"百事可乐"});

    // "修改销售折扣 &Z" starts from the product's discount; the list shows the new one.
    QString shown;
    // The discount dialog must open at this product's current value of 100. It saves 75 through
    // its BitBtn1, and the re-read list must show 75.
    modal.next(&seen, [&](QDialog *d) {
        auto *e = d->findChild<QLineEdit *>(QStringLiteral("Edit1"));
        if (!e) return d->reject();
        shown = e->text();
        e->setText(QStringLiteral("75"));
        d->findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
    });
    s.Z1Click();
    QCOMPARE(seen, QStringLiteral("frmSZK"));
    QCOMPARE(shown, QStringLiteral("100"));
    QCOMPARE(column(s, "theZK"), QStringList{"75"});

    // "拼音码修改 &P" the same way.
    modal.next(&seen, [&](QDialog *d) {
        auto *e = d->findChild<QLineEdit *>(QStringLiteral("Edit10"));
        if (!e) return d->reject();
        e->setText(QStringLiteral("BS"));
        d->findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
    });
    s.P1Click();
    QCOMPARE(seen, QStringLiteral("frmShop_PY"));
    QCOMPARE(column(s, "thePY"), QStringList{"BS"});
}

void TstMasterLists::productExport()
{
    MsgSpy spy;   // answers the export's "已导出到" question
    TestDb t;
    // "True" turns on the limit columns, but the export's header still stops at column K: L2 is
    // empty.
    G.ShopTX = QStringLiteral("True");
    // A code with leading zeros and a barcode of digits both check that the cells are written as
    // text (type "s") and not as numbers.
    product(t.dm(), "000123", "可乐", QString());
    t.dm().mySQL(QStringLiteral("update SShop set theBarCode='0012345678905'"));
    QString opened;
    // The opener only records the path, so the file can be read back without an external program
    // being started.
    ExportOpen::setOpener([&opened](const QString &p) { opened = p; return true; });
    frmShop_M s;
    s.BitBtn1Click();
    // The purchase price is hidden on screen before export, yet H3 still holds 2.5.
    s.hidePurchasePrice()->setChecked(true);
    s.BitBtn3Click();
    QVERIFY(!opened.isEmpty());
    XlsxRead x;
    QVERIFY2(x.load(opened), qPrintable(x.error()));
    QCOMPARE(x.text("A1"), QStringLiteral("测试商店商品表"));
    const QStringList header{"序号", "商品编码", "商品条码", "商品分类", "商品名称", "规格", "单位", "采购单价", "销售单价", "备注", "状态"};
    for (int i = 0; i < header.size(); ++i) QCOMPARE(x.text(QChar('A' + i) + QStringLiteral("2")), header[i]);
    QCOMPARE(x.text("L2"), QString());
    QCOMPARE(x.text("B3"), QStringLiteral("000123"));
    QCOMPARE(x.type("B3"), QStringLiteral("s"));
    // A barcode of digits is a text, every digit kept.
    QCOMPARE(x.text("C3"), QStringLiteral("0012345678905"));
    QCOMPARE(x.type("C3"), QStringLiteral("s"));
    QCOMPARE(x.value("H3").toDouble(), 2.5); // hidden on screen, exported all the same
    // The footer's centre part must contain the application label.
    QVERIFY(x.footerCentre().contains(QStringLiteral("Tavrel进销存软件")));
}

void TstMasterLists::partnerListQuery()
{
    TestDb t;
    // Four partners are added, one of them flagged deleted. 乙商行 is given an input code and a
    // contact so the name filter has something to match.
    t.addPartner(QStringLiteral("乙商行"), QStringLiteral("供应商"));
    t.addPartner(QStringLiteral("甲超市"), QStringLiteral("客户"));
    t.addPartner(QStringLiteral("丙公司"), QStringLiteral("供应商"));
    const int gone = t.addPartner(QStringLiteral("丁删除"), QStringLiteral("客户"));
    t.dm().mySQL(QStringLiteral("update SUnits set theDel='是' where ID=?"), {gone});
    t.dm().mySQL(QStringLiteral("update SUnits set thePY='YSH', thePro='王' where theName='乙商行'"));

    frmUnits_M s;
    QCOMPARE(s.windowTitle(), QStringLiteral("往来单位管理"));
    s.BitBtn1Click();
    // The list runs by type, then by name. 供应商 sorts before 客户, and within 供应商, 丙 sorts before 乙.
    QCOMPARE(column(s, "theName"), (QStringList{"丙公司", "乙商行", "甲超市"}));
    QCOMPARE(s.countLabel()->text(), QStringLiteral("往来单位数量：3"));
    // Receivable, payable, input code and ID are loaded but hidden in the grid.
    for (const char *hidden : {"thePY", "ID", "theYS", "theYF"})
        QVERIFY(s.grid()->isColumnHidden(s.resultModel()->columnOf(QLatin1String(hidden))));

    FilterRow *type = filter(s, QStringLiteral("单位类型"));
    QVERIFY(type);
    type->comboBox()->setCurrentText(QStringLiteral("供应商"));
    type->tick();
    FilterRow *name = filter(s, QStringLiteral("单位名称"));
    // The lower-case ysh matches the input code YSH. Together with the 供应商 type, only 乙商行 is left.
    name->lineEdit()->setText(QStringLiteral("ysh"));
    name->tick();
    s.BitBtn1Click();
    QCOMPARE(column(s, "theName"), QStringList{"乙商行"});
}

void TstMasterLists::partnerCommands()
{
    ModalScript modal;
    TestDb t;
    MsgSpy spy;
    const int a = t.addPartner(QStringLiteral("大华"), QStringLiteral("供应商"));
    // A receivable of 50 is given to the partner, to check later that viewing and deleting leave
    // the balance alone.
    t.dm().YS_Up(a, Money::fromString("50"));
    frmUnits_M s;
    s.D1Click(); // before the first query: nothing
    QCOMPARE(spy.shown.size(), 0);
    s.BitBtn1Click();

    // T1 and Q1 act on the only row without any select call; each is seen through the state column
    // after the list is re-read.
    s.T1Click();
    QCOMPARE(column(s, "theState"), QStringList{"停用"});
    s.Q1Click();
    QCOMPARE(column(s, "theState"), QStringList{"启用"});

    QString seen;
    bool ysEnabled = true;
    // In the entry screen the receivable field is disabled. Changing the contact and saving
    // refreshes the list, while theYS keeps its 50.
    modal.next(&seen, [&](QDialog *d) {
        auto *in = qobject_cast<frmUnits_In *>(d);
        if (!in) return d->reject();
        ysEnabled = in->fields()->receivable()->isEnabled();
        in->fields()->contact()->setText(QStringLiteral("新联系人"));
        in->BitBtn1Click();
    });
    s.V1Click();
    QCOMPARE(seen, QStringLiteral("frmUnits_In"));
    QVERIFY(!ysEnabled);
    QCOMPARE(column(s, "thePro"), QStringList{"新联系人"});
    QCOMPARE(s.valueAt(0, "theYS").toString(), QStringLiteral("50"));

    // A partner that still owes money can be deleted after the question.
    spy.clear();
    spy.answer = true;
    // Only the confirmation question is asked despite the balance. The row is flagged 是 and leaves
    // the list, and the concatenated value 是50 shows the balance kept.
    s.D1Click();
    QCOMPARE(spy.shown.first().text, QStringLiteral("确认要删除吗？该删除将不可恢复！"));
    QCOMPARE(s.rowCount(), 0);
    QCOMPARE(t.dm().value(QStringLiteral("select theDel||theYS from SUnits")).toString(), QStringLiteral("是50"));
}

void TstMasterLists::partnerExport()
{
    MsgSpy spy;   // answers the export's "已导出到" question
    TestDb t;
    const int a = t.addPartner(QStringLiteral("乙商行"), QStringLiteral("供应商"));
    const int b = t.addPartner(QStringLiteral("甲超市"), QStringLiteral("客户"));
    // Three partner types give three distinct rows. The fourth partner is flagged deleted and must
    // not be exported.
    const int c = t.addPartner(QStringLiteral("丙公司"), QStringLiteral("两者皆是"));
    const int gone = t.addPartner(QStringLiteral("丁删除"), QStringLiteral("客户"));
    // Sets contact, phone, address and remark in one update. The third partner's quote, ampersand
    // and angle brackets check that these texts come back from the workbook as typed.
    auto set = [&t](int id, const char *contact, const char *phone, const char *address, const char *remark) {
        t.dm().mySQL(QStringLiteral("update SUnits set thePro=?, thePho=?, theAdd=?, Remark=? where ID=?"),
                     {QString::fromUtf8(contact), QString::fromUtf8(phone), QString::fromUtf8(address),
                      QString::fromUtf8(remark), id});
    };
    set(a, "王经理", "0571-88880000", "城东路1号", "月结");
    set(b, "李", "13800000001", "", "");
    set(c, "", "007", "西湖区\"二\"号", "A&B<C>");
    t.dm().mySQL(QStringLiteral("update SUnits set theDel='是' where ID=?"), {gone});
    // Disables 甲超市 through myState, so the exported state column must read 停用 for it.
    t.dm().myState(QStringLiteral("SUnits"), QStringLiteral("停用"), b);
    t.dm().YF_Up(a, Money::fromString("12.5"));   // balances are not exported

    QString opened;
    ExportOpen::setOpener([&opened](const QString &p) { opened = p; return true; });
    frmUnits_M s;
    s.BitBtn1Click();
    s.BitBtn3Click();
    QVERIFY(!opened.isEmpty());
    XlsxRead x;
    QVERIFY2(x.load(opened), qPrintable(x.error()));

    // Title over A to H, the header row, widths and the page set-up.
    QCOMPARE(x.text("A1"), QStringLiteral("测试商店往来单位表"));
    // The title is the only merged range, spanning the eight header columns, in bold at 16 points.
    QCOMPARE(x.merged(), QStringList{QStringLiteral("A1:H1")});
    QVERIFY(x.bold("A1"));
    QCOMPARE(x.fontSize("A1"), 16.0);
    const QStringList header{"序号", "单位类型", "单位名称", "联系人", "联系电话", "地址", "备注", "状态"};
    for (int i = 0; i < header.size(); ++i) {
        const QString ref = QChar('A' + i) + QStringLiteral("2");
        QCOMPARE(x.text(ref), header[i]);
        QVERIFY(x.bold(ref));
    }
    QCOMPARE(x.text("I2"), QString());
    const double widths[] = {4, 10, 30, 12, 20, 20, 14, 6};
    // Column widths are compared within 1, since the stored widths need not equal the whole
    // numbers.
    for (int i = 0; i < 8; ++i) QVERIFY2(qAbs(x.width(QString(QChar('A' + i))) - widths[i]) < 1, qPrintable(QString(QChar('A' + i))));
    QCOMPARE(x.orientation(), QStringLiteral("landscape"));
    // In the footer, &N and &P are the spreadsheet codes for the page count and the page number.
    QCOMPARE(x.footerCentre(), QStringLiteral("Tavrel进销存 共&N页，第&P页"));

    // The live partners in the list's order (type, name), texts as shown; the
    // disabled one with its state, the deleted one left out.
    const QStringList rows[] = {
        {"1", "两者皆是", "丙公司", "", "007", "西湖区\"二\"号", "A&B<C>", "启用"},
        {"2", "供应商", "乙商行", "王经理", "0571-88880000", "城东路1号", "月结", "启用"},
        {"3", "客户", "甲超市", "李", "13800000001", "", "", "停用"},
    };
    // Cells stored as numbers are read as whole numbers, so the serial column compares as "1",
    // "2", "3". Every other cell is read as text.
    for (int r = 0; r < 3; ++r)
        for (int i = 0; i < 8; ++i) {
            const QString ref = QChar('A' + i) + QString::number(r + 3);
            const QString got = x.type(ref) == QLatin1String("n") ? QString::number(x.value(ref).toLongLong())
                                                                   : x.text(ref);
            QCOMPARE(got, rows[r][i]);
        }
    QCOMPARE(x.type("E3"), QStringLiteral("s"));   // "007" keeps its zeros
    QCOMPARE(x.type("C3"), QStringLiteral("s"));

    // No totals row: the sheet and its borders end with the last partner.
    QCOMPARE(x.maxRow(), 5);
    QCOMPARE(x.border("H5"), QStringLiteral("thin"));
    QCOMPARE(x.fontSize("H5"), 9.0);
    QVERIFY(!x.has("A6") || x.text("A6").isEmpty());

    // Sorted by a title click, the sheet follows the grid.
    s.sortProxy()->clickTitle(s.resultModel()->columnOf(QStringLiteral("thePho")));
    s.sortProxy()->clickTitle(s.resultModel()->columnOf(QStringLiteral("thePho")));
    opened.clear();
    s.BitBtn3Click();
    XlsxRead sorted;
    QVERIFY2(sorted.load(opened), qPrintable(sorted.error()));
    QCOMPARE(sorted.text("C3"), QStringLiteral("甲超市"));
    QCOMPARE(sorted.text("C4"), QStringLiteral("乙商行"));
    QCOMPARE(sorted.text("C5"), QStringLiteral("丙公司"));
}

// A hundred thousand products come a page at a time. Products without a
// category, a name or a unit (an old import leaves them so) come first in
// their place of the order, on either engine, and every product comes once,
// in order, page after page.
void TstMasterLists::productPagesKeepTheOrderOverEmptyFields()
{
    TestDb t;
    struct Row {
        QVariant type, name, unit;
        int id;
    };
    QVector<Row> rows;
    {
        // Inserting inside one transaction committed at the end keeps 520 separate inserts from
        // each being a transaction of its own.
        Transaction tx(t.db());
        for (int i = 1; i <= 520; ++i) {
            // Empty values follow set patterns. For example, i=6 gets no category, name 品1 and no
            // unit, while i=7 gets category 类3, no name and unit 瓶. Every fiftieth product is
            // flagged deleted, leaving 510 live ones.
            const QVariant type = i % 3 == 0 ? QVariant() : QVariant(QStringLiteral("类%1").arg(i % 4));
            const QVariant name = i % 7 == 0 ? QVariant() : QVariant(QStringLiteral("品%1").arg(i % 5));
            const QVariant unit = i % 2 == 0 ? QVariant() : QVariant(QStringLiteral("瓶"));
            t.dm().mySQL(QStringLiteral("insert into SShop(theNum,theType,theName,theUnit,theState,theDel) values(?,?,?,?,'启用',?)"),
                         {QStringLiteral("N%1").arg(i, 4, 10, QLatin1Char('0')), type, name, unit,
                          QString::fromUtf8(i % 50 == 0 ? Words::Yes : Words::No)});
        }
        tx.commit();
    }
    // IDs come from the database, so the expected order is built from the rows read back.
    for (const QVariantList &r : t.dm().rows(QStringLiteral("select theType,theName,theUnit,ID from SShop where theDel=?"),
                                             {QString::fromUtf8(Words::No)}))
        rows.append({r[0], r[1], r[2], r[3].toInt()});
    // Empty first, then by the text's code points (both engines' order of these texts), then by ID.
    auto less = [](const QVariant &a, const QVariant &b) {
        if (a.isNull() != b.isNull()) return a.isNull();
        return !a.isNull() && a.toString() < b.toString();
    };
    std::sort(rows.begin(), rows.end(), [&](const Row &a, const Row &b) {
        // Each key decides only when the two rows differ on it. Category, then name, then unit,
        // then ID as the last tie-break.
        if (less(a.type, b.type) || less(b.type, a.type)) return less(a.type, b.type);
        if (less(a.name, b.name) || less(b.name, a.name)) return less(a.name, b.name);
        if (less(a.unit, b.unit) || less(b.unit, a.unit)) return less(a.unit, b.unit);
        return a.id < b.id;
    });

    frmShop_M s;
    s.show();
    s.BitBtn1Click();
    // The first query returns fewer rows than exist, which proves paging is in effect. The loop
    // then fetches until the model has nothing more.
    QVERIFY(s.rowCount() < rows.size());
    while (s.resultModel()->canFetchMore(QModelIndex())) s.resultModel()->fetchMore(QModelIndex());
    QStringList want, got;
    for (const Row &r : rows) want << QString::number(r.id);
    for (int r = 0; r < s.rowCount(); ++r) got << s.valueAt(r, "ID").toString();
    // Each ID must appear once, in the order computed above, across all the pages.
    QCOMPARE(got, want);
    QVERIFY(totalsShown(&s));
    // After all pages are fetched, the count label reports every live product.
    QCOMPARE(s.countLabel()->text(), QStringLiteral("商品数量：%1").arg(rows.size()));
}

void TstMasterLists::registered()
{
    TestDb t;
    // Each screen is created by its registered name. It must be a ListScreen whose class name is
    // exactly that name, and unique_ptr deletes it afterwards.
    Screens::registerAll();
    for (const char *name : {"frmShop_M", "frmUnits_M"}) {
        std::unique_ptr<QWidget> w(Screens::create(QLatin1String(name), nullptr));
        QVERIFY2(qobject_cast<ListScreen *>(w.get()), name);
        QCOMPARE(QString::fromLatin1(w->metaObject()->className()), QLatin1String(name));
    }
}

void TstMasterLists::filterRowsTabInLayoutOrder()
{
    // The list opens in its first filter; Tab goes along the filter lines,
    // then "查询", "退出", "Excel", through the list (rows in it or not) and
    // back to the first line.
    TestDb t;
    t.dm().mySQL(QStringLiteral("insert into SType(theName,Remark,theState,theZK) values('饮料','','启用',100)"));
    product(t.dm(), "P1", "雪碧", "饮料");
    product(t.dm(), "P2", "可乐", "饮料");
    // A single partner is enough for the partner list's walk.
    t.addPartner(QStringLiteral("大华商行"));
    {
        frmShop_M s;
        s.show();
        QVERIFY(QTest::qWaitForWindowActive(&s));
        // The product list opens with focus in its category combo. BitBtn3 appears in the walk
        // after the query has listed rows.
        QCOMPARE(Keys::nameOf(Keys::focus()), QStringLiteral("ComboBox1"));
        s.BitBtn1Click();
        QCOMPARE(s.rowCount(), 2);
        QCOMPARE(Keys::tabWalk(),
                 (QStringList{"ComboBox1", "CheckBox2", "Edit1", "CheckBox3", "Edit2", "CheckBox4", "Edit3", "CheckBox5",
                              "Edit4", "CheckBox6", "Edit5", "CheckBox7", "BitBtn1", "BitBtn2", "BitBtn3", "DBGrid1",
                              "CheckBox1", "ComboBox1"}));
    }
    {
        frmUnits_M s;
        s.show();
        QVERIFY(QTest::qWaitForWindowActive(&s));
        // The partner list is never queried here, and its walk has no BitBtn3.
        QCOMPARE(Keys::nameOf(Keys::focus()), QStringLiteral("Edit1"));
        // Typing in the first filter ticks its box.
        Keys::type(QStringLiteral("大华"));
        QVERIFY(s.filters().first()->isTicked());
        QCOMPARE(Keys::tabWalk(),
                 (QStringList{"Edit1", "CheckBox2", "Edit2", "CheckBox3", "Edit3", "CheckBox4", "Edit4", "CheckBox5",
                              "Edit5", "CheckBox6", "ComboBox1", "BitBtn1", "BitBtn2", "DBGrid1", "CheckBox1", "Edit1"}));
    }
}

// QTEST_MAIN creates the application and runs the slots in order. The moc include is required
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TstMasterLists)
#include "tst_masterlists.moc"
