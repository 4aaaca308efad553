// Product and partner lookup: the search of each caller code, the 0 / 1 / many
// rule, the pickers, "全选 &A", the quick entries and the price history.
#include "data/globals.h"
#include "master/frmnewshop.h"
#include "master/productfields.h"
#include "master/products.h"
#include "testcaller.h"
#include "testdb.h"
#include "trade/frmfindshop.h"
#include "trade/frmfindunits.h"
#include "trade/frmlsdj.h"
#include "trade/lookup.h"
#include "trade/pickerlookup.h"
#include "trade/pricehistory.h"

#include <QLabel>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

namespace {

// Builds a ProductInput with a fixed unit and size, the given code, name and category, and the
// buying (jh) and selling (xs) prices as text (2.5 and 4 unless given), then saves it as a new
// product by passing 0 as the ID. Returns the new product's ID. Prices go through QLatin1String,
// so they must be plain ASCII digits.
int product(frmDM &dm, const QString &num, const QString &name, const QString &type = QString(),
            const char *jh = "2.5", const char *xs = "4")
{
    ProductInput in;
    in.num = num;
    in.name = name;
    in.type = type;
    in.unit = QStringLiteral("瓶");
    in.stand = QStringLiteral("500ml");
    in.jh = QLatin1String(jh);
    in.xs = QLatin1String(xs);
    const ProductSaveResult r = saveProduct(dm, 0, in);
    // qFatal stops the whole run instead of using QVERIFY, because the Qt Test check macros return
    // nothing on failure and so cannot be used in a function that returns int.
    if (r.status != ProductSaveResult::Saved) qFatal("product not saved");
    return r.id;
}

// Reduces hits to their names in the order found, so a QCOMPARE against a QStringList checks both
// which products came back and their order.
QStringList names(const QVector<ProductHit> &hits)
{
    QStringList out;
    for (const ProductHit &h : hits) out << h.name;
    return out;
}

// Partner counterpart of the product overload, used to compare partner search results by name and
// order.
QStringList names(const QVector<PartnerHit> &hits)
{
    QStringList out;
    for (const PartnerHit &h : hits) out << h.name;
    return out;
}

// Writes one document head into the table named by head, and one detail line into head + "_List"
// under the same theNum, joining the line to the head. The day of myDate is the last two
// characters of num, so "CG03" gives day 03; this is what puts CG03 above CG01 in priceHistory.
// The quantity is always 2 and the sum is twice the price, so "2.3" gives 4.6.
void line(frmDM &dm, const char *head, const char *num, int uid, int sid, const char *price, const char *del = "否")
{
    dm.mySQL(QStringLiteral("insert into %1(theNum,theDate,myDate,UID,theDel) values(?,?,?,?,?)").arg(QLatin1String(head)),
             {QLatin1String(num), QStringLiteral("2012-11-16"), QStringLiteral("2012-11-") + QLatin1String(num).right(2), uid,
              QString::fromUtf8(del)});
    // The sum is computed from the same text as thePrice, so the line always satisfies price × 2 =
    // sum.
    dm.mySQL(QStringLiteral("insert into %1_List(theNum,SID,thePrice,theCount,theSum) values(?,?,?,2,?)").arg(QLatin1String(head)),
             {QLatin1String(num), sid, QString::fromLatin1(price).toDouble(), 2 * QString::fromLatin1(price).toDouble()});
}

} // namespace

// Qt Test runs each private slot below as one test. init() runs before every one of them, so each
// test starts from the same global settings and its own TestDb.
class TstPickers : public QObject {
    Q_OBJECT
private slots:
    // G is shared by all tests, so these settings are reset every time rather than left as the
    // previous test changed them.
    void init()
    {
        setSession();
        G.ShopTX = QStringLiteral("False");
        G.ShopJH1 = true;
        G.ShopXS1 = true;
    }
    void callerTable();
    void columnMapping_data();
    void columnMapping();
    void productSearch();
    void zeroOneMany();
    void pickerEnterAndEsc();
    void takeAll();
    void quickProductEntry_data();
    void quickProductEntry();
    void partnerSearch();
    void partnerZeroOneMany();
    void priceHistory();
    void shortSearchStartsWithCodes();
    void pickerReadsOnAsItScrolls();
    void containsPagesAreTheListsPages();
    void priceHistoryReadsOnAsItScrolls();
    void scannedBarcode_data();
    void scannedBarcode();
};

// Pins the full, ordered list of caller codes and, for each one, whether it looks up products,
// partners or both. fk and sk take partners only. db, bs, by, cz, czrk and pd take products only.
// The price column caption follows the caller: sales for xs and xsth, purchases for jh and czrk.
void TstPickers::callerTable()
{
    QCOMPARE(callerCodes(), (QStringList{"jh", "cgth", "xs", "xsth", "db", "bs", "by", "cz", "czrk", "pd", "fk", "sk"}));
    QStringList products, partners;
    for (const QString &c : callerCodes()) {
        // Every code from callerCodes() has a rule, so the pointer is used without a null check.
        // An unknown code such as "xx" gives null, as the last check shows.
        if (callerRule(c)->products) products << c;
        if (callerRule(c)->partners) partners << c;
    }
    QCOMPARE(products, (QStringList{"jh", "cgth", "xs", "xsth", "db", "bs", "by", "cz", "czrk", "pd"}));
    QCOMPARE(partners, (QStringList{"jh", "cgth", "xs", "xsth", "fk", "sk"}));
    QCOMPARE(callerRule("xs")->priceCaption(), QStringLiteral("销售单价"));
    QCOMPARE(callerRule("xsth")->priceCaption(), QStringLiteral("销售单价"));
    QCOMPARE(callerRule("jh")->priceCaption(), QStringLiteral("采购单价"));
    QCOMPARE(callerRule("czrk")->priceCaption(), QStringLiteral("采购单价"));
    QVERIFY(!callerRule("xx"));
}

