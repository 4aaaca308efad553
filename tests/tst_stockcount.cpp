// The stock count below its screens: the sheet, saving while counting,
// posting against the stock at posting, deletion, the checks, the
// all-or-nothing rule and the period reports' losses and overages.
#include "data/dberror.h"
#include "data/globals.h"
#include "data/shopoptions.h"
#include "money/periodreport.h"
#include "stock/stockcount.h"
#include "stock/stockdoc.h"
#include "testdb.h"

#include <QtTest>

namespace {
using Rows = QVector<QVariantList>;

// Parses a decimal string as UTF-8 into Money, so every quantity and price below is written as
// exact decimal text such as "2.5".
Money m(const char *s) { return Money::fromString(QString::fromUtf8(s)); }
}

// Qt Test runs each private slot as a test case, calling init() before each one; a slot with a
// _data twin runs once per row that the twin adds.
class TstStockCount : public QObject {
    Q_OBJECT
private slots:
    void init();
    void sheetOfAWarehouse();
    void postedCount();
    void postedAgainstStockChangedAfterCounting();
    void savedUnpostedAndContinued();
    void blindCountKeepsItsBookQuantities();
    void deletionTakesThePostingBack();
    void deletionBelowZero_data();
    void deletionBelowZero();
    void refusals_data();
    void refusals();
    void failurePartWayLeavesNothing_data();
    void failurePartWayLeavesNothing();
    void periodReportsCountLossesAndOverages();
    void bigCountPostedInFewStatements();

private:
    struct Fixture;
};

// Each test builds its own Fixture and so its own TestDb; members initialise in declaration order,
// so t exists before the four addProduct calls. The prices are A01 2.5, B02 4, C03 1 and D04 10,
// and every worked amount below uses them.
struct TstStockCount::Fixture {
    TestDb t;
    // Codes are the names: the sheet comes in code order.
    int a = t.addProduct("A01", m("2.5"));
    int b = t.addProduct("B02", m("4"));
    int c = t.addProduct("C03", m("1"));
    int d = t.addProduct("D04", m("10"));
    frmDM &dm() { return t.dm(); }

    // Stocks in 一号库 are A01 5, B02 2 and C03 an explicit 0 row; D04 has stock only in 二号库 (7), so
    // counting it in 一号库 has to create a row. A01 and C03 get the category 饮料 for the category
    // sheet.
    Fixture()
    {
        dm().KC_Up("一号库", a, m("5"));
        dm().KC_Up("一号库", b, m("2"));
        dm().KC_Up("一号库", c, m("0"));
        dm().KC_Up("二号库", d, m("7"));
        dm().mySQL("update SShop set theType='饮料' where ID in (?,?)", {a, c});
    }
    // The document date 2012-11-17 differs on purpose from the session date 2012-11-16: the tests
    // show that loadCount gives myDate back, while the header stores the session date at posting.
    CountDoc doc(const QVector<CountLine> &lines, const QString &warehouse = "一号库")
    {
        CountDoc d;
        d.myDate = "2012-11-17";
        d.warehouse = warehouse;
        d.handler = "张三";
        d.remark = "月末盘点";
        d.lines = lines;
        return d;
    }
    // The sheet of 一号库 with counts by code ("" not counted).
    CountDoc counted(const QHash<QString, QString> &counts)
    {
        // Lines whose code is missing from counts keep an empty optional counted, which is what
        // the sheet's "not counted" means.
        QVector<CountLine> lines = countSheet(dm(), "一号库");
        for (CountLine &l : lines)
            if (counts.contains(l.code)) l.counted = Money::fromString(counts.value(l.code));
        return doc(lines);
    }
    // Returns "no row" when UKC has no row, so a missing stock row can be told apart from a stored
    // 0.
    QString stock(const QString &wh, int sid)
    {
        const auto r = dm().rows("select theCount from UKC where WName=? and SID=?", {wh, sid});
        return r.isEmpty() ? QString("no row") : Money::fromVariant(r[0][0]).toString();
    }
    // The ledger rows of a number: word, product, in, out, price, balance.
    QStringList ledger(const QString &num)
    {
        // Also appends the warehouse as the seventh field; rows come in SList ID order, which is
        // the order in which they were written.
        QStringList out;
        for (const QVariantList &r : dm().rows("select theType, SID, ICount, OCount, SPrice, WCount, WName from SList "
                                               "where theNum=? order by ID",
                                               {num}))
            out << QStringList{r[0].toString(), r[1].toString(), Money::fromVariant(r[2]).toString(),
                               Money::fromVariant(r[3]).toString(), Money::fromVariant(r[4]).toString(),
                               Money::fromVariant(r[5]).toString(), r[6].toString()}
                       .join('|');
        return out;
    }
    QStringList header(const QString &num)
    {
        // Returns an empty list unless exactly one UPD row has the number. The first flag reads 是
        // while a count is only saved and 否 once posted; the second is the deletion flag; then
        // come the date, the loss sum and count and the overage sum and count.
        const auto r = dm().rows("select theYC, theDel, theDate, theBSSum, theBSCount, theBYSum, theBYCount from UPD where theNum=?",
                                 {num});
        if (r.size() != 1) return {};
        return {r[0][0].toString(), r[0][1].toString(), r[0][2].toString(), Money::fromVariant(r[0][3]).toString(),
                Money::fromVariant(r[0][4]).toString(), Money::fromVariant(r[0][5]).toString(),
                Money::fromVariant(r[0][6]).toString()};
    }
    // Packs every UKC stock, the row counts of five tables and each UPD number with its two flags
    // into one string; two equal snapshots mean the calls in between wrote nothing.
    QString snapshot()
    {
        QStringList s;
        for (const QVariantList &r : dm().rows("select WName, SID, theCount from UKC order by WName, SID"))
            s << r[0].toString() + ':' + r[1].toString() + '=' + Money::fromVariant(r[2]).toString();
        for (const char *t : {"UPD", "UPD_List", "SList", "UDaySum", "SOpLog"})
            s << QString("%1:%2").arg(t, dm().value(QString("select count(*) from %1").arg(t)).toString());
        for (const QVariantList &r : dm().rows("select theNum, theYC, theDel from UPD order by ID"))
            s << r[0].toString() + r[1].toString() + r[2].toString();
        return s.join(' ');
    }
};

