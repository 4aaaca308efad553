// The plans of the long lists and of the sums over years of trade lines, on a
// file without planner statistics, as a shop's file is:
//   - the count and totals of the line queries and every kind of statistics
//     grouping read the lines from their number index alone;
//   - a page further down a long list starts at its key in the list's own
//     order, instead of sorting every row before it again; sorted by a title,
//     a page sorts the keys only and reads its rows by key.
// The planner without statistics plans alike whatever the number of rows, so
// a small file shows what a shop's ten years get. The program's own upkeep at
// exit (optimizeDatabase) leaves statistics behind: the first pages keep their
// plans on such a file too.
#include "data/connection.h"
#include "data/globals.h"
#include "data/maintenance.h"
#include "money/statisticsscreen.h"
#include "ui/filterrow.h"
#include "ui/listscreen.h"
#include "ui/msg.h"
#include "ui/resultmodel.h"
#include "shell/screens.h"
#include "trade/lookup.h"
#include "ui/sortheader.h"
#include "testdb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

void exec(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql)) QFAIL(qPrintable(q.lastError().text() + QLatin1Char('\n') + sql));
}

// 300 documents of each trade kind with 3 lines and a settlement row each,
// 300 of each stock kind and 300 stock counts, 300 rows of the money log; two
// partners, 10 products.
void fill(QSqlDatabase db)
{
    exec(db, QStringLiteral("insert into SUnits(ID,theName,thePY,theType,theState,theDel) values"
                            "(1,'大华商行','DHSH','两者皆是','启用','否'),(2,'远方贸易','YFMY','两者皆是','启用','否')"));
    exec(db, QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<10) "
                            "insert into SShop(ID,theNum,theName,theDel) select i, 'P'||i, '品'||i, '否' from n"));
    // More products for the product list's pages, every other one without a category.
    exec(db, QStringLiteral("with recursive n(i) as (select 11 union all select i+1 from n where i<610) "
                            "insert into SShop(ID,theNum,theType,theName,theDel) "
                            "select i, 'Q'||i, case when i % 2 = 0 then '饮料' end, '货'||(i % 37), '否' from n"));
    const char *kinds[][4] = {{"UJH", "UJH_List", "UJH_FK", "FKDate"},
                              {"UXS", "UXS_List", "UXS_SK", "SKDate"},
                              {"UCG_O", "UCG_O_List", "UCG_O_SK", "SKDate"},
                              {"UXS_O", "UXS_O_List", "UXS_O_FK", "FKDate"}};
    for (const auto &k : kinds) {
        const QString head = QLatin1String(k[0]), lines = QLatin1String(k[1]), settle = QLatin1String(k[2]);
        const bool preSave = head == QLatin1String("UJH") || head == QLatin1String("UXS");
        exec(db, QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<300) "
                                "insert into %1(theNum,theDate,myDate,UID,WName,UName,IName,theDel%2) "
                                "select 'D'||substr('000'||i, -4), '2012-11-16', '2012-11-16', 1 + i % 2, '一号库', '张三', "
                                "'系统管理员', '否'%3 from n")
                     .arg(head, preSave ? QStringLiteral(",theYC") : QString(), preSave ? QStringLiteral(",'否'") : QString()));
        exec(db, QStringLiteral("with recursive n(i) as (select 0 union all select i+1 from n where i<899) "
                                "insert into %1(theNum,SID,thePrice,theCount,theSum) "
                                "select 'D'||substr('000'||(1+i/3), -4), 1 + i % 10, 2, 3, 6 from n")
                     .arg(lines));
        exec(db, QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<300) "
                                "insert into %1(theNum,%2,theMoney,AName) select 'D'||substr('000'||i, -4), '2012-11-16', 1, '现金' from n")
                     .arg(settle, QLatin1String(k[3])));
    }
    // Stock documents of one line kind each, and stock rows of 30 warehouses × 10 products.
    const char *stock[][2] = {{"UDB", "UDB_List"}, {"UBS", "UBS_List"}, {"UBY", "UBY_List"}, {"UCZ", "UCZ_O_List"}};
    for (const auto &k : stock) {
        exec(db, QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<300) "
                                "insert into %1(theNum,theDate,myDate,WName,UName,IName,theDel) "
                                "select 'S'||substr('000'||i, -4), '2012-11-16', '2012-11-16', '一号库', '张三', '系统管理员', '否' from n")
                     .arg(QLatin1String(k[0])));
        exec(db, QStringLiteral("with recursive n(i) as (select 0 union all select i+1 from n where i<899) "
                                "insert into %1(theNum,SID,thePrice,theCount,theSum) "
                                "select 'S'||substr('000'||(1+i/3), -4), 1 + i % 10, 2, 3, 6 from n")
                     .arg(QLatin1String(k[1])));
    }
    exec(db, QStringLiteral("update UDB set DName='二号库'"));
    // Stock counts of 3 lines each, every tenth still being counted.
    exec(db, QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<300) "
                            "insert into UPD(theNum,theDate,myDate,WName,SType,UName,IName,theYC,theDel) "
                            "select 'C'||substr('000'||i, -4), '2012-11-16', '2012-11-16', '一号库', '', '张三', '系统管理员', "
                            "case when i % 10 = 0 then '是' else '否' end, '否' from n"));
    exec(db, QStringLiteral("with recursive n(i) as (select 0 union all select i+1 from n where i<899) "
                            "insert into UPD_List(theNum,theBH,SID,theBook,theCount,theKC,thePrice,theSum) "
                            "select 'C'||substr('000'||(1+i/3), -4), 1 + i % 3, 1 + i % 3, 5, 4, 5, 2, -2 from n"));
    exec(db, QStringLiteral("update SShop set theState='启用'"));
    // Most products carry a barcode.
    exec(db, QStringLiteral("update SShop set theBarCode='69'||substr('0000000000'||ID, -11) where ID % 5 <> 0"));
    exec(db, QStringLiteral("with recursive n(i) as (select 0 union all select i+1 from n where i<299) "
                            "insert into UKC(WName,SID,theCount) select '库'||(i/10), 1 + i % 10, 5 from n"));
    exec(db, QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<300) "
                            "insert into UList(theDate,theType,theNum,theIn,theOut,MName,UName,IName) "
                            "select '2012-11-16', '销售出库收款', 'D'||i, 1, 0, '现金', '张三', '系统管理员' from n"));
}