// cells holds cells 1 to 10 of the grid row joined by '|', with '@' standing for the product ID,
// which is filled in once it is known. totals counts how many times the caller was asked to
// recompute totals.
void TstPickers::columnMapping_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("cells");   // cells 1 to 10 of the row
    QTest::addColumn<int>("totals");
    // jh and xs suggest the partner's last price (2.2 and 3.8 here); the others
    // take the list price. xs carries the discount and a discounted amount.
    QTest::newRow("jh") << "jh" << "P001|可乐|500ml|瓶|2.2|1|2.2||@|" << 1;
    // cgth takes the list buying price 2.5 even though the partner's last purchase was at 2.2.
    // Only jh and xs use the partner's last price.
    QTest::newRow("cgth") << "cgth" << "P001|可乐|500ml|瓶|2.5|1|2.5||@|" << 1;
    // xs has one more column than the other callers: price 3.8, discount 90 taken from the
    // category, quantity 1, and amount 3.8 × 90 / 100 = 3.42. This shifts the product ID from cell
    // 9 to cell 10.
    QTest::newRow("xs") << "xs" << "P001|可乐|500ml|瓶|3.8|90|1|3.42||@" << 1;
    // xsth shows the list selling price 4, while db, bs and by show the list buying price 2.5.
    QTest::newRow("xsth") << "xsth" << "P001|可乐|500ml|瓶|4|1|4||@|" << 1;
    QTest::newRow("db") << "db" << "P001|可乐|500ml|瓶|2.5|1|2.5||@|" << 1;
    QTest::newRow("bs") << "bs" << "P001|可乐|500ml|瓶|2.5|1|2.5||@|" << 1;
    QTest::newRow("by") << "by" << "P001|可乐|500ml|瓶|2.5|1|2.5||@|" << 1;
    // cz and czrk write the same cells as db but never ask for totals, hence 0.
    QTest::newRow("cz") << "cz" << "P001|可乐|500ml|瓶|2.5|1|2.5||@|" << 0;
    QTest::newRow("czrk") << "czrk" << "P001|可乐|500ml|瓶|2.5|1|2.5||@|" << 0;
}

// Puts one product onto row 4 of a fake grid for each caller code, then compares the whole row. It
// also checks that cell 0 is left alone, that the current row does not move, and that the grid
// reports exactly this product.
void TstPickers::columnMapping()
{
    QFETCH(QString, code);
    QFETCH(QString, cells);
    QFETCH(int, totals);
    TestDb t;
    // The category's theZK of 90 is the discount that appears in the xs row.
    t.dm().mySQL(QStringLiteral("insert into SType(theName,Remark,theState,theZK) values('饮料','','启用',90)"));
    const int sid = product(t.dm(), QStringLiteral("P001"), QStringLiteral("可乐"), QStringLiteral("饮料"));
    const int partner = t.addPartner(QStringLiteral("大华"));
    // One purchase line at 2.2 and one sale line at 3.8 from the same partner supply the last
    // prices that jh and xs suggest.
    line(t.dm(), "UJH", "CG01", partner, sid, "2.2");
    line(t.dm(), "UXS", "XS01", partner, sid, "3.8");

    TestCaller caller(code);
    caller.uid = partner;
    caller.row = 4;
    // Cell 0 is filled beforehand to prove that putProduct writes only from cell 1 onward.
    caller.setCell(4, 0, QStringLiteral("@ 4"));
    // The search text "kl" in the code cell must be replaced by the product's code, P001.
    caller.setCell(4, 1, QStringLiteral("kl"));
    putProduct(t.dm(), caller, productHit(t.dm(), code, sid));
    QCOMPARE(caller.rowText(4, 10), QString(cells).replace(QLatin1Char('@'), QString::number(sid)));
    QCOMPARE(caller.cell(4, 0), QStringLiteral("@ 4"));
    QCOMPARE(caller.totals, totals);
    // putProduct fills the current row but leaves the cursor there. Only the take-all path moves
    // it, as takeAll shows.
    QCOMPARE(caller.row, 4);
    QVERIFY(rowHasProduct(caller, 4));
    QCOMPARE(productsOnGrid(caller), QList<int>{sid});
}

// Five products: one is disabled through myState, one is deleted, and the cake matches only the
// empty search. This separates what each kind of search text finds.
void TstPickers::productSearch()
{
    TestDb t;
    const int cola = product(t.dm(), QStringLiteral("A100"), QStringLiteral("可乐"), QStringLiteral("饮料"));
    const int sprite = product(t.dm(), QStringLiteral("A200"), QStringLiteral("雪碧"), QStringLiteral("饮料"));
    const int cake = product(t.dm(), QStringLiteral("B100"), QStringLiteral("可可蛋糕"), QStringLiteral("食品"));
    const int off = product(t.dm(), QStringLiteral("A300"), QStringLiteral("可乐零度"), QStringLiteral("饮料"));
    const int gone = product(t.dm(), QStringLiteral("A400"), QStringLiteral("可乐旧款"), QStringLiteral("饮料"));
    t.dm().myState(QStringLiteral("SShop"), QStringLiteral("停用"), off);
    deleteProduct(t.dm(), gone);
    Q_UNUSED(cake);

    // Name, input code (any case) or code; never disabled or deleted products.
    QCOMPARE(names(findProducts(t.dm(), "jh", QStringLiteral("可乐"), {})), QStringList{"可乐"});
    // No input code is ever set on the product, yet "kl" finds 可乐, so saveProduct derives the
    // input code from the name. The match ignores case, as the "KL" in zeroOneMany shows.
    QCOMPARE(names(findProducts(t.dm(), "jh", QStringLiteral("kl"), {})), QStringList{"可乐"});
    // "A" matches the codes A100 and A200. A300 and A400 also start with "A" but are left out
    // because one is disabled and one is deleted.
    QCOMPARE(names(findProducts(t.dm(), "jh", QStringLiteral("A"), {})), (QStringList{"可乐", "雪碧"}));
    // Empty text: everything not on the grid yet, by category, name, unit.
    QCOMPARE(names(findProducts(t.dm(), "jh", QString(), {})), (QStringList{"可可蛋糕", "可乐", "雪碧"}));
    // The last argument lists IDs already on the grid. Those products are left out of every
    // search, including the empty one.
    QCOMPARE(names(findProducts(t.dm(), "jh", QString(), {cola, sprite})), QStringList{"可可蛋糕"});
    // A quote in the search text is just a character.
    QCOMPARE(findProducts(t.dm(), "jh", QStringLiteral("'"), {}).size(), 0);
    // The price column follows the caller.
    QCOMPARE(findProducts(t.dm(), "xs", QStringLiteral("A100"), {}).first().price.toString(), QStringLiteral("4"));
    QCOMPARE(findProducts(t.dm(), "db", QStringLiteral("A100"), {}).first().price.toString(), QStringLiteral("2.5"));
}