void TstStockCount::init()
{
    // The session date fixes the number prefix (PD121116-…) and the header date; ShopFKC false
    // means negative stock is refused, which deletionBelowZero relies on.
    setSession("2012-11-16");
    G.ShopFKC = false;
}

void TstStockCount::sheetOfAWarehouse()
{
    Fixture f;
    // D04 gets a 一号库 stock row and is then marked deleted, so the sheet has to drop it even though
    // a stock row exists.
    f.dm().KC_Up("一号库", f.d, m("1"));
    f.dm().mySQL("update SShop set theDel='是' where ID=?", {f.d});
    // Every live product with a stock row there, in code order, its stock the book quantity.
    QVector<CountLine> sheet = countSheet(f.dm(), "一号库");
    QStringList seen;
    // No line arrives counted: a fresh sheet carries the book quantities only.
    for (const CountLine &l : sheet) seen << l.code + '=' + l.book.toString() + (l.counted ? "counted" : "");
    QCOMPARE(seen, (QStringList{"A01=5", "B02=2", "C03=0"}));
    // One category.
    seen.clear();
    for (const CountLine &l : countSheet(f.dm(), "一号库", "饮料")) seen << l.code;
    QCOMPARE(seen, (QStringList{"A01", "C03"}));
    // A warehouse with no stock rows gives an empty sheet.
    QVERIFY(countSheet(f.dm(), "三号库").isEmpty());

    // A product from outside the sheet: its stock there, 0 without a row.
    CountLine l;
    QVERIFY(countLineOf(f.dm(), "一号库", f.b, &l));
    QCOMPARE(l.book, m("2"));
    f.dm().mySQL("update SShop set theDel='否' where ID=?", {f.d});
    // A01 has no stock row in 二号库, so its book quantity comes back as an empty Money and
    // countLineOf still succeeds.
    QVERIFY(countLineOf(f.dm(), "二号库", f.a, &l));
    QCOMPARE(l.code, QString("A01"));
    QCOMPARE(l.book, Money());
    f.dm().mySQL("update SShop set theDel='是' where ID=?", {f.d});
    // A deleted product is refused by countLineOf even though it has a stock row in 一号库.
    QVERIFY(!countLineOf(f.dm(), "一号库", f.d, &l));
}