// The steps of the plan; every parameter is left empty, which does not change
// the plan of a file without statistics.
QStringList plan(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral("explain query plan ") + sql)) return {q.lastError().text()};
    for (int i = 0; i < sql.count(QLatin1Char('?')); ++i) q.bindValue(i, QVariant());
    if (!q.exec()) return {q.lastError().text()};
    QStringList steps;
    while (q.next()) steps << q.value(3).toString();
    return steps;
}

ListScreen *open(const QString &name)
{
    auto *s = qobject_cast<ListScreen *>(Screens::create(name, nullptr));
    if (s) s->show();
    return s;
}

void tickText(ListScreen *s, const QString &caption, const QString &text)
{
    for (FilterRow *f : s->filters()) {
        if (f->box()->text() != caption) continue;
        f->lineEdit()->setText(text);
        f->box()->setChecked(true);
        return;
    }
    QFAIL(qPrintable(QStringLiteral("no filter ") + caption));
}

} // namespace

class TstListPlans : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void lineSumsReadTheNumberIndexAlone_data();
    void lineSumsReadTheNumberIndexAlone();
    void nextPageStartsAtItsKey_data();
    void nextPageStartsAtItsKey();
    void sortedPageReadsItsRowsByKey_data();
    void sortedPageReadsItsRowsByKey();
    void firstPageKeepsItsPlanAfterTheUpkeep_data();
    void firstPageKeepsItsPlanAfterTheUpkeep();
    void serverFirstPagesReadTheirIndexes_data();
    void serverFirstPagesReadTheirIndexes();
    void scannedBarcodeReadsItsIndex_data();
    void scannedBarcodeReadsItsIndex();

private:
    void fillServerOnce();
    QTemporaryDir m_dir;
    std::unique_ptr<TestDb> m_db;
};

void TstListPlans::initTestCase()
{
    G.AppPath = m_dir.path() + QLatin1Char('/');
    Screens::registerAll();
}

void TstListPlans::init()
{
    setSession("2012-11-16");
    // The server's books are made and filled once for all their rows.
    if (!m_db || !m_db->onServer()) m_db = std::make_unique<TestDb>();
    if (!m_db->onServer()) fill(m_db->db());
    Msg::setHandler([](const Msg::Shown &s) {
        qWarning("message: %s", qPrintable(s.text));
        return 0;
    });
}