void TstPickers::zeroOneMany()
{
    // ModalScript catches the next modal dialog opened inside a lookup, records its class name and
    // runs the given handler on it, so lookups that would block on a window can run unattended.
    ModalScript modal;
    TestDb t;
    const int cola = product(t.dm(), QStringLiteral("A100"), QStringLiteral("可乐"));
    product(t.dm(), QStringLiteral("A200"), QStringLiteral("雪碧"));
    product(t.dm(), QStringLiteral("A300"), QStringLiteral("芬达"));
    TestCaller caller(QStringLiteral("db"));

    // One match: straight into the row, no window.
    QString seen;
    caller.setCell(1, 1, QStringLiteral("KL"));
    QCOMPARE(lookupProduct(nullptr, caller), LookupResult::Taken);
    // For db the product ID lands in cell 9 (see columnMapping_data).
    QCOMPARE(caller.cell(1, 9), QString::number(cola));
    // The row has its product now: Enter there does nothing.
    QCOMPARE(lookupProduct(nullptr, caller), LookupResult::Nothing);

    // The same text on the next row finds nothing more: the quick entry opens.
    caller.row = 2;
    caller.setCell(2, 1, QStringLiteral("KL"));
    QString kind;
    // The handler must be queued before lookupProduct runs, because the quick-entry dialog opens
    // modally inside that call. Label8 on frmNewShop shows the caller code it was opened for.
    modal.next(&seen, [&](QDialog *d) {
        if (auto *l = d->findChild<QLabel *>(QStringLiteral("Label8"))) kind = l->text();
        d->reject();
    });
    QCOMPARE(lookupProduct(nullptr, caller), LookupResult::QuickEntry);
    QCOMPARE(seen, QStringLiteral("frmNewShop"));
    QCOMPARE(kind, QStringLiteral("db"));
    // Rejecting the quick entry leaves row 2 holding only its search text, with no product
    // written.
    QCOMPARE(caller.rowText(2, 9), QStringLiteral("KL||||||||"));

    // Several matches: the picker, captioned, listing them all.
    caller.setCell(2, 1, QString());
    int listed = 0;
    QString caption;
    modal.next(&seen, [&](QDialog *d) {
        caption = d->windowTitle();
        if (auto *f = qobject_cast<frmFindShop *>(d)) listed = f->list()->model()->rowCount();
        d->reject();
    });
    QCOMPARE(lookupProduct(nullptr, caller), LookupResult::Picker);
    QCOMPARE(seen, QStringLiteral("frmFindShop"));
    QCOMPARE(caption, QStringLiteral("商品查找 上下键选择 回车键确认"));
    QCOMPARE(listed, 2); // 可乐 is on row 1 already
}

// Drives frmFindShop directly for a bs caller. Label1 shows the caller code, columns 7 and 8 are
// hidden, and column 5 carries the purchase price caption. Esc must write nothing, while Down then
// Enter must write the second hit.
void TstPickers::pickerEnterAndEsc()
{
    TestDb t;
    product(t.dm(), QStringLiteral("A100"), QStringLiteral("可乐"));
    const int sprite = product(t.dm(), QStringLiteral("A200"), QStringLiteral("雪碧"));
    TestCaller caller(QStringLiteral("bs"));
    caller.setCell(1, 1, QStringLiteral("A"));

    // Esc: the search text stays and nothing else changes.
    {
        frmFindShop w;
        w.setCaller(&caller);
        w.setList(findProducts(t.dm(), "bs", QStringLiteral("A"), {}));
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("Label1"))->text(), QStringLiteral("bs"));
        QVERIFY(w.list()->isColumnHidden(7));
        QVERIFY(w.list()->isColumnHidden(8));
        QCOMPARE(w.list()->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("采购单价"));
        w.show();
        QTest::keyClick(w.list(), Qt::Key_Escape);
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QCOMPARE(caller.rowText(1, 9), QStringLiteral("A||||||||"));
    }
    // Typed letters are dropped; Down then Enter takes the second product.
    // The list has the focus from the start, and Tab neither leaves it (there
    // is nothing else to go to) nor walks its cells.
    frmFindShop w;
    w.setCaller(&caller);
    w.setList(findProducts(t.dm(), "bs", QStringLiteral("A"), {}));
    w.show();
    // Focus checks only mean something once the window is active, so the test waits for that
    // first.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(QApplication::focusWidget(), w.list());
    QTest::keyClick(w.list(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.list());
    QCOMPARE(w.list()->currentIndex().row(), 0);
    QCOMPARE(w.list()->currentIndex().column(), 0);
    // Typing into the list neither filters it nor moves the current row; the later Down still
    // lands on row 1.
    QTest::keyClicks(w.list(), QStringLiteral("xy"));
    QTest::keyClick(w.list(), Qt::Key_Down);
    QTest::keyClick(w.list(), Qt::Key_Return);
    QCOMPARE(w.result(), int(QDialog::Accepted));
    // The search "A" lists 可乐 then 雪碧, so Down from row 0 selects 雪碧, and its ID goes to cell 9.
    QCOMPARE(caller.cell(1, 9), QString::number(sprite));
    QCOMPARE(caller.cell(1, 2), QStringLiteral("雪碧"));
}