void TstStockCount::postedCount()
{
    Fixture f;
    // Worked figures: A01 4 against 5 is a loss of 1 × 2.5; B02 3.5 against 2 is a gain of 1.5 × 4
    // = 6; D04 (added below) 2 against 0 is a gain of 2 × 10 = 20. That gives 2 gains totalling
    // 3.5 pieces and 26 in value.
    CountDoc doc = f.counted({{"A01", "4"}, {"B02", "3.5"}});   // C03 not counted: 0 against 0
    CountLine extra;
    QVERIFY(countLineOf(f.dm(), "一号库", f.d, &extra));
    extra.counted = m("2");
    doc.lines << extra;
    CountRefusal refused;
    const CountPosting p = postCount(f.dm(), doc, &refused);
    QVERIFY2(refused.ok(), qPrintable(refused.message));
    QCOMPARE(p.num, QString("PD121116-0001"));
    QCOMPARE(p.gains, 2);
    QCOMPARE(p.losses, 1);
    QCOMPARE(p.gainCount, m("3.5"));
    QCOMPARE(p.gainAmount, m("26"));     // 1.5 × 4 + 2 × 10
    QCOMPARE(p.lossCount, m("1"));
    QCOMPARE(p.lossAmount, m("2.5"));

    QCOMPARE(f.stock("一号库", f.a), QString("4"));
    QCOMPARE(f.stock("一号库", f.b), QString("3.5"));
    QCOMPARE(f.stock("一号库", f.c), QString("0"));
    QCOMPARE(f.stock("一号库", f.d), QString("2"));    // its first stock row there
    QCOMPARE(f.stock("二号库", f.d), QString("7"));
    // One ledger row per line that differs, in sheet order; the uncounted C03 writes none. The
    // balance column is the stock after the row.
    QCOMPARE(f.ledger(p.num), (QStringList{QString("盘点亏损|%1|0|1|2.5|4|一号库").arg(f.a),
                                           QString("盘点盈余|%1|1.5|0|4|3.5|一号库").arg(f.b),
                                           QString("盘点盈余|%1|2|0|10|2|一号库").arg(f.d)}));
    // The date is the session date 2012-11-16, not the document's 2012-11-17.
    QCOMPARE(f.header(p.num), (QStringList{"否", "否", "2012-11-16", "2.5", "1", "26", "3.5"}));

    // The lines keep what the posting found.
    CountDoc loaded;
    // All four lines are stored, C03 included and still uncounted; each keeps the stock found at
    // posting, the price and a signed amount (-2.5 for the loss).
    QVERIFY(loadCount(f.dm(), p.num, &loaded));
    QVERIFY(loaded.posted);
    QCOMPARE(loaded.lines.size(), 4);
    QCOMPARE(loaded.lines[2].code, QString("C03"));
    QVERIFY(!loaded.lines[2].counted);
    QCOMPARE(loaded.lines[0].stock, m("5"));
    QCOMPARE(loaded.lines[0].price, m("2.5"));
    QCOMPARE(loaded.lines[0].amount, m("-2.5"));
    QCOMPARE(loaded.lines[3].book, Money());
    QCOMPARE(loaded.lines[3].amount, m("20"));
    QCOMPARE(loaded.myDate, QString("2012-11-17"));
    QCOMPARE(loaded.remark, QString("月末盘点"));
    QCOMPARE(f.dm().value("select count(*) from SOpLog where theKind='商品盘点保存' and theNum=?", {p.num}).toInt(), 1);

    // Posted once: the same count cannot be saved or posted again.
    postCount(f.dm(), loaded, &refused);
    QCOMPARE(refused.field, CountRefusal::Document);
    QCOMPARE(refused.message, QString("单号 %1 已经过账，不能再保存！").arg(p.num));
    QCOMPARE(saveCount(f.dm(), loaded, &refused), QString());
    QCOMPARE(f.stock("一号库", f.b), QString("3.5"));
}