void TstListPlans::cleanup()
{
    Msg::setHandler(nullptr);
    if (!m_db->onServer()) m_db.reset();
}

void TstListPlans::lineSumsReadTheNumberIndexAlone_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QString>("partner");   // the partner filter's text, or empty
    QTest::addColumn<QString>("group");     // statistics: the item grouped by
    const char *queries[][3] = {{"frmJH_MX", "UJH_List", "供  应  商"},
                                {"frmXS_MX", "UXS_List", "客户名称"},
                                {"frmCG_O_MX", "UCG_O_List", "供  应  商"},
                                {"frmXS_O_MX", "UXS_O_List", "客户名称"}};
    for (const auto &q : queries) {
        QTest::addRow("%s totals", q[0]) << q[0] << q[1] << QString() << QString();
        QTest::addRow("%s totals by partner", q[0]) << q[0] << q[1] << QString::fromUtf8(q[2]) << QString();
    }
    const char *stats[][2] = {{"frmBB_CG", "UJH_List"}, {"frmBB_XS", "UXS_List"},
                              {"frmBB_CT", "UCG_O_List"}, {"frmBB_XT", "UXS_O_List"}};
    for (const auto &st : stats)
        for (const char *g : {"单号", "商品编码", "单价", "经手人"})
            QTest::addRow("%s by %s", st[0], g) << st[0] << st[1] << QString() << QString::fromUtf8(g);
}

void TstListPlans::lineSumsReadTheNumberIndexAlone()
{
    if (m_db->onServer()) QSKIP("the file's planner");
    QFETCH(QString, screen);
    QFETCH(QString, lines);
    QFETCH(QString, partner);
    QFETCH(QString, group);
    std::unique_ptr<ListScreen> s(open(screen));
    QVERIFY(s);
    QString sql;
    if (auto *stats = qobject_cast<StatisticsScreen *>(s.get())) {
        stats->groupChoice()->setCurrentIndex(stats->groupChoice()->findText(group));
        QVERIFY(stats->groupChoice()->currentIndex() >= 0);
        stats->BitBtn1Click();
        QVERIFY(s->rowCount() > 0);
        sql = s->lastStatement();
    } else {
        if (!partner.isEmpty()) tickText(s.get(), partner, QStringLiteral("大华"));
        s->BitBtn1Click();
        QVERIFY(s->foundCount() > 0);
        sql = s->lastTotalsStatement();
    }
    const QString text = plan(m_db->db(), sql).join(QLatin1Char('\n'));
    if (group == QStringLiteral("经手人") || group == QStringLiteral("单号")) {
        // The document's items come from the running totals of the lines, not from the lines.
        QVERIFY2(sql.contains(QLatin1String("from ULineSum D")) && text.contains(QLatin1String("SEARCH D USING PRIMARY KEY (theTable=?)"))
                     && !text.contains(lines),
                 qPrintable(text + QLatin1Char('\n') + sql));
        return;
    }
    if (group == QStringLiteral("商品编码") || group == QStringLiteral("单价")) {
        // Without filters the product's items and the line price come from the running totals by product and price.
        QVERIFY2(sql.contains(QLatin1String("from UProductSum A")) && text.contains(QLatin1String("SEARCH A USING PRIMARY KEY (theTable=?)"))
                     && !text.contains(lines),
                 qPrintable(text + QLatin1Char('\n') + sql));
        return;
    }
    QVERIFY2(text.contains(QStringLiteral("USING COVERING INDEX IX_%1_theNum (theNum=?)").arg(lines)),
             qPrintable(text + QLatin1Char('\n') + sql));
}