// A1Click is the take-all action. Starting at row 3 with a jh caller, all three hits are written
// to consecutive rows. The existing search text on row 4 is overwritten, but its remark in column
// 8 is kept.
void TstPickers::takeAll()
{
    TestDb t;
    const int a = product(t.dm(), QStringLiteral("A1"), QStringLiteral("甲"));
    const int b = product(t.dm(), QStringLiteral("A2"), QStringLiteral("乙"));
    const int c = product(t.dm(), QStringLiteral("A3"), QStringLiteral("丙"));
    TestCaller caller(QStringLiteral("jh"));
    caller.row = 3;
    caller.setCell(4, 1, QStringLiteral("旧行"));
    caller.setCell(4, 8, QStringLiteral("旧备注"));
    frmFindShop w;
    w.setCaller(&caller);
    w.setList(findProducts(t.dm(), "jh", QStringLiteral("A"), {}));
    w.A1Click();
    QCOMPARE(w.result(), int(QDialog::Accepted));
    // Three consecutive rows from the current one, the row below overwritten, each quantity 1.
    QStringList ids;
    // Column 6 is the quantity cell for jh, and every product taken this way gets 1.
    for (int r = 3; r <= 5; ++r) {
        ids << caller.cell(r, 9);
        QCOMPARE(caller.cell(r, 6), QStringLiteral("1"));
    }
    QCOMPARE(ids.join(','), QStringLiteral("%1,%2,%3").arg(c).arg(b).arg(a)); // 丙 乙 甲 by name order
    QCOMPARE(caller.cell(4, 8), QStringLiteral("旧备注")); // the remark column is not a product cell
    // totals rises once per product written, and the row ends just past the last filled one: 3 + 3
    // = 6.
    QCOMPARE(caller.totals, 3);
    QCOMPARE(caller.row, 6);

    // An empty list does nothing.
    TestCaller other(QStringLiteral("jh"));
    frmFindShop empty;
    empty.setCaller(&other);
    empty.setList({});
    empty.A1Click();
    QCOMPARE(empty.result(), int(QDialog::Rejected));
    QVERIFY(other.cells.isEmpty());

    // At the end of the grid the rest is left out instead of running past the last row.
    TestCaller last(QStringLiteral("cz"));
    last.row = 98;
    QCOMPARE(putAllProducts(t.dm(), last, findProducts(t.dm(), "cz", QStringLiteral("A"), {})), 2);
    QVERIFY(!last.cells.contains({100, 9}));
}

void TstPickers::quickProductEntry_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("cells");
    QTest::newRow("jh") << "jh" << "@N|新品|1L|箱|12|1|12||@I|";
    QTest::newRow("cgth") << "cgth" << "@N|新品|1L|箱|12|1|12||@I|";
    QTest::newRow("xs") << "xs" << "@N|新品|1L|箱|20|80|1|16||@I";
    QTest::newRow("xsth") << "xsth" << "@N|新品|1L|箱|20|1|20||@I|";
    QTest::newRow("czrk") << "czrk" << "@N|新品|1L|箱|12|1|12||@I|";
}

// frmNewShop is opened for a caller, its fields are filled, and the save button is pressed. The
// saved product must land on the caller's current row just as a found product would. The category
// gives the 80 discount for xs.
void TstPickers::quickProductEntry()
{
    QFETCH(QString, code);
    QFETCH(QString, cells);
    TestDb t;
    t.dm().mySQL(QStringLiteral("insert into SType(theName,Remark,theState,theZK) values('饮料','','启用',80)"));
    TestCaller caller(code);
    caller.row = 2;
    caller.setCell(2, 1, QStringLiteral("xinpin"));
    frmNewShop w;
    w.setCaller(&caller);
    // setCaller carries the caller code into the form's kind, which is the same text the
    // zeroOneMany test reads from Label8.
    QCOMPARE(w.kind(), code);
    ProductInput in = w.fields()->input();
    // The form proposes a code before anything is typed, and the test pins that exact proposal.
    QCOMPARE(in.num, QStringLiteral("1211160001"));
    in.type = QStringLiteral("饮料");
    in.name = QStringLiteral("新品");
    in.stand = QStringLiteral("1L");
    in.unit = QStringLiteral("箱");
    in.jh = QStringLiteral("12");
    in.xs = QStringLiteral("20");
    // The edited input is written back to the form before saving; BitBtn1Click saves what the
    // fields hold.
    w.fields()->setInput(in);
    w.BitBtn1Click();
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QVERIFY(w.savedID() > 0);
    QCOMPARE(caller.rowText(2, 10),
             QString(cells).replace(QStringLiteral("@N"), in.num).replace(QStringLiteral("@I"), QString::number(w.savedID())));
    // As in columnMapping, czrk never asks for totals.
    QCOMPARE(caller.totals, code == QLatin1String("czrk") ? 0 : 1);
}