// Goods sold after counting and before posting: the difference is taken
// against the stock at posting, so the sale is not counted twice.
void TstStockCount::postedAgainstStockChangedAfterCounting()
{
    Fixture f;
    CountRefusal refused;
    // Saving writes the sheet and its counts but no stock movement; posting later has to use the
    // stock of that moment.
    const QString num = saveCount(f.dm(), f.counted({{"A01", "4"}, {"B02", "2"}, {"C03", "0"}}), &refused);
    QVERIFY2(!num.isEmpty(), qPrintable(refused.message));
    QCOMPARE(f.stock("一号库", f.a), QString("5"));   // saving moves nothing

    // Meanwhile 3 of A01 leave the warehouse, 1 of B02 arrives.
    StockLine out;
    out.sid = f.a;
    out.price = m("2.5");
    out.count = m("3");
    StockDoc loss;
    loss.kind = StockKind::Loss;
    loss.myDate = "2012-11-16";
    loss.warehouse = "一号库";
    loss.handler = "张三";
    loss.sides[0] = {out};
    // The loss document takes A01 from 5 to 2; KC_Up then raises B02 from 2 to 3.
    QVERIFY(!saveStockDoc(f.dm(), loss).isEmpty());
    f.dm().KC_Up("一号库", f.b, m("1"));

    CountDoc doc;
    QVERIFY(loadCount(f.dm(), num, &doc));
    QVERIFY(!doc.posted);
    QCOMPARE(doc.lines[0].book, m("5"));   // the sheet as counted
    // What the screen shows before asking.
    const QHash<int, Money> now = countStockNow(f.dm(), doc);
    QCOMPARE(doc.lines[0].differenceTo(now.value(f.a)), m("2"));
    QCOMPARE(doc.lines[1].differenceTo(now.value(f.b)), m("-1"));

    // Posting on a later day keeps the number given at saving (PD121116-…) but takes the new date
    // for the header.
    setSession("2012-11-18");
    const CountPosting p = postCount(f.dm(), doc, &refused);
    QVERIFY2(refused.ok(), qPrintable(refused.message));
    QCOMPARE(p.num, num);
    QCOMPARE(f.stock("一号库", f.a), QString("4"));
    QCOMPARE(f.stock("一号库", f.b), QString("2"));
    // Loss sum 4 is 1 × 4 for B02; gain sum 5 is 2 × 2.5 for A01. C03 counted 0 against 0 writes
    // no row.
    QCOMPARE(f.ledger(num), (QStringList{QString("盘点盈余|%1|2|0|2.5|4|一号库").arg(f.a),
                                         QString("盘点亏损|%1|0|1|4|2|一号库").arg(f.b)}));
    // The business date of the posting.
    QCOMPARE(f.header(num), (QStringList{"否", "否", "2012-11-18", "4", "1", "5", "2"}));
}

void TstStockCount::savedUnpostedAndContinued()
{
    Fixture f;
    CountRefusal refused;
    CountDoc doc = f.counted({{"A01", "1"}});
    const QString num = saveCount(f.dm(), doc, &refused);
    QCOMPARE(num, QString("PD121116-0001"));
    // A saved count has the first flag 是, zero sums and no ledger rows; it is logged as 商品盘点预存
    // rather than 商品盘点保存.
    QCOMPARE(f.header(num), (QStringList{"是", "否", "2012-11-16", "0", "0", "0", "0"}));
    QCOMPARE(f.dm().value("select count(*) from SList").toInt(), 0);
    QCOMPARE(f.dm().value("select count(*) from SOpLog where theKind='商品盘点预存' and theNum=?", {num}).toInt(), 1);

    // Continued another day: loaded, counted further, saved under its number.
    setSession("2012-11-17");
    CountDoc again;
    QVERIFY(loadCount(f.dm(), num, &again));
    QCOMPARE(again.lines.size(), 3);
    QCOMPARE(again.lines[0].counted, std::optional<Money>(m("1")));
    QVERIFY(!again.lines[1].counted);
    // Adds 4 to the stored 1, giving 5; removing C03 and saving again must replace the stored
    // lines, since the reload has two lines and there is still one UPD row.
    again.lines[0].counted = *again.lines[0].counted + m("4");
    again.lines[1].counted = m("2");
    again.lines.removeLast();
    again.remark = "第二天继续";
    QCOMPARE(saveCount(f.dm(), again, &refused), num);
    QCOMPARE(f.dm().value("select count(*) from UPD").toInt(), 1);
    CountDoc third;
    QVERIFY(loadCount(f.dm(), num, &third));
    QCOMPARE(third.lines.size(), 2);
    QCOMPARE(third.lines[0].counted, std::optional<Money>(m("5")));
    QCOMPARE(third.remark, QString("第二天继续"));

    // Another seat deleted it meanwhile: this seat's save is refused.
    QCOMPARE(int(deleteCount(f.dm(), num).outcome), int(DeleteOutcome::Deleted));
    QCOMPARE(saveCount(f.dm(), third, &refused), QString());
    QCOMPARE(refused.message, QString("单号 %1 已经删除，不能再保存！").arg(num));
    postCount(f.dm(), third, &refused);
    QCOMPARE(refused.field, CountRefusal::Document);
    QCOMPARE(f.dm().value("select count(*) from SList").toInt(), 0);
    QVERIFY(!loadCount(f.dm(), num, &third));
}

