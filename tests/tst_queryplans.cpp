// The plans of what a line runs when a product is taken into it: the suggested
// price and the price history. A plan that walks a partner's documents for every
// line of the product takes seconds on a shop's file where one supplier holds
// half the receipts; the plans must be driven by the product's lines, newest
// first, and look each line's document up by its number, whether the planner
// has statistics or not and whether the document number is indexed as unique.
#include "data/connection.h"
#include "data/globals.h"
#include "data/maintenance.h"
#include "data/prices.h"
#include "shell/frmoplog.h"
#include "trade/lookup.h"
#include "trade/pricehistory.h"
#include "testdb.h"

#include <QComboBox>
#include <QDateEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {

void exec(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql)) QFAIL(qPrintable(q.lastError().text() + QLatin1Char('\n') + sql));
}

// A small shop with the shape that hurts: partner 1 holds half of 2 000
// documents of each kind (one in seven deleted), product 1 is on 300 lines of
// each, 40 products in all; partner 4 has no documents.
void fill(QSqlDatabase db)
{
    exec(db, QStringLiteral("insert into SUnits(ID,theName,theType) values(1,'大','两者皆是'),(2,'小','两者皆是'),(3,'另','两者皆是')"));
    exec(db, QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<40) "
                            "insert into SShop(ID,theNum,theName) select i, 'P'||i, '品'||i from n"));
    for (const char *h : {"UJH", "UXS"}) {
        const QString head = QLatin1String(h);
        exec(db, QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<2000) "
                                "insert into %1(theNum,UID,myDate,theDel) select 'D'||i, case when i%2=0 then 1 else 2+(i/2)%2 end, "
                                "'2012-01-01', case when i%7=0 then '是' else '否' end from n").arg(head));
        exec(db, QStringLiteral("with recursive n(i) as (select 0 union all select i+1 from n where i<5999) "
                                "insert into %1_List(theNum,SID,thePrice,theCount,theSum) "
                                "select 'D'||(1+i/3), case when i%20=0 then 1 else 2+i%39 end, 1, 1, 1 from n").arg(head));
    }
}

QStringList plan(QSqlDatabase db, const QString &sql, const QVariantList &binds)
{
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral("explain query plan ") + sql)) return {q.lastError().text()};
    for (int i = 0; i < binds.size(); ++i) q.bindValue(i, binds[i]);
    if (!q.exec()) return {q.lastError().text()};
    QStringList steps;
    while (q.next()) steps << q.value(3).toString();
    return steps;
}

} // namespace

class TstQueryPlans : public QObject {
    Q_OBJECT
private slots:
    void linesDriveAndDocumentsAreLookedUpByNumber_data();
    void linesDriveAndDocumentsAreLookedUpByNumber();
    void upkeepLeavesTheFileWithoutStatistics();
    void oneUsersLogIsSearchedByUserAndTime();
    void serverPlansEachRunWithItsValues();
    void productSearchReadsItsIndexes_data();
    void productSearchReadsItsIndexes();
    void linesKeepTheirDocumentsPartner();
    void upgradeGivesOldLinesTheirPartner();
};

void TstQueryPlans::linesDriveAndDocumentsAreLookedUpByNumber_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("head");
    QTest::addColumn<QString>("setup");
    const QStringList setups{QStringLiteral("none"), QStringLiteral("unique number"), QStringLiteral("statistics"),
                             QStringLiteral("unique number and statistics")};
    for (const QString &setup : setups) {
        for (const char *h : {"UJH", "UXS"}) {
            const QString head = QLatin1String(h);
            QTest::addRow("suggested price %s, %s", h, qPrintable(setup))
                << latestLinePriceSql(head, head + QStringLiteral("_List")) << head << setup;
            QTest::addRow("price history %s, %s", h, qPrintable(setup))
                << priceHistorySql(head == QLatin1String("UXS") ? QStringLiteral("XS") : QStringLiteral("CG")) << head
                << setup;
        }
    }
}