// Partners have a type of supplier, customer or both. Purchase-side codes (jh, cgth, fk) list
// suppliers and both, and sale-side codes (xs, xsth, sk) list customers and both. Disabled and
// deleted partners never appear.
void TstPickers::partnerSearch()
{
    TestDb t;
    t.addPartner(QStringLiteral("甲供应"), QStringLiteral("供应商"));
    t.addPartner(QStringLiteral("乙客户"), QStringLiteral("客户"));
    t.addPartner(QStringLiteral("丙两者"), QStringLiteral("两者皆是"));
    const int off = t.addPartner(QStringLiteral("丁停用"), QStringLiteral("两者皆是"));
    const int gone = t.addPartner(QStringLiteral("戊删除"), QStringLiteral("两者皆是"));
    t.dm().myState(QStringLiteral("SUnits"), QStringLiteral("停用"), off);
    t.dm().mySQL(QStringLiteral("update SUnits set theDel='是' where ID=?"), {gone});
    // Gives 甲供应 a contact and the input code JGY, so the next searches can match on them.
    t.dm().mySQL(QStringLiteral("update SUnits set thePro='王', thePY='JGY' where theName='甲供应'"));

    for (const char *code : {"jh", "cgth", "fk"})
        QCOMPARE(names(findPartners(t.dm(), QLatin1String(code), {})), (QStringList{"丙两者", "甲供应"}));
    for (const char *code : {"xs", "xsth", "sk"})
        QCOMPARE(names(findPartners(t.dm(), QLatin1String(code), {})), (QStringList{"丙两者", "乙客户"}));
    // Name or input code; on the documents also contact, phone and address.
    QCOMPARE(names(findPartners(t.dm(), "jh", {QStringLiteral("jgy"), {}, {}, {}})), QStringList{"甲供应"});
    QCOMPARE(names(findPartners(t.dm(), "jh", {QString(), QStringLiteral("王"), {}, {}})), QStringList{"甲供应"});
    // Vouchers have only the name box.
    QCOMPARE(names(findPartners(t.dm(), "fk", {QString(), QStringLiteral("王"), {}, {}})),
             (QStringList{"丙两者", "甲供应"}));
}

// 大华商行 is the only supplier containing "华". It carries a contact, phone and address, so a single
// match is taken without a window, and the test checks what each caller writes and where focus
// goes next.
void TstPickers::partnerZeroOneMany()
{
    ModalScript modal;
    TestDb t;
    const int a = t.addPartner(QStringLiteral("大华商行"), QStringLiteral("供应商"));
    t.addPartner(QStringLiteral("大众超市"), QStringLiteral("客户"));
    t.addPartner(QStringLiteral("大成百货"), QStringLiteral("两者皆是"));
    t.dm().mySQL(QStringLiteral("update SUnits set thePro='王', thePho='123', theAdd='路' where ID=?"), {a});

    // One: taken without a window; contact boxes on jh, only the name on cgth.
    TestCaller jh(QStringLiteral("jh"));
    jh.boxes.name = QStringLiteral("华");
    QCOMPARE(lookupPartner(nullptr, jh), LookupResult::Taken);
    QCOMPARE(jh.uid, a);
    // jh copies contact, phone and address into its boxes; concatenated they read 王123路.
    QCOMPARE(jh.boxes.contact + jh.boxes.phone + jh.boxes.address, QStringLiteral("王123路"));
    QCOMPARE(jh.focus, QStringLiteral("grid"));
    TestCaller cgth(QStringLiteral("cgth"));
    cgth.boxes.name = QStringLiteral("华");
    QCOMPARE(lookupPartner(nullptr, cgth), LookupResult::Taken);
    // cgth takes the partner but does not write the contact boxes.
    QVERIFY(!cgth.contactWritten);
    TestCaller fk(QStringLiteral("fk"));
    fk.boxes.name = QStringLiteral("华");
    QCOMPARE(lookupPartner(nullptr, fk), LookupResult::Taken);
    // After taking a partner, voucher callers such as fk move focus to the amount, while document
    // callers move to the grid.
    QCOMPARE(fk.focus, QStringLiteral("amount"));

    // None: a customer name typed on a purchase opens the quick entry.
    QString seen, kind;
    TestCaller none(QStringLiteral("jh"));
    // 大众超市 is a customer only, so a purchase search finds nothing and the partner quick entry
    // opens. Label6 there shows the caller code, and uid stays 0 because the dialog is rejected.
    none.boxes.name = QStringLiteral("大众");
    modal.next(&seen, [&](QDialog *d) {
        if (auto *l = d->findChild<QLabel *>(QStringLiteral("Label6"))) kind = l->text();
        d->reject();
    });
    QCOMPARE(lookupPartner(nullptr, none), LookupResult::QuickEntry);
    QCOMPARE(seen, QStringLiteral("frmNewUnits"));
    QCOMPARE(kind, QStringLiteral("jh"));
    QCOMPARE(none.uid, 0);

    // Several: the picker; Enter takes the current row.
    TestCaller xs(QStringLiteral("xs"));
    // "大" matches all three partners, but a sale sees only 大成百货 (both) and 大众超市 (customer). Down
    // from the first row then Enter takes the second.
    xs.boxes.name = QStringLiteral("大");
    QString caption;
    modal.next(&seen, [&](QDialog *d) {
        caption = d->windowTitle();
        auto *f = qobject_cast<frmFindUnits *>(d);
        // Returning the void result of reject() ends the handler when the dialog is not
        // frmFindUnits.
        if (!f) return d->reject();
        auto *list = f->list();
        // A failed QVERIFY here only returns from the handler, so the outer checks on seen and the
        // name still report the failure.
        QVERIFY(list->isColumnHidden(5));
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
    });
    QCOMPARE(lookupPartner(nullptr, xs), LookupResult::Picker);
    QCOMPARE(seen, QStringLiteral("frmFindUnits"));
    QCOMPARE(caption, QStringLiteral("往来单位查找 上下键选择 回车键确认"));
    QCOMPARE(xs.boxes.name, QStringLiteral("大众超市")); // 大成百货 (两者皆是) first, then the customers
    QCOMPARE(xs.focus, QStringLiteral("grid"));
}