void TstStockCount::blindCountKeepsItsBookQuantities()
{
    Fixture f;
    CountDoc doc = f.counted({{"A01", "5"}});
    doc.blind = true;
    doc.category = "饮料";
    CountRefusal refused;
    const QString num = saveCount(f.dm(), doc, &refused);
    QVERIFY(!num.isEmpty());
    CountDoc loaded;
    QVERIFY(loadCount(f.dm(), num, &loaded));
    QVERIFY(loaded.blind);
    QCOMPARE(loaded.category, QString("饮料"));
    QCOMPARE(loaded.lines[0].book, m("5"));
    QCOMPARE(loaded.lines[1].book, m("2"));
    // Saving again under the same number overwrites the blind flag.
    loaded.blind = false;
    QCOMPARE(saveCount(f.dm(), loaded, &refused), num);
    QVERIFY(loadCount(f.dm(), num, &loaded));
    QVERIFY(!loaded.blind);
}

void TstStockCount::deletionTakesThePostingBack()
{
    Fixture f;
    CountRefusal refused;
    const QString before = f.snapshot();
    // A01 4 against 5 is a loss of 1 and B02 3 against 2 a gain of 1; C03 writes nothing, so the
    // ledger holds two rows before the deletion.
    const CountPosting p = postCount(f.dm(), f.counted({{"A01", "4"}, {"B02", "3"}, {"C03", "0"}}), &refused);
    QVERIFY(refused.ok());
    QCOMPARE(int(deleteCount(f.dm(), p.num).outcome), int(DeleteOutcome::Deleted));
    QCOMPARE(f.stock("一号库", f.a), QString("5"));
    QCOMPARE(f.stock("一号库", f.b), QString("2"));
    // Deletion appends one reversing row per posted row with the word plus 删除: the loss reversal
    // brings 1 back in (balance 5) and the gain reversal takes 1 out (balance 2).
    QCOMPARE(f.ledger(p.num).mid(2), (QStringList{QString("盘点亏损删除|%1|1|0|2.5|5|一号库").arg(f.a),
                                                  QString("盘点盈余删除|%1|0|1|4|2|一号库").arg(f.b)}));
    QCOMPARE(f.header(p.num).mid(0, 2), (QStringList{"否", "是"}));
    QCOMPARE(f.dm().value("select count(*) from UDaySum where theTable='UPD'").toInt(), 0);
    // A second deletion reports AlreadyDeleted, and an unknown number reports NotFound; neither
    // changes anything.
    QCOMPARE(int(deleteCount(f.dm(), p.num).outcome), int(DeleteOutcome::AlreadyDeleted));
    QCOMPARE(int(deleteCount(f.dm(), "PD000000-0009").outcome), int(DeleteOutcome::NotFound));
    // Stocks as before the count; only the count's rows were added.
    QVERIFY(f.snapshot() != before);
    // The first four snapshot items are the four UKC stocks, which match again; later items differ
    // because the count's rows stay behind, flagged as deleted.
    QCOMPARE(f.snapshot().section(' ', 0, 3), before.section(' ', 0, 3));
}

void TstStockCount::deletionBelowZero_data()
{
    QTest::addColumn<bool>("negativeAllowed");
    QTest::newRow("negative stock not allowed") << false;
    QTest::newRow("negative stock allowed") << true;
}