void TstQueryPlans::linesDriveAndDocumentsAreLookedUpByNumber()
{
    QFETCH(QString, sql);
    QFETCH(QString, head);
    QFETCH(QString, setup);

    TestDb t;
    if (t.onServer()) QSKIP("the file's planner");
    fill(t.db());
    if (setup.contains(QLatin1String("unique"))) {
        exec(t.db(), QStringLiteral("create unique index UX_UJH_theNum on UJH(theNum)"));
        exec(t.db(), QStringLiteral("create unique index UX_UXS_theNum on UXS(theNum)"));
    }
    if (setup.contains(QLatin1String("statistics"))) exec(t.db(), QStringLiteral("analyze"));

    const QStringList steps = plan(t.db(), sql, {1, 1});
    const QString text = steps.join(QLatin1Char('\n'));
    // The partner's lines of the product through their index, in ID order, no sorting afterwards.
    QVERIFY2(text.contains(QStringLiteral("SEARCH L USING INDEX IX_%1_List_SIDUID (SID=? AND UID=?)").arg(head)), qPrintable(text));
    QVERIFY2(!text.contains(QLatin1String("TEMP B-TREE")), qPrintable(text));
    // The partner's documents are never searched by partner, and nothing is read whole.
    QVERIFY2(!text.contains(QStringLiteral("IX_%1_UID").arg(head)), qPrintable(text));
    for (const QString &s : steps) QVERIFY2(!s.startsWith(QLatin1String("SCAN")), qPrintable(text));

    // And the answers are those of the join it replaces.
    setSession();
    G.ShopJH1 = G.ShopXS1 = true;
    const QString lines = head + QStringLiteral("_List");
    const QString join = QStringLiteral("select L.thePrice, L.ID from %1 H inner join %2 L on H.theNum=L.theNum "
                                        "where H.theDel='否' and L.SID=? and H.UID=? order by L.ID desc")
                             .arg(head, lines);
    for (int uid : {1, 2, 3, 4}) {
        const auto expected = t.dm().rows(join, {1, uid});
        if (sql.startsWith(QLatin1String("select L.thePrice"))) {
            const auto got = t.dm().rows(sql, {1, uid});
            QCOMPARE(got.size(), expected.isEmpty() ? 0 : 1);
            if (!got.isEmpty()) QCOMPARE(got[0][0], expected[0][0]);
        } else {
            QCOMPARE(t.dm().rows(sql, {1, uid}).size(), expected.size());
        }
    }
}

void TstQueryPlans::upkeepLeavesTheFileWithoutStatistics()
{
    TestDb t;
    if (t.onServer()) QSKIP("the file's planner");
    fill(t.db());
    auto statistics = [&t] {
        if (t.dm().rows(QStringLiteral("select name from sqlite_master where name='sqlite_stat1'")).isEmpty()) return 0;
        return t.dm().value(QStringLiteral("select count(*) from sqlite_stat1")).toInt();
    };
    // A run that took products into purchase lines, on a file an earlier
    // version's upkeep (or a hand-made ANALYZE) left with statistics, then ended.
    exec(t.db(), QStringLiteral("analyze"));
    QVERIFY(statistics() > 0);
    setSession();
    G.ShopJH1 = true;
    t.dm().myRetJHPrice(1, 1);
    optimizeDatabase(t.db());
    QCOMPARE(statistics(), 0);
    // And a run on a file without them gathers none.
    t.dm().myRetJHPrice(1, 1);
    t.dm().rows(QStringLiteral("select count(*) from UJH where UID=?"), {1});
    optimizeDatabase(t.db());
    QCOMPARE(statistics(), 0);

    // A connection already closed is left alone.
    QSqlDatabase closed = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("closed"));
    optimizeDatabase(closed);
    QVERIFY(!closed.isOpen());
    closed = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("closed"));
}