// Price history for one product and one partner, purchases only. Lines that are deleted, from
// another supplier, for another product, or on a sale are all left out. CG03 still counts although
// it is marked theYC, so 2 rows remain, the newest day first.
void TstPickers::priceHistory()
{
    TestDb t;
    const int sid = product(t.dm(), QStringLiteral("A100"), QStringLiteral("可乐"));
    const int other = product(t.dm(), QStringLiteral("A200"), QStringLiteral("雪碧"));
    const int p = t.addPartner(QStringLiteral("大华"));
    const int q = t.addPartner(QStringLiteral("别家"));
    line(t.dm(), "UJH", "CG01", p, sid, "2.1");
    line(t.dm(), "UJH", "CG02", p, sid, "2.2", "是");  // deleted
    line(t.dm(), "UJH", "CG03", p, sid, "2.3");
    line(t.dm(), "UJH", "CG04", q, sid, "2.4");        // another supplier
    line(t.dm(), "UJH", "CG05", p, other, "2.5");      // another product
    t.dm().mySQL(QStringLiteral("update UJH set theYC='是' where theNum='CG03'")); // pre-saved counts
    line(t.dm(), "UXS", "XS06", p, sid, "3.6");

    // myType, myUID and mySID are set before FormShow, which reads them to fill the list.
    frmLSDJ w;
    w.myType = QStringLiteral("CG");
    w.myUID = QString::number(p);
    w.mySID = QString::number(sid);
    w.FormShow();
    QAbstractItemModel *m = w.list()->model();
    QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("采购日期"));
    QCOMPARE(m->rowCount(), 2);
    QStringList first;
    for (int c = 0; c < m->columnCount(); ++c) first << m->index(0, c).data().toString();
    // Columns are date, number, code, name, size, unit, price, count and sum, so 2.3 × 2 = 4.6.
    QCOMPARE(first, (QStringList{"2012-11-03", "CG03", "A100", "可乐", "500ml", "瓶", "2.3", "2", "4.6"}));
    QCOMPARE(m->index(1, 1).data().toString(), QStringLiteral("CG01"));

    QCOMPARE(priceHistoryCaptions(QStringLiteral("XS")).first(), QStringLiteral("销售日期"));
    // The global qualifier is needed because inside this slot the name priceHistory refers to the
    // test method itself.
    const auto sales = ::priceHistory(t.dm(), QStringLiteral("XS"), p, sid);
    QCOMPARE(sales.size(), 1);
    QCOMPARE(sales[0][1].toString(), QStringLiteral("XS06"));
}

// One or two typed characters are the start of a code or an input code when
// some product has them there; otherwise every product containing them is
// found. The search follows the products as they are saved, renamed and removed.
void TstPickers::shortSearchStartsWithCodes()
{
    // With one or two characters, a code or input code that starts with them wins. When none
    // starts that way, the search falls back to "contains".
    TestDb t;
    const int cola = product(t.dm(), QStringLiteral("A100"), QStringLiteral("可乐"));
    const int milk = product(t.dm(), QStringLiteral("B200"), QStringLiteral("维他A奶"));
    QCOMPARE(names(findProducts(t.dm(), "jh", QStringLiteral("a"), {})), QStringList{"可乐"});
    QCOMPARE(names(findProducts(t.dm(), "jh", QStringLiteral("wt"), {})), QStringList{"维他A奶"}); // input code WTAN
    // Once 可乐 is on the grid, no remaining product has a code or input code starting with "a". The
    // search therefore falls back to "contains" and finds 维他A奶 through the letter in its name.
    QCOMPARE(names(findProducts(t.dm(), "jh", QStringLiteral("a"), {cola})), QStringList{"维他A奶"});
    // No code or input code starts with "10", so the fallback finds 可乐 through A100.
    QCOMPARE(names(findProducts(t.dm(), "jh", QStringLiteral("10"), {})), QStringList{"可乐"}); // contained in a code
    QCOMPARE(names(findProducts(t.dm(), "jh", QStringLiteral("他a"), {})), QStringList{"维他A奶"});
    // Three characters and more: anywhere in code, name or input code.
    QCOMPARE(names(findProducts(t.dm(), "jh", QStringLiteral("他a奶"), {})), QStringList{"维他A奶"});
    QCOMPARE(names(findProducts(t.dm(), "jh", QStringLiteral("200"), {})), QStringList{"维他A奶"});
    QCOMPARE(names(findProducts(t.dm(), "jh", QStringLiteral("a_0"), {})), QStringList{"可乐"}); // "_" is any character
    // Renamed, its old texts no longer find it; removed, nothing does.
    ProductInput in;
    in.num = QStringLiteral("B200");
    in.name = QStringLiteral("豆浆原味");
    in.unit = QStringLiteral("瓶");
    in.jh = QStringLiteral("1");
    in.xs = QStringLiteral("2");
    // Saving with milk's ID renames the existing product instead of adding one, and the next
    // search must see only the new name.
    QCOMPARE(saveProduct(t.dm(), milk, in).status, ProductSaveResult::Saved);
    QCOMPARE(names(findProducts(t.dm(), "jh", QStringLiteral("他a奶"), {})), QStringList());
    QCOMPARE(names(findProducts(t.dm(), "jh", QStringLiteral("浆原味"), {})), QStringList{"豆浆原味"});
    // The row is removed by plain SQL rather than deleteProduct, and the search must still stop
    // finding it.
    t.dm().mySQL(QStringLiteral("delete from SShop where ID=?"), {milk});
    QCOMPARE(names(findProducts(t.dm(), "jh", QStringLiteral("浆原味"), {})), QStringList());
}

namespace {
// Row count of what the view's model currently holds, which for the paged lists is only what has
// been read so far.
int rows(QTableView *v) { return v->model()->rowCount(); }
}