void TstListPlans::nextPageStartsAtItsKey_data()
{
    QTest::addColumn<QString>("screen");
    for (const char *name : {"frmJH_M", "frmXS_M", "frmCG_O_M", "frmXS_O_M", "frmJH_MX", "frmXS_MX", "frmCG_O_MX",
                             "frmXS_O_MX", "frmJH_FKQ", "frmXS_SKQ", "frmCG_O_SKQ", "frmXS_O_FKQ", "frmList",
                             "frmDB_M", "frmBS_M", "frmBY_M", "frmCZ_M", "frmDB_MX", "frmBS_MX", "frmBY_MX", "frmPD_M", "frmPD_MX", "frmKC", "frmShop_M"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TstListPlans::nextPageStartsAtItsKey()
{
    if (m_db->onServer()) QSKIP("the file's planner");
    QFETCH(QString, screen);
    std::unique_ptr<ListScreen> s(open(screen));
    QVERIFY(s);
    s->BitBtn1Click();
    const int first = s->rowCount();
    QVERIFY(first > 0 && first < s->foundCount());
    s->resultModel()->fetchMore(QModelIndex());
    QVERIFY(s->rowCount() > first);
    // Every row once: read to the end, the list holds as many rows as were found.
    while (s->resultModel()->canFetchMore(QModelIndex())) s->resultModel()->fetchMore(QModelIndex());
    QCOMPARE(s->rowCount(), s->foundCount());
    const QString text = plan(m_db->db(), s->lastStatement()).join(QLatin1Char('\n'));
    // Read in the list's order from the key on: no sorting of all that comes
    // before (a document's own rows may be put in order).
    QVERIFY2(!text.contains(QLatin1String("TEMP B-TREE FOR ORDER BY")), qPrintable(text + QLatin1Char('\n') + s->lastStatement()));
}

void TstListPlans::sortedPageReadsItsRowsByKey_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("field");
    const char *lists[][2] = {{"frmJH_M", "theHJ"},       {"frmXS_O_M", "theHJ"},     {"frmJH_MX", "theSum"},
                              {"frmXS_MX", "theSum"},     {"frmJH_FKQ", "theMoney"},  {"frmXS_SKQ", "theMoney"},
                              {"frmList", "theIn"}};
    for (const auto &l : lists) QTest::addRow("%s by %s", l[0], l[1]) << l[0] << l[1];
}

// Sorted by a title, every row found is sorted for each page: only the sorted
// field and the keys are, and the page's rows are then read by their unique
// key, not every column of every row sorted.
void TstListPlans::sortedPageReadsItsRowsByKey()
{
    if (m_db->onServer()) QSKIP("the file's planner");
    QFETCH(QString, screen);
    QFETCH(QString, field);
    std::unique_ptr<ListScreen> s(open(screen));
    QVERIFY(s);
    s->BitBtn1Click();
    s->sortProxy()->clickTitle(s->resultModel()->columnOf(field));
    s->resultModel()->fetchMore(QModelIndex());
    QVERIFY(s->rowCount() > 200);
    const QStringList steps = plan(m_db->db(), s->lastStatement());
    QVERIFY2(steps.value(0).contains(QLatin1String("USING INTEGER PRIMARY KEY (rowid=?)")),
             qPrintable(steps.join(QLatin1Char('\n')) + QLatin1Char('\n') + s->lastStatement()));
}

void TstListPlans::firstPageKeepsItsPlanAfterTheUpkeep_data()
{
    QTest::addColumn<bool>("analysed");
    QTest::newRow("a session ended with the upkeep") << false;
    QTest::newRow("a file analysed before, then the upkeep") << true;
}

// A session opens every list, then ends with the program's upkeep, on a file
// shaped as a shop's: ten lines a document. With statistics the planner
// would rather read every document and sort all of their lines (or every
// product and sort all of its stock rows) than walk the list's own order and
// stop at the page. In the next session each first page keeps its plan.
void TstListPlans::firstPageKeepsItsPlanAfterTheUpkeep()
{
    if (m_db->onServer()) QSKIP("the file's planner");
    QFETCH(bool, analysed);
    for (const char *lines : {"UJH_List", "UXS_List"})
        exec(m_db->db(), QStringLiteral("with recursive k(b) as (select 1 union all select b+1 from k where b<7) "
                                        "insert into %1(theNum,SID,thePrice,theCount,theSum) "
                                        "select H.theNum, 1 + (H.ID + k.b) % 10, 2, 3, 6 from %2 H, k")
                             .arg(QLatin1String(lines), QString::fromLatin1(lines).section(QLatin1Char('_'), 0, 0)));
    QStringList screens;
    for (const char *name : {"frmJH_M", "frmXS_M", "frmCG_O_M", "frmXS_O_M", "frmJH_MX", "frmXS_MX", "frmCG_O_MX",
                             "frmXS_O_MX", "frmJH_FKQ", "frmXS_SKQ", "frmCG_O_SKQ", "frmXS_O_FKQ", "frmList",
                             "frmDB_M", "frmBS_M", "frmBY_M", "frmCZ_M", "frmDB_MX", "frmBS_MX", "frmBY_MX", "frmPD_M", "frmPD_MX", "frmKC", "frmShop_M"})
        screens << QString::fromLatin1(name);
    QHash<QString, QString> sql;
    QHash<QString, QStringList> before;
    for (const QString &screen : screens) {
        std::unique_ptr<ListScreen> s(open(screen));
        s->BitBtn1Click();
        sql[screen] = s->lastStatement();
        before[screen] = plan(m_db->db(), sql[screen]);
    }
    if (analysed) exec(m_db->db(), QStringLiteral("ANALYZE"));
    optimizeDatabase(m_db->db());

    const QString next = QStringLiteral("next-session");
    QString err;
    QVERIFY2(openDatabase(m_db->location().file, next, &err), qPrintable(err));
    QStringList changed;
    for (const QString &screen : screens) {
        const QStringList after = plan(QSqlDatabase::database(next), sql[screen]);
        // A bloom filter may be put before a lookup; the tables' order and indexes stay.
        const QStringList kept = after.filter(QRegularExpression(QStringLiteral("^(?!BLOOM FILTER)")));
        if (kept != before[screen])
            changed << screen + QLatin1Char('\n') + before[screen].join(QLatin1Char('\n')) + QStringLiteral("\n--- after:\n")
                           + after.join(QLatin1Char('\n')) + QLatin1Char('\n') + sql[screen];
    }
    closeDatabase(next);
    QVERIFY2(changed.isEmpty(), qPrintable(changed.join(QStringLiteral("\n\n"))));
}

namespace {

// A shop's books on a server, big enough that reading a whole table costs
// more than reading a page through an index: 6 000 documents of each trade
// kind with 5 lines, half of them the one big partner's; 20 000 products,
// every fifth without a category; 2 000 stock documents of each kind and
// 2 000 stock counts, stock rows of 5 warehouses, 50 000 rows of the money log.
void fillServer(QSqlDatabase db)
{
    exec(db, QStringLiteral("insert into SUnits(ID,theName,thePY,theType,theState,theDel) "
                            "select i, '单位'||i, 'DW'||i, '两者皆是', '启用', '否' from generate_series(1,2000) i"));
    exec(db, QStringLiteral("insert into SShop(ID,theNum,theType,theName,theUnit,theState,theDel) "
                            "select i, 'P'||lpad(i::text,6,'0'), case when mod(i,5)<>0 then '类'||(mod(i,20)) end, '品'||(mod(i,997)), '瓶', "
                            "'启用', case when mod(i,100)=0 then '是' else '否' end from generate_series(1,20000) i"));
    const char *kinds[][4] = {{"UJH", "UJH_List", "UJH_FK", "FKDate"},
                              {"UXS", "UXS_List", "UXS_SK", "SKDate"},
                              {"UCG_O", "UCG_O_List", "UCG_O_SK", "SKDate"},
                              {"UXS_O", "UXS_O_List", "UXS_O_FK", "FKDate"}};
    const QString date = QStringLiteral("to_char(date '2003-01-01' + i/3, 'YYYY-MM-DD')");
    for (const auto &k : kinds) {
        const QString head = QLatin1String(k[0]), lines = QLatin1String(k[1]), settle = QLatin1String(k[2]);
        const bool preSave = head == QLatin1String("UJH") || head == QLatin1String("UXS");
        exec(db, QStringLiteral("insert into %1(theNum,theDate,myDate,UID,WName,UName,IName,theDel%2) "
                                "select 'D'||lpad(i::text,6,'0'), %3, %3, case when mod(i,2)=0 then 1 else 1+mod(i,2000) end, "
                                "case when mod(i,4)=0 then '二号库' else '一号库' end, '张三', '系统管理员', "
                                "case when mod(i,100)=0 then '是' else '否' end%4 from generate_series(1,6000) i")
                     .arg(head, preSave ? QStringLiteral(",theYC") : QString(), date,
                          preSave ? QStringLiteral(",'否'") : QString()));
        exec(db, QStringLiteral("insert into %1(theNum,SID,thePrice,theCount,theSum) "
                                "select 'D'||lpad(i::text,6,'0'), 1+mod(i*13+b*7,20000), 2, 3, 6 "
                                "from generate_series(1,6000) i, generate_series(1,5) b")
                     .arg(lines));
        exec(db, QStringLiteral("insert into %1(theNum,%2,theMoney,AName) "
                                "select 'D'||lpad(i::text,6,'0'), %3, 1, '现金' from generate_series(1,6000) i")
                     .arg(settle, QLatin1String(k[3]), date));
    }
    const char *stock[][2] = {{"UDB", "UDB_List"}, {"UBS", "UBS_List"}, {"UBY", "UBY_List"}, {"UCZ", "UCZ_O_List"}};
    for (const auto &k : stock) {
        exec(db, QStringLiteral("insert into %1(theNum,theDate,myDate,WName,UName,IName,theDel) "
                                "select 'S'||lpad(i::text,6,'0'), %2, %2, '一号库', '张三', '系统管理员', '否' "
                                "from generate_series(1,2000) i")
                     .arg(QLatin1String(k[0]), date));
        exec(db, QStringLiteral("insert into %1(theNum,SID,thePrice,theCount,theSum) "
                                "select 'S'||lpad(i::text,6,'0'), 1+mod(i*11+b,20000), 2, 3, 6 "
                                "from generate_series(1,2000) i, generate_series(1,3) b")
                     .arg(QLatin1String(k[1])));
    }
    exec(db, QStringLiteral("update UDB set DName='二号库'"));
    exec(db, QStringLiteral("insert into UPD(theNum,theDate,myDate,WName,SType,UName,IName,theYC,theDel) "
                            "select 'C'||lpad(i::text,6,'0'), %1, %1, '一号库', '', '张三', '系统管理员', "
                            "case when mod(i,10)=0 then '是' else '否' end, '否' from generate_series(1,2000) i")
                 .arg(date));
    exec(db, QStringLiteral("insert into UPD_List(theNum,theBH,SID,theBook,theCount,theKC,thePrice,theSum) "
                            "select 'C'||lpad(i::text,6,'0'), b, 1+mod(i*11+b,20000), 5, 4, 5, 2, -2 "
                            "from generate_series(1,2000) i, generate_series(1,3) b"));
    exec(db, QStringLiteral("update SShop set theBarCode='69'||lpad(ID::text,11,'0') where mod(ID,5)<>0"));
    exec(db, QStringLiteral("insert into UKC(WName,SID,theCount) select w, i, 5 "
                            "from unnest(array['一号库','二号库','三号库','四号库','五号库']) w, generate_series(1,20000) i "
                            "where mod(i,5)<>0 or w='一号库'"));
    exec(db, QStringLiteral("insert into UList(theDate,theType,theNum,theIn,theOut,MName,UName,IName) "
                            "select %1, '销售出库收款', 'D'||i, 1, 0, '现金', '张三', '系统管理员' "
                            "from generate_series(1,50000) i")
                 .arg(date));
}

// A value as a literal of an EXECUTE: the server takes each as the type of its parameter.
QString literal(const QVariant &v)
{
    if (v.isNull()) return QStringLiteral("NULL");
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return v.toString();
    default:
        break;
    }
    QString text = v.toString();
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// The server's plan of `sql` prepared as the program prepares its
// statements and run six times with `binds`, as its sixth run is planned.
QString serverPlan(QSqlDatabase db, const QString &sql, const QVariantList &binds)
{
    QSqlQuery q(db);
    if (!q.prepare(sql)) return q.lastError().text();
    for (int run = 0; run < 6; ++run) {
        for (int i = 0; i < binds.size(); ++i) q.bindValue(i, binds[i]);
        if (!q.exec()) return q.lastError().text();
    }
    QSqlQuery named(db);
    if (!named.exec(QStringLiteral("select name from pg_prepared_statements order by prepare_time desc limit 1")) || !named.next())
        return named.lastError().text();
    QStringList values;
    for (const QVariant &v : binds) values << literal(v);
    QSqlQuery explain(db);
    const QString call = values.isEmpty() ? named.value(0).toString()
                                          : QStringLiteral("%1(%2)").arg(named.value(0).toString(), values.join(QLatin1Char(',')));
    if (!explain.exec(QStringLiteral("explain execute ") + call)) return explain.lastError().text();
    QString plan;
    while (explain.next()) plan += explain.value(0).toString() + QLatin1Char('\n');
    return plan;
}

} // namespace

void TstListPlans::serverFirstPagesReadTheirIndexes_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("partner"); // the partner filter's text, or empty
    for (const char *name : {"frmJH_M", "frmXS_M", "frmCG_O_M", "frmXS_O_M", "frmJH_MX", "frmXS_MX", "frmCG_O_MX",
                             "frmXS_O_MX", "frmJH_FKQ", "frmXS_SKQ", "frmCG_O_SKQ", "frmXS_O_FKQ", "frmList",
                             "frmDB_M", "frmBS_M", "frmBY_M", "frmCZ_M", "frmDB_MX", "frmBS_MX", "frmBY_MX", "frmPD_M", "frmPD_MX", "frmKC",
                             "frmShop_M"})
        QTest::newRow(name) << QString::fromLatin1(name) << QString();
    QTest::newRow("frmJH_MX, the big supplier") << QStringLiteral("frmJH_MX") << QStringLiteral("供  应  商");
    QTest::newRow("frmXS_M, the big customer") << QStringLiteral("frmXS_M") << QStringLiteral("客户名称");
}

// On a server with its statistics (ANALYZE), every list's first page and the
// page after it, prepared as the program prepares them and run more than five
// times, read their rows through an index in the list's order: no table of
// documents, lines, products, stock or the money log is read whole, and no
// rows are sorted.
void TstListPlans::serverFirstPagesReadTheirIndexes()
{
    if (!m_db->onServer()) QSKIP("the server's planner");
    QFETCH(QString, screen);
    QFETCH(QString, partner);
    fillServerOnce();
    QSqlDatabase db = m_db->db();
    std::unique_ptr<ListScreen> s(open(screen));
    QVERIFY(s);
    if (!partner.isEmpty()) tickText(s.get(), partner, QStringLiteral("单位1"));
    s->BitBtn1Click();
    QVERIFY(s->rowCount() > 0);
    QStringList plans{serverPlan(db, s->lastStatement(), s->lastBinds())};
    if (s->resultModel()->canFetchMore(QModelIndex())) {
        s->resultModel()->fetchMore(QModelIndex());
        plans << serverPlan(db, s->lastStatement(), s->lastBinds());
    }
    static const QRegularExpression wholeTable(QStringLiteral("Seq Scan on (\\w+)"));
    // A sort of a document's own rows after its number (Incremental Sort) is no sort of the list.
    static const QRegularExpression sort(QStringLiteral("(^|->)\\s*Sort\\s+\\("), QRegularExpression::MultilineOption);
    for (const QString &p : plans) {
        QVERIFY2(!p.contains(wholeTable) && !p.contains(sort), qPrintable(p + QLatin1Char('\n') + s->lastStatement()));
    }
}

void TstListPlans::fillServerOnce()
{
    static bool filled = false;
    if (filled) return;
    fillServer(m_db->db());
    m_db->asOwner(QStringLiteral("analyze"));
    filled = true;
}

void TstListPlans::scannedBarcodeReadsItsIndex_data()
{
    QTest::addColumn<QString>("code");   // the caller of the lookup
    QTest::newRow("purchase line") << "jh";
    QTest::newRow("sales line") << "xs";
    QTest::newRow("stock line") << "db";
}

// A scanned barcode is one point lookup through the barcode's index on each
// engine, never a read of every product.
void TstListPlans::scannedBarcodeReadsItsIndex()
{
    QFETCH(QString, code);
    const QString sql = scannedProductSql(code);
    const QString scanned = QStringLiteral("6900000000008");
    if (!m_db->onServer()) {
        QCOMPARE(scannedProduct(m_db->dm(), code, scanned, {}).name, QStringLiteral("品8"));
        const QString text = plan(m_db->db(), sql).join(QLatin1Char('\n'));
        QVERIFY2(text.contains(QLatin1String("SEARCH SShop USING INDEX IX_SShop_theBarCode (theBarCode=?)"))
                     && !text.contains(QLatin1String("SCAN")),
                 qPrintable(text + QLatin1Char('\n') + sql));
        return;
    }
    fillServerOnce();
    QCOMPARE(scannedProduct(m_db->dm(), code, scanned, {}).name, QStringLiteral("品8"));
    const QString p = serverPlan(m_db->db(), sql, {scanned});
    static const QRegularExpression byIndex(QStringLiteral("(Index Scan using|Bitmap Index Scan on) ix_sshop_\\w*barcode"),
                                            QRegularExpression::CaseInsensitiveOption);
    QVERIFY2(!p.contains(QLatin1String("Seq Scan")) && p.contains(byIndex), qPrintable(p + QLatin1Char('\n') + sql));
}

QTEST_MAIN(TstListPlans)
#include "tst_listplans.moc"