void TstQueryPlans::oneUsersLogIsSearchedByUserAndTime()
{
    // Years of log rows of four users: the log screen's page and totals for
    // one user over a time range go straight to that user's rows of the
    // range, not through every row of the range or of the log; the page reads
    // them newest first and stops at its last row, and the totals read the
    // index alone.
    TestDb t;
    if (t.onServer()) QSKIP("the file's planner");
    setSession();
    exec(t.db(), QStringLiteral("insert into SUser(theName,thePass,Remark,theState) values('小王','','','启用')"));
    exec(t.db(), QStringLiteral("with recursive n(i) as (select 0 union all select i+1 from n where i<19999) "
                                "insert into SOpLog(theTime,UName,theHost,theKind,theNum,theAmount,theCount,Remark) "
                                "select datetime('2003-01-01', (i*4)||' hours'), case i%4 when 0 then '小王' when 1 then "
                                "'系统管理员' when 2 then '小李' else '小张' end, '柜台', '登录', '', 0, 0, '' from n"));
    frmOpLog s;
    FilterRow *date = s.filters()[0];
    date->dateFrom()->setDate(QDate(2004, 1, 1));
    date->dateTo()->setDate(QDate(2010, 12, 31));
    date->tick();
    FilterRow *user = s.filters()[1];
    user->comboBox()->setCurrentIndex(user->comboBox()->findText(QStringLiteral("小王")));
    user->tick();
    s.BitBtn1Click();
    QVERIFY(s.foundCount() > 0);
    const QVariantList binds{QStringLiteral("2004-01-01 00:00:00"), QStringLiteral("2010-12-31 23:59:59"),
                             QStringLiteral("小王"), 100};
    for (const QString &sql : {s.lastStatement(), s.lastTotalsStatement()}) {
        const QString text = plan(t.db(), sql, binds.mid(0, sql.count(QLatin1Char('?')))).join(QLatin1Char('\n'));
        QVERIFY2(text.contains(QLatin1String("INDEX IX_SOpLog_UName_theTime (UName=? AND theTime>? AND theTime<?)")),
                 qPrintable(sql + QLatin1Char('\n') + text));
        // Rows of the same second may be put in order among themselves, never all of them.
        QVERIFY2(!text.contains(QLatin1String("TEMP B-TREE FOR ORDER BY")), qPrintable(sql + QLatin1Char('\n') + text));
    }
    const QString totals = plan(t.db(), s.lastTotalsStatement(), binds.mid(0, 3)).join(QLatin1Char('\n'));
    QVERIFY2(totals.contains(QLatin1String("COVERING INDEX IX_SOpLog_UName_theTime")), qPrintable(totals));
}

// On the server the data module's statements stay prepared, and from the
// sixth run the server may keep one plan for any value: for the suggested
// price, one that reads and sorts every line of the product whoever the
// partner. After the server's own statistics and more than five runs for
// partners with and without lines of the product, each run is still planned
// with its values: the product's lines newest first, stopping at the
// partner's first.
void TstQueryPlans::serverPlansEachRunWithItsValues()
{
    TestDb t;
    if (!t.onServer()) QSKIP("the server's plans of prepared statements");
    fill(t.db());
    // A shop's spread: the popular product on every tenth line as well, the
    // other lines among thousands of products.
    exec(t.db(), QStringLiteral("update UJH_List set SID=case when SID=1 or ID%10=0 then 1 else 2+ID%3000 end"));
    exec(t.ownerDb(), QStringLiteral("analyze"));
    setSession();
    G.ShopJH1 = true;
    for (int run = 0; run < 12; ++run) t.dm().myRetJHPrice(1, 1 + run % 4);
    const auto statements = t.dm().rows(QStringLiteral("select name, generic_plans, custom_plans from pg_prepared_statements "
                                                       "where statement like ?"),
                                        {QStringLiteral("%select L.thePrice from UJH_List L %")});
    QCOMPARE(statements.size(), 1);
    QCOMPARE(statements[0][1].toInt(), 0);
    QVERIFY(statements[0][2].toInt() >= 12);
    for (int uid : {1, 4}) {
        QSqlQuery q(t.db());
        QVERIFY2(q.exec(QStringLiteral("explain execute %1(1, %2)").arg(statements[0][0].toString()).arg(uid)),
                 qPrintable(q.lastError().text()));
        QString plan;
        while (q.next()) plan += q.value(0).toString() + QLatin1Char('\n');
        QVERIFY2(!plan.contains(QLatin1String("Sort")) && !plan.contains(QLatin1String("Seq Scan")), qPrintable(plan));
    }
}