// A page of a "contains" search is the same part of the whole list whether
// the matches lie everywhere ("1": among the first products in order) or
// only in the last category ("尾类"), whatever the page.
void TstPickers::containsPagesAreTheListsPages()
{
    // Generates 3000 products K1 to K3000. The last 200 are named with the 尾类 prefix and put in
    // category 类9, and the rest are spread over 类0 to 类4 by i % 5. This places the "尾类" matches in
    // the last category only, while "1" has matches all through the list.
    TestDb t;
    t.dm().mySQL(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<3000) "
                                "insert into SShop(theNum,theName,thePY,theType,theUnit,theJH,theXS,theState,theDel) "
                                "select 'K'||i, case when i>2800 then '尾类货'||i else '货'||i end, 'H', "
                                "case when i>2800 then '类9' else '类'||(i%5) end, '个', 1, 2, '启用', '否' from n"));
    // No code or input code starts with "1" or "尾类", so both are "contains" searches, the case
    // being checked.
    for (const char *text : {"1", "尾类"}) {
        const QString s = QString::fromUtf8(text);
        // Without offset and limit the whole list comes back. Excluding ID 7 checks that the
        // on-grid exclusion is applied the same way in the paged reads.
        const auto all = findProducts(t.dm(), "jh", s, {7});
        // More than 150 hits guarantees that the page at offset 100 is not empty.
        QVERIFY(all.size() > 150);
        for (int offset : {0, 100}) {
            const auto page = findProducts(t.dm(), "jh", s, {7}, offset, 100);
            QCOMPARE(names(page), names(all.mid(offset, 100)));
        }
    }
}

// 250 matches: the picker shows the first page at once and reads on as the
// clerk goes down; Ctrl+End reaches the last product, Enter takes it, and "全选"
// fills the grid from pages not read yet.
void TstPickers::pickerReadsOnAsItScrolls()
{
    TestDb t;
    // 250 products K1001 to K1250 named 货1001 to 货1250, all in one category, so every code starts
    // with "k" and name order follows the number.
    t.dm().mySQL(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<250) "
                                "insert into SShop(theNum,theName,thePY,theType,theUnit,theJH,theXS,theState,theDel) "
                                "select 'K'||(1000+i), '货'||(1000+i), 'H'||i, '类', '个', 1, 2, '启用', '否' from n"));
    const auto first = findProducts(t.dm(), "jh", QStringLiteral("k"), {}, 0, 100);
    QCOMPARE(first.size(), 100);
    // Page after page, the same list as read at once.
    QVector<ProductHit> paged = first;
    paged += findProducts(t.dm(), "jh", QStringLiteral("k"), {}, 100, 100);
    paged += findProducts(t.dm(), "jh", QStringLiteral("k"), {}, 200, 100);
    QCOMPARE(names(paged), names(findProducts(t.dm(), "jh", QStringLiteral("k"), {})));

    TestCaller caller(QStringLiteral("jh"));
    // The picker calls this with an offset and limit whenever it needs rows it has not read yet.
    auto more = [&t](int offset, int limit) { return findProducts(t.dm(), "jh", QStringLiteral("k"), {}, offset, limit); };
    {
        frmFindShop w;
        w.setCaller(&caller);
        w.setList(first, more);
        // The fixed size keeps the visible area small, so 120 Down presses run past the 100 rows
        // first read and force further reads.
        w.resize(740, 250);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(rows(w.list()), 100);
        for (int i = 0; i < 120; ++i) QTest::keyClick(w.list(), Qt::Key_Down);
        QCOMPARE(w.list()->currentIndex().row(), 120);
        QVERIFY(rows(w.list()) > 120);
        // Ctrl+End must read every remaining page, giving 250 rows with the last one current.
        QTest::keyClick(w.list(), Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(rows(w.list()), 250);
        QCOMPARE(w.list()->currentIndex().row(), 249);
        QTest::keyClick(w.list(), Qt::Key_Return);
        // Enter takes the last product, 货1250, into row 1, the caller's starting row.
        QCOMPARE(caller.cell(1, 2), QStringLiteral("货1250"));
    }
    TestCaller grid(QStringLiteral("jh"));
    frmFindShop all;
    all.setCaller(&grid);
    // Only 50 hits are handed over, yet take-all reads further pages through more and fills rows 1
    // to 99, with row r getting 货(1000 + r).
    all.setList(first.mid(0, 50), more);
    all.A1Click();
    QCOMPARE(grid.cell(99, 2), QStringLiteral("货1099"));
    QCOMPARE(grid.cell(1, 2), QStringLiteral("货1001"));
}

void TstPickers::priceHistoryReadsOnAsItScrolls()
{
    // 150 purchase heads CG1001 to CG1150 on the same day, each with one line for the product at
    // price 1. The history form must show the first 100 and read the rest as the list is scrolled
    // to its end.
    TestDb t;
    const int sid = product(t.dm(), QStringLiteral("A100"), QStringLiteral("可乐"));
    const int p = t.addPartner(QStringLiteral("大华"));
    t.dm().mySQL(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<150) "
                                "insert into UJH(theNum,theDate,myDate,UID,theDel) "
                                "select 'CG'||(1000+i), '2012-11-16', '2012-11-16', ?, '否' from n"), {p});
    // One line is inserted per head in ID order, so every head has exactly one line for sid.
    t.dm().mySQL(QStringLiteral("insert into UJH_List(theNum,SID,thePrice,theCount,theSum) select theNum, ?, 1, 1, 1 from UJH order by ID"),
                 {sid});
    frmLSDJ w;
    w.myType = QStringLiteral("CG");
    w.myUID = QString::number(p);
    w.mySID = QString::number(sid);
    w.resize(810, 300);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(rows(w.list()), 100);
    // All days are equal, and the highest number, CG1150, comes first.
    QCOMPARE(w.list()->model()->index(0, 1).data().toString(), QStringLiteral("CG1150"));
    w.list()->setFocus();
    // A current index must exist before Ctrl+End so the key moves from row 0 to the last row.
    w.list()->setCurrentIndex(w.list()->model()->index(0, 0));
    QTest::keyClick(w.list(), Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(rows(w.list()), 150);
    QCOMPARE(w.list()->currentIndex().row(), 149);
    // After all pages are read, the last row is the lowest number, CG1001.
    QCOMPARE(w.list()->model()->index(149, 1).data().toString(), QStringLiteral("CG1001"));
}