void TstStockCount::deletionBelowZero()
{
    QFETCH(bool, negativeAllowed);
    Fixture f;
    CountRefusal refused;
    // B02 counted 5 against 2: 3 found; then 4 of it leave.
    const CountPosting p = postCount(f.dm(), f.counted({{"A01", "5"}, {"B02", "5"}, {"C03", "0"}}), &refused);
    QVERIFY(refused.ok());
    f.dm().KC_Do("一号库", f.b, m("4"));
    G.ShopFKC = negativeAllowed;
    // The option is set in G and also stored, so deleteCount sees it whichever of the two it
    // reads.
    storeShopOptions(f.dm());
    const DeleteResult r = deleteCount(f.dm(), p.num);
    if (negativeAllowed) {
        QCOMPARE(int(r.outcome), int(DeleteOutcome::Deleted));
        QCOMPARE(f.stock("一号库", f.b), QString("-2"));
    } else {
        QCOMPARE(int(r.outcome), int(DeleteOutcome::Refused));
        // When refused, nothing is reversed: the stock stays 1 and the count stays undeleted (否).
        QCOMPARE(r.message, QString("商品 B02 B02 在仓库 一号库 的库存为 1，减少 3 后将小于零，不能删除！"));
        QCOMPARE(f.stock("一号库", f.b), QString("1"));
        QCOMPARE(f.header(p.num).value(1), QString("否"));
    }
}

void TstStockCount::refusals_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("line");
    QTest::newRow("no lines") << "no lines" << int(CountRefusal::Lines)
                              << "盘点商品 不能为空！ 请先选择仓库生成盘点表，或扫描商品条码！" << -1;
    QTest::newRow("no warehouse") << "no warehouse" << int(CountRefusal::Warehouse) << "请选择 仓库名称！" << -1;
    QTest::newRow("no handler") << "no handler" << int(CountRefusal::Handler) << "请选择 经手人！" << -1;
    QTest::newRow("a product twice") << "twice" << int(CountRefusal::Lines) << "商品 B02 B02 在盘点表中出现了两次！" << 3;
    QTest::newRow("negative count") << "negative" << int(CountRefusal::Lines)
                                    << "商品 B02 B02 的 盘点数量 不能小于零，请重新录入！" << 1;
    QTest::newRow("count too large") << "too large" << int(CountRefusal::Lines)
                                     << "商品 B02 B02 的 盘点数量 “1000000000”超出允许的范围（最大 999999999.9999），请重新录入！" << 1;
    QTest::newRow("product deleted") << "deleted" << int(CountRefusal::Lines) << "商品 C03 C03 已被删除，请从盘点表中去掉！" << 2;
}

void TstStockCount::refusals()
{
    QFETCH(QString, fault);
    QFETCH(int, field);
    QFETCH(QString, message);
    QFETCH(int, line);
    Fixture f;
    CountDoc doc = f.counted({{"A01", "5"}});
    if (fault == "no lines") doc.lines.clear();
    if (fault == "no warehouse") doc.warehouse.clear();
    if (fault == "no handler") doc.handler.clear();
    if (fault == "twice") doc.lines << doc.lines[1];
    if (fault == "negative") doc.lines[1].counted = m("-1");
    if (fault == "too large") doc.lines[1].counted = m("1000000000");
    // The sheet was built before the deletion, so C03 is still on the document when it reaches the
    // check.
    if (fault == "deleted") f.dm().mySQL("update SShop set theDel='是' where ID=?", {f.c});
    const QString before = f.snapshot();
    // Saving and posting both have to refuse the same document with the same field, message and
    // line, and neither may write anything.
    for (bool post : {false, true}) {
        CountRefusal refused;
        if (post) QCOMPARE(postCount(f.dm(), doc, &refused).num, QString());
        else QCOMPARE(saveCount(f.dm(), doc, &refused), QString());
        QCOMPARE(int(refused.field), field);
        QCOMPARE(refused.message, message);
        QCOMPARE(refused.line, line);
        QCOMPARE(f.snapshot(), before);
    }
}

void TstStockCount::failurePartWayLeavesNothing_data()
{
    // Each row names a table whose inserts TestDb::failInserts makes throw, with fromRows passed
    // along. UKC is included because D04 has no stock row in 一号库, so posting it must create one.
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("fromRows");
    QTest::newRow("a line") << "UPD_List" << 1;
    QTest::newRow("a ledger row") << "SList" << 1;
    QTest::newRow("a new stock row") << "UKC" << 0;
    QTest::newRow("the log") << "SOpLog" << 0;
}