void TstQueryPlans::productSearchReadsItsIndexes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // a step of the plan
    QTest::addColumn<bool>("sorted");      // whether the few found may be put in order
    const QString fts = QStringLiteral("SCAN SShopSearch VIRTUAL TABLE INDEX");
    const QString walk = QStringLiteral("SCAN SShop USING INDEX IX_SShop_theTypetheNametheUnitID");
    QTest::newRow("three characters of a name") << QStringLiteral("品号1") << fts << true;
    QTest::newRow("code in the middle") << QStringLiteral("123") << fts << true;
    // One or two characters starting codes or input codes: merged in the
    // picker's order from the indexes of the first characters; only the
    // page's own rows (each side's first page) are put in order.
    QTest::newRow("one letter of a few codes") << QStringLiteral("z") << QStringLiteral("INDEX IX_SShop_theNumStart1 (<expr>=?)") << true;
    QTest::newRow("two letters of a few input codes") << QStringLiteral("zq") << QStringLiteral("INDEX IX_SShop_thePYStart2 (<expr>=?)") << true;
    QTest::newRow("two letters of every input code") << QStringLiteral("pm") << QStringLiteral("INDEX IX_SShop_thePYStart2 (<expr>=?)") << true;
    QTest::newRow("one letter of every code and input code") << QStringLiteral("p") << QStringLiteral("MERGE (UNION ALL)") << true;
    QTest::newRow("every product") << QString() << walk << false;
}

// Typing in a line's code cell: a search on 25 000 products reads the
// few that match from an index, or walks them in the picker's order and stops
// at its first page; it never reads every product nor sorts them, with or
// without the planner's statistics.
void TstQueryPlans::productSearchReadsItsIndexes()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QFETCH(bool, sorted);
    TestDb t;
    if (t.onServer()) QSKIP("the file's planner");
    exec(t.db(), QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<25000) "
                                "insert into SShop(theNum,theName,thePY,theType,theUnit,theState,theDel) "
                                "select 'P'||i, '品号'||i, 'PM'||i, '类'||(i%20), '个', '启用', '否' from n"));
    exec(t.db(), QStringLiteral("insert into SShop(theNum,theName,thePY,theType,theUnit,theState,theDel) values "
                                "('Z1','特1','ZQ1','类1','个','启用','否'),('Z2','特2','ZQ2','类2','个','启用','否'),"
                                "('PX','无拼音',NULL,'类1','个','启用','否'),('ZX','停用','ZQ3','类1','个','停用','否')"));
    for (bool analysed : {false, true}) {
        if (analysed) exec(t.db(), QStringLiteral("analyze"));
        QVariantList binds;
        const QString sql = findProductsSql(t.dm(), QStringLiteral("jh"), text, {3, 4}, 0, 100, &binds);
        const QStringList steps = plan(t.db(), sql, binds);
        const QString all = steps.join(QLatin1Char('\n'));
        QVERIFY2(all.contains(expected), qPrintable(all + QLatin1Char('\n') + sql));
        QVERIFY2(!all.contains(QLatin1String("TEMP B-TREE")) || sorted, qPrintable(all));
        for (const QString &s : steps)
            QVERIFY2(s != QLatin1String("SCAN SShop") && !s.startsWith(QLatin1String("SCAN SShop ")) || s.contains(QLatin1String("USING INDEX")),
                     qPrintable(all + QLatin1Char('\n') + sql));
    }
    // And they find what "contains" finds.
    const auto hits = findProducts(t.dm(), QStringLiteral("jh"), text, {3, 4});
    const int contains = t.dm().value(QStringLiteral("select count(*) from SShop where ID not in (3,4) and theState='启用' and (theName like ? or thePY like ? "
                                                     "or theNum like ?)"),
                                      {QStringLiteral("%") + text + QStringLiteral("%"), QStringLiteral("%") + text + QStringLiteral("%"),
                                       QStringLiteral("%") + text + QStringLiteral("%")}).toInt();
    if (text.size() >= 3 || text.isEmpty()) QCOMPARE(int(hits.size()), contains);
    else QCOMPARE(int(hits.size()), t.dm().value(QStringLiteral("select count(*) from SShop where ID not in (3,4) and theState='启用' "
                                                                "and (upper(theNum) like ? or upper(thePY) like ?)"),
                                                  {text.toUpper() + QStringLiteral("%"), text.toUpper() + QStringLiteral("%")}).toInt());
    if (text.isEmpty() || text.size() > 2) return;
    // Page by page, the products the text starts, each once, in the picker's order.
    QStringList inOrder, paged;
    for (const QVariantList &r : t.dm().rows(QStringLiteral("select ID from SShop where ID not in (3,4) and theState='启用' "
                                                            "and (upper(theNum) like ? or upper(thePY) like ?) "
                                                            "order by theType,theName,theUnit,ID"),
                                             {text.toUpper() + QStringLiteral("%"), text.toUpper() + QStringLiteral("%")}))
        inOrder << r[0].toString();
    for (int offset = 0;; offset += 1000) {
        const auto page = findProducts(t.dm(), QStringLiteral("jh"), text, {3, 4}, offset, 1000);
        for (const ProductHit &h : page) paged << QString::number(h.id);
        if (page.size() < 1000) break;
    }
    QCOMPARE(paged.size(), inOrder.size());
    QCOMPARE(paged, inOrder);
}