void TstPickers::scannedBarcode_data()
{
    QTest::addColumn<QString>("text");      // typed or scanned into the code cell
    QTest::addColumn<QString>("books");     // what else the books hold
    QTest::addColumn<QString>("byBarcode"); // the product the barcode names; empty for none
    QTest::addColumn<QString>("taken");     // the product the lookup takes at once; empty when a window opens
    QTest::newRow("the barcode") << "6901234567892" << "" << "可乐" << "可乐";
    QTest::newRow("a barcode of letters and signs") << "AB-12/x" << "" << "雪碧" << "雪碧";
    // The barcode match is exact text, so a change in letter case finds nothing.
    QTest::newRow("letter case counts") << "ab-12/X" << "" << "" << "";
    QTest::newRow("a barcode without its last digit") << "690123456789" << "" << "" << "";
    QTest::newRow("a blank inside") << "6901 234567892" << "" << "" << "";
    QTest::newRow("disabled product") << "6901234567892" << "disabled" << "" << "";
    QTest::newRow("deleted product") << "6901234567892" << "deleted" << "" << "";
    QTest::newRow("already on the grid") << "6901234567892" << "on the grid" << "" << "";
    // Books where a code and a barcode coincide: the exact code keeps the search it had.
    QTest::newRow("another product's code") << "6901234567892" << "code of another" << "" << "芬达";
    // When the scanned text is both a barcode and the same product's code, scannedProduct and the
    // lookup agree on 可乐.
    QTest::newRow("its own code as well") << "6901234567892" << "own code" << "可乐" << "可乐";
}

// A scanned or typed barcode takes its product at once, as a single match of
// the search does; anything else leaves the search as it was.
void TstPickers::scannedBarcode()
{
    QFETCH(QString, text);
    QFETCH(QString, books);
    QFETCH(QString, byBarcode);
    QFETCH(QString, taken);
    TestDb t;
    QHash<QString, int> ids;
    // Each saved product's ID is kept by name so the checks can refer to 可乐, 雪碧 and 芬达.
    auto save = [&](const char *num, const char *name, const char *barCode) {
        ProductInput in;
        in.num = QLatin1String(num);
        in.name = QString::fromUtf8(name);
        in.unit = QStringLiteral("瓶");
        in.jh = QStringLiteral("2.5");
        in.xs = QStringLiteral("4");
        in.barCode = QLatin1String(barCode);
        const ProductSaveResult r = saveProduct(t.dm(), 0, in);
        QCOMPARE(r.status, ProductSaveResult::Saved);
        ids.insert(in.name, r.id);
    };
    save("P001", "可乐", "6901234567892");
    save("P002", "雪碧", "AB-12/x");
    save("P003", "芬达", "");
    QCOMPARE(t.dm().value(QStringLiteral("select theBarCode from SShop where ID=?"), {ids["可乐"]}).toString(),
             QStringLiteral("6901234567892"));
    // No barcode is stored as none at all, as in products older than barcodes.
    QVERIFY(t.dm().value(QStringLiteral("select theBarCode from SShop where ID=?"), {ids["芬达"]}).isNull());
    if (books == QLatin1String("disabled")) t.dm().myState(QStringLiteral("SShop"), QStringLiteral("停用"), ids["可乐"]);
    if (books == QLatin1String("deleted")) deleteProduct(t.dm(), ids["可乐"]);
    if (books == QLatin1String("code of another"))
        t.dm().mySQL(QStringLiteral("update SShop set theNum=? where ID=?"), {text, ids["芬达"]});
    if (books == QLatin1String("own code"))
        t.dm().mySQL(QStringLiteral("update SShop set theNum=? where ID=?"), {text, ids["可乐"]});

    // Each caller gets a fresh TestCaller, but both share the same books and the IDs saved above.
    for (const char *code : {"jh", "db"}) {
        TestCaller caller{QLatin1String(code)};
        QList<int> onGrid;
        if (books == QLatin1String("on the grid")) {
            caller.setCell(1, 1, QStringLiteral("P001"));
            // Puts 可乐 on row 1 through the caller's ID column and moves to row 2, so the barcode's
            // product counts as already on the grid.
            caller.setCell(1, callerRule(caller.callerCode())->idColumn(), QString::number(ids["可乐"]));
            onGrid << ids["可乐"];
            caller.row = 2;
        }
        const ProductHit hit = scannedProduct(t.dm(), caller.callerCode(), text, onGrid);
        QCOMPARE(hit.name, byBarcode);
        if (!byBarcode.isEmpty()) QCOMPARE(hit.id, ids[byBarcode]);

        caller.setCell(caller.row, 1, text);
        ModalScript modal;
        QString seen;
        // When no product should be taken at once, any window the lookup opens is rejected; seen
        // must then name a window.
        if (taken.isEmpty()) modal.next(&seen, [](QDialog *d) { d->reject(); });
        const LookupResult r = lookupProduct(nullptr, caller);
        if (taken.isEmpty()) {
            QVERIFY(r == LookupResult::QuickEntry || r == LookupResult::Picker);
            QVERIFY(!seen.isEmpty());
            // The name cell stays empty, so nothing was written to the row.
            QCOMPARE(caller.cell(caller.row, 2), QString());
            continue;
        }
        QCOMPARE(r, LookupResult::Taken);
        // Written as a found product is: its code, name and ID, quantity 1.
        QCOMPARE(caller.cell(caller.row, 2), taken);
        // The code cell holds the product's stored code afterwards, not the scanned text; for a
        // barcode hit on 可乐 that is P001.
        QCOMPARE(caller.cell(caller.row, 1), t.dm().value(QStringLiteral("select theNum from SShop where ID=?"), {ids[taken]}).toString());
        QCOMPARE(caller.cell(caller.row, callerRule(caller.callerCode())->idColumn()), QString::number(ids[taken]));
        QCOMPARE(caller.cell(caller.row, callerRule(caller.callerCode())->quantityColumn()), QStringLiteral("1"));
    }
}

// QTEST_MAIN supplies main(), which creates the application object and runs every private slot.
// The .moc include is required because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TstPickers)
#include "tst_pickers.moc"