void TstStockCount::failurePartWayLeavesNothing()
{
    QFETCH(QString, table);
    QFETCH(int, fromRows);
    Fixture f;
    CountRefusal refused;
    const QString num = saveCount(f.dm(), f.counted({{"A01", "4"}}), &refused);
    QVERIFY(!num.isEmpty());
    CountDoc doc;
    QVERIFY(loadCount(f.dm(), num, &doc));
    CountLine extra;
    QVERIFY(countLineOf(f.dm(), "一号库", f.d, &extra));
    extra.counted = m("3");
    doc.lines << extra;
    // B02 counted 9 against 2 and D04 counted 3 against nothing, so posting writes lines, ledger
    // rows, a new stock row and the log.
    doc.lines[1].counted = m("9");
    const QString before = f.snapshot();
    f.t.failInserts(table, "disk full", fromRows);
    bool failed = false;
    try {
        postCount(f.dm(), doc, &refused);
    } catch (const DbError &) {
        failed = true;
    }
    // Failing stops before any assertion, so a failed QCOMPARE cannot leave inserts broken for the
    // retry below.
    f.t.stopFailing(table);
    QVERIFY(failed);
    // The snapshot matches despite the throw, so no partial write survives, not even the log row.
    QCOMPARE(f.snapshot(), before);
    // And it posts once the fault is gone.
    QCOMPARE(postCount(f.dm(), doc, &refused).num, num);
    QCOMPARE(f.stock("一号库", f.d), QString("3"));
}

void TstStockCount::periodReportsCountLossesAndOverages()
{
    Fixture f;
    CountRefusal refused;
    // A loss document beside the counts: their figures add up.
    StockLine out;
    out.sid = f.a;
    out.price = m("2.5");
    out.count = m("1");
    StockDoc loss;
    loss.kind = StockKind::Loss;
    loss.myDate = "2012-11-16";
    loss.warehouse = "一号库";
    loss.handler = "张三";
    loss.sides[0] = {out};
    // The loss document takes A01 from 5 to 4. The count then finds A01 2 against 4 (a loss of 2 ×
    // 2.5 = 5) and B02 3 against 2 (a gain of 1 × 4).
    QVERIFY(!saveStockDoc(f.dm(), loss).isEmpty());
    QVERIFY(!postCount(f.dm(), f.counted({{"A01", "2"}, {"B02", "3"}, {"C03", "0"}}), &refused).num.isEmpty());
    // Unposted and deleted counts do not count.
    QVERIFY(!saveCount(f.dm(), f.counted({{"A01", "100"}}), &refused).isEmpty());
    setSession("2012-11-17");
    const CountPosting gone = postCount(f.dm(), f.counted({{"A01", "0"}, {"B02", "0"}}), &refused);
    QVERIFY(refused.ok());
    QCOMPARE(int(deleteCount(f.dm(), gone.num).outcome), int(DeleteOutcome::Deleted));
    QCOMPARE(f.dm().value("select count(*) from UPD").toInt(), 3);

    const QDate from(2012, 11, 16), to(2012, 11, 17);
    for (const ReportFilters &filters : {ReportFilters{}, ReportFilters{QString("一号库"), QString("张三"), {}, {}}}) {
        const QVector<ReportRow> rows = computeReport(f.dm(), PeriodUnit::Day, from, to, filters);
        // The report computed over the whole range must equal the one computed period by period,
        // both unfiltered and when filtered by warehouse and handler.
        QCOMPARE(rows, computeReportPerPeriod(f.dm(), PeriodUnit::Day, from, to, filters));
        const int bs = int(reportColumns().indexOf("BS1")), by = int(reportColumns().indexOf("BY1"));
        // 16th: the loss document 1 × 2.5 and the count's 2 × 2.5 missing, 1 × 4 found.
        QCOMPARE(rows[0].figures[bs].toString(), QString("7.5"));
        QCOMPARE(rows[0].figures[bs + 1].toString(), QString("3"));
        QCOMPARE(rows[0].figures[bs + 2].toString(), QString("1"));    // one loss document; a count is none
        QCOMPARE(rows[0].figures[by].toString(), QString("4"));
        QCOMPARE(rows[0].figures[by + 1].toString(), QString("1"));
        QCOMPARE(rows[0].figures[by + 2].toString(), QString("0"));
        // The 17th shows no loss: the deleted count's losses are gone.
        QCOMPARE(rows[1].figures[bs].toString(), QString("0"));
    }
    ReportFilters other;
    other.warehouse = QString("二号库");
    // Filtering by 二号库 leaves out the 一号库 overage, so its overage sum is empty.
    QCOMPARE(computeReport(f.dm(), PeriodUnit::Day, from, to, other)[0].figures[int(reportColumns().indexOf("BY1"))],
             Money());
}