namespace {
// Lines whose partner is not their document's: "theNum UID/UID".
QStringList strayLines(frmDM &dm, const QString &head)
{
    QStringList out;
    for (const QVariantList &r : dm.rows(QStringLiteral("select L.theNum, L.UID, H.UID from %1_List L left join %1 H "
                                                        "on H.theNum=L.theNum where L.UID is null or H.UID is null "
                                                        "or L.UID<>H.UID order by L.ID").arg(head)))
        out << QStringLiteral("%1 %2/%3").arg(r[0].toString(), r[1].toString(), r[2].toString());
    return out;
}
} // namespace

// The partner each purchase and sales line carries (through which the
// suggested price and the price history find a partner's lines) is its
// document's, whoever wrote them and in which order.
void TstQueryPlans::linesKeepTheirDocumentsPartner()
{
    TestDb t;
    fill(t.db());
    for (const char *h : {"UJH", "UXS"}) {
        const QString head = QLatin1String(h);
        QCOMPARE(strayLines(t.dm(), head), QStringList());
        // The partner of documents changed; a line moved to another document.
        t.dm().mySQL(QStringLiteral("update %1 set UID=3 where theNum in ('D2','D5')").arg(head));
        t.dm().mySQL(QStringLiteral("update %1_List set theNum='D5' where ID=(select min(ID) from %1_List where theNum='D4')").arg(head));
        // Lines written before their document.
        t.dm().mySQL(QStringLiteral("insert into %1_List(theNum,SID,thePrice,theCount,theSum) values('N1',1,7,1,7),('N1',2,8,1,8)").arg(head));
        t.dm().mySQL(QStringLiteral("insert into %1(theNum,UID,myDate,theDel) values('N1',2,'2012-02-01','否')").arg(head));
        QCOMPARE(strayLines(t.dm(), head), QStringList());
        QCOMPARE(t.dm().value(QStringLiteral("select count(*) from %1_List where UID=3 and theNum='D5'").arg(head)).toInt(), 4);
    }
    // And the suggested price follows: partner 2's newest line of product 1 is now N1's.
    setSession();
    G.ShopJH1 = true;
    QCOMPARE(t.dm().myRetJHPrice(1, 2).toString(), QStringLiteral("7"));
}

void TstQueryPlans::upgradeGivesOldLinesTheirPartner()
{
    if (testsOnServer()) QSKIP("upgrade steps are the same statements on the server");
    QTemporaryDir dir;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old-books"));
        db.setDatabaseName(dir.filePath(QStringLiteral("old.edb")));
        QVERIFY(db.open());
        createSchema(db, 9);
        exec(db, QStringLiteral("insert into UJH(theNum,UID,myDate,theDel) values('A',5,'2012-01-01','否'),('B',6,'2012-01-01','否')"));
        exec(db, QStringLiteral("insert into UJH_List(theNum,SID,thePrice,theCount,theSum) values('A',1,1,1,1),('B',1,2,1,2),('B',2,3,1,3)"));
        upgradeSchema(db);
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("select group_concat(UID, ',') from (select UID from UJH_List order by ID)")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("5,6,6"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("old-books"));
}

QTEST_MAIN(TstQueryPlans)
#include "tst_queryplans.moc"