// A count of thousands of lines posts with the same statements whatever its
// size: its stock rows are set and made together, not one by one.
void TstStockCount::bigCountPostedInFewStatements()
{
    Fixture f;
    QVector<int> ids;
    // Emptying UKC leaves only the stock rows made below in 一号库, so the sheet is exactly those
    // products.
    f.dm().mySQL("delete from UKC");
    QVector<QVariantList> products, stock;
    // Codes Z00000 to Z02999, zero-padded to five digits, so code order equals creation order.
    for (int i = 0; i < 3000; ++i)
        products << QVariantList{QString("Z%1").arg(i, 5, 10, QChar('0')), "散货", "", "", "", "个", 1, 2, 1.5, 100, 0, 0,
                                 "", "", "", "", "启用", "否"};
    f.dm().insertRows("SShop", {"theNum", "theName", "thePY", "theType", "theStand", "theUnit", "theJH", "theXS", "theCB",
                                "theZK", "theKCMin", "theKCMax", "theCD", "thePH", "Remark", "theDate", "theState", "theDel"},
                      products);
    for (const QVariantList &r : f.dm().rows("select ID from SShop where theNum like 'Z%' order by theNum")) ids << r[0].toInt();
    // Stock 10 goes on every other product (even index), giving 1500 sheet lines; sheet line i is
    // ids[2i].
    for (int i = 0; i < ids.size(); i += 2) stock << QVariantList{"一号库", ids[i], 10};
    f.dm().insertRows("UKC", {"WName", "SID", "theCount"}, stock);
    QVector<CountLine> sheet = countSheet(f.dm(), "一号库");
    QCOMPARE(sheet.size(), 1500);
    // Every other line counted one short; every product without stock found once.
    for (int i = 0; i < sheet.size(); ++i)
        if (i % 2 == 0) sheet[i].counted = m("9");
    for (int i = 1; i < ids.size(); i += 2) {
        CountLine l;
        QVERIFY(countLineOf(f.dm(), "一号库", ids[i], &l));
        l.counted = m("1");
        sheet << l;
    }
    CountRefusal refused;
    const CountPosting p = postCount(f.dm(), f.doc(sheet), &refused);
    QVERIFY2(refused.ok(), qPrintable(refused.message));
    // Losses: 750 lines of 10 − 9 = 1 plus 750 lines of 10 − 0 = 10, that is 8250 pieces. 12375 is
    // 8250 × 1.5, the theCB value given to every product.
    QCOMPARE(p.losses, 1500);    // 750 counted 9, 750 not counted (0)
    QCOMPARE(p.gains, 1500);
    QCOMPARE(p.lossCount, m("8250"));
    QCOMPARE(p.lossAmount, m("12375"));
    // 1500 new stock rows are made for the products found once; the total stock is 750 × 9 + 1500
    // × 1 = 8250.
    QCOMPARE(f.dm().value("select count(*) from UKC where WName='一号库'").toInt(), 3000);
    QCOMPARE(Money::fromVariant(f.dm().value("select sum(theCount) from UKC where WName='一号库'")), m("8250"));
    QCOMPARE(f.dm().value("select count(*) from SList where theNum=?", {p.num}).toInt(), 3000);
    // Every ledger row's balance equals the product's stock after posting.
    QCOMPARE(f.dm().value("select count(*) from SList where theNum=? and WCount=(select theCount from UKC K "
                          "where K.WName=SList.WName and K.SID=SList.SID)", {p.num}).toInt(), 3000);
    QCOMPARE(int(deleteCount(f.dm(), p.num).outcome), int(DeleteOutcome::Deleted));
    // Deleting brings back 1500 × 10 = 15000.
    QCOMPARE(Money::fromVariant(f.dm().value("select sum(theCount) from UKC where WName='一号库'")), m("15000"));
}

// QTEST_GUILESS_MAIN starts no widget application, since these tests drive only the data layer.
QTEST_GUILESS_MAIN(TstStockCount)
#include "tst_stockcount.moc"
