// The running totals by business day that the period reports read: after any
// mix of saves, pre-saves and their completion, settlements, deletions and
// direct writes to the headers (a deleted document marked live again, a date
// or a name changed, a header without names, a row removed), every total
// equals what the headers give grouped the same way, and the report read from
// the totals equals the one asked of the headers period by period; an old
// book's upgrade fills the totals from the documents it already holds.
#include "data/connection.h"
#include "data/daysums.h"
#include "data/linesums.h"
#include "data/engine.h"
#include "data/dbfile.h"
#include "data/globals.h"
#include "data/serverrights.h"
#include "data/sqlmoney.h"
#include "data/transaction.h"
#include "data/words.h"
#include "money/periodreport.h"
#include "money/settle.h"
#include "money/voucher.h"
#include "stock/stockdoc.h"
#include "money/statisticsscreen.h"
#include "ui/filterrow.h"
#include "testdb.h"
#include "trade/tradedelete.h"
#include "trade/tradedoc.h"
#include "ui/upgradebar.h"

#include <QRandomGenerator>
#include <QSqlQuery>
#include <QtTest>

namespace {

struct Source {
    const char *table;
    QStringList figures;
    bool preSave, warehouse, account;
};

// What the reports add up of each header table (written out here on purpose,
// apart from the program's own description of them).
const QList<Source> &sources()
{
    static const QList<Source> s{
        {"UJH", {"theHJ", "theSJ", "theYF", "theCount"}, true, true, true},
        {"UCG_O", {"theHJ", "theSJ", "theYS", "theCount"}, false, true, true},
        {"UXS", {"theHJ", "theSJ", "theYS", "theCount"}, true, true, true},
        {"UXS_O", {"theHJ", "theSJ", "theYF", "theCount"}, false, true, true},
        {"UBS", {"theSum", "theCount"}, false, true, false},
        {"UBY", {"theSum", "theCount"}, false, true, false},
        {"USK", {"theSK"}, false, false, true},
        {"UFK", {"theFK"}, false, false, true},
    };
    return s;
}

QString shown(const QVariant &v) { return v.isNull() ? QStringLiteral("<null>") : v.toString(); }

// One line per group of live documents with a business date: table, date, the
// four names (<null> for a missing one, "" where the table has none), then
// each figure in ten-thousandths and the count; sorted.
QStringList totalsFromHeaders(frmDM &dm)
{
    QStringList out;
    const QString no = QString::fromUtf8(Words::No);
    for (const Source &s : sources()) {
        QStringList sums;
        for (const QString &f : s.figures) sums << QStringLiteral("coalesce(%1,0)").arg(SqlMoney::sumUnits(f));
        const QString ware = s.warehouse ? QStringLiteral("WName") : QStringLiteral("''");
        const QString account = s.account ? QStringLiteral("AName") : QStringLiteral("''");
        QString where = QStringLiteral("theDel=? and theDate is not null");
        QVariantList binds{no};
        if (s.preSave) {
            where += QStringLiteral(" and theYC=?");
            binds << no;
        }
        QString group = QStringLiteral("theDate,UName,IName");
        if (s.warehouse) group += QStringLiteral(",WName");
        if (s.account) group += QStringLiteral(",AName");
        const QString sql = QStringLiteral("select theDate,%1,UName,IName,%2,%3,count(*) from %4 where %5 group by %6")
                                .arg(ware, account, sums.join(','), QLatin1String(s.table), where, group);
        for (const QVariantList &r : dm.rows(sql, binds)) {
            QStringList cells{QLatin1String(s.table)};
            for (int i = 0; i < 5; ++i) cells << shown(r[i]);
            for (int i = 5; i < r.size(); ++i) cells << QString::number(r[i].toLongLong());
            out << cells.join('|');
        }
    }
    out.sort();
    return out;
}

// The same lines read from UDaySum.
QStringList totalsKept(frmDM &dm)
{
    QStringList out;
    for (const QVariantList &r : dm.rows(QStringLiteral("select theTable,theDate,WName,UName,IName,AName,theNulls,"
                                                       "F1,F2,F3,F4,theDocs from UDaySum"))) {
        const QString table = r[0].toString();
        const Source *s = nullptr;
        for (const Source &c : sources())
            if (table == QLatin1String(c.table)) s = &c;
        if (!s) {
            out << QStringLiteral("unknown source ") + table;
            continue;
        }
        const int nulls = r[6].toInt();
        QStringList cells{table, shown(r[1])};
        for (int i = 0; i < 4; ++i) cells << ((nulls & (1 << i)) ? QStringLiteral("<null>") : r[2 + i].toString());
        for (int i = 0; i < s->figures.size(); ++i) cells << QString::number(r[7 + i].toLongLong());
        // The columns a source does not use stay 0.
        for (int i = int(s->figures.size()); i < 4; ++i)
            if (r[7 + i].toLongLong() != 0) cells << QStringLiteral("F%1 not 0").arg(i + 1);
        cells << QString::number(r[11].toLongLong());
        out << cells.join('|');
    }
    out.sort();
    return out;
}

// The trade lines of live documents (written out here on purpose, apart
// from the program's own description of them).
const char *const TradeTables[][2] = {{"UJH", "UJH_List"}, {"UXS", "UXS_List"}, {"UCG_O", "UCG_O_List"}, {"UXS_O", "UXS_O_List"}};

// One line per group of the lines of live documents: table, business date,
// partner, warehouse, handler, clerk (<null> for a missing one), number,
// quantity and amount in ten-thousandths, number of lines; sorted.
QStringList lineTotalsFromLines(frmDM &dm)
{
    QStringList out;
    for (const auto &t : TradeTables) {
        const QString sql = QStringLiteral("select H.myDate,H.UID,H.WName,H.UName,H.IName,H.theNum,sum(coalesce(%1,0)),sum(coalesce(%2,0)),count(*) "
                                           "from %3 H inner join %4 L on L.theNum=H.theNum where H.theDel=? "
                                           "group by H.myDate,H.UID,H.WName,H.UName,H.IName,H.theNum")
                                .arg(SqlMoney::units("L.theCount"), SqlMoney::units("L.theSum"), QLatin1String(t[0]), QLatin1String(t[1]));
        for (const QVariantList &r : dm.rows(sql, {QString::fromUtf8(Words::No)})) {
            QStringList cells{QLatin1String(t[0])};
            for (int i = 0; i < 6; ++i) cells << shown(r[i]);
            for (int i = 6; i < 9; ++i) cells << QString::number(r[i].toLongLong());
            out << cells.join('|');
        }
    }
    out.sort();
    return out;
}

// The same lines read from ULineSum.
QStringList lineTotalsKept(frmDM &dm)
{
    QStringList out;
    for (const QVariantList &r : dm.rows(QStringLiteral("select theTable,myDate,UID,WName,UName,IName,theNulls,theCount,theSum,theLines,"
                                                       "theNum from ULineSum"))) {
        const int nulls = r[6].toInt();
        QStringList cells{r[0].toString()};
        for (int i = 0; i < 5; ++i) cells << ((nulls & (1 << i)) ? QStringLiteral("<null>") : r[1 + i].toString());
        cells << r[10].toString();
        for (int i = 7; i < 10; ++i) cells << QString::number(r[i].toLongLong());
        out << cells.join('|');
    }
    out.sort();
    return out;
}

// The lines of live documents by kind, product (0 for none) and price (in
// ten-thousandths): quantity and amount in ten-thousandths, number of lines; sorted.
QStringList productTotalsFromLines(frmDM &dm)
{
    QStringList out;
    for (const auto &t : TradeTables) {
        const QString sql = QStringLiteral("select coalesce(L.SID,0),%1,sum(coalesce(%2,0)),sum(coalesce(%3,0)),count(*) "
                                           "from %4 H inner join %5 L on L.theNum=H.theNum where H.theDel=? group by coalesce(L.SID,0),L.thePrice")
                                .arg(SqlMoney::units("L.thePrice"), SqlMoney::units("L.theCount"), SqlMoney::units("L.theSum"),
                                     QLatin1String(t[0]), QLatin1String(t[1]));
        for (const QVariantList &r : dm.rows(sql, {QString::fromUtf8(Words::No)}))
            out << QStringList{QLatin1String(t[0]), r[0].toString(), shown(r[1]), QString::number(r[2].toLongLong()),
                               QString::number(r[3].toLongLong()), QString::number(r[4].toLongLong())}
                       .join('|');
    }
    out.sort();
    return out;
}

QStringList productTotalsKept(frmDM &dm)
{
    QStringList out;
    for (const QVariantList &r : dm.rows(QStringLiteral("select theTable,SID,case when theNulls=1 then null else %1 end,"
                                                       "theCount,theSum,theLines from UProductSum")
                                             .arg(SqlMoney::units("thePrice"))))
        out << QStringList{r[0].toString(), r[1].toString(), shown(r[2]), QString::number(r[3].toLongLong()),
                           QString::number(r[4].toLongLong()), QString::number(r[5].toLongLong())}
                   .join('|');
    out.sort();
    return out;
}

// What makes the running totals of the lines (the table and its triggers):
// dropped, the books are as before them.
QStringList lineTotalsDropped(bool server)
{
    QStringList drop{"DROP TABLE ULineSum", "DROP TABLE UProductSum"};
    for (const auto &t : TradeTables)
        for (const char *table : t)
            for (const char *kind : {"LineSum", "ProductSum"}) {
                if (server) drop << QString("DROP TRIGGER TR_%1_%2 ON %1").arg(QLatin1String(table), QLatin1String(kind));
                else
                    for (const char *w : {"Add", "Remove", "Change", "Old", "New"})
                        drop << QString("DROP TRIGGER IF EXISTS TR_%1_%2%3").arg(QLatin1String(table), QLatin1String(kind), QLatin1String(w));
            }
    return drop;
}

// What the step of the stock count, barcodes and labels made, so that books
// can be taken back to an older version.
QStringList countStepDropped()
{
    return {"DROP TABLE UPD_List", "DROP TABLE UPD", "DROP TABLE SLabel", "DROP INDEX IX_SShop_theBarCode",
            "DROP INDEX IX_SShop_LiveBarCode", "ALTER TABLE SShop DROP COLUMN theBarCode",
            "delete from SLevel where MNum in ('321','322','323')", "delete from SMenu where MNum in ('321','322','323')"};
}

// A statistics screen's rows: group, quantity, amount; sorted.
QStringList statisticsRows(const ListScreen &s)
{
    QStringList out;
    for (int r = 0; r < s.rowCount(); ++r)
        out << QStringList{shown(s.valueAt(r, "theGroup")), s.valueAt(r, "theCount").toString(), s.valueAt(r, "theSum").toString()}.join('|');
    out.sort();
    return out;
}

} // namespace

class TstDaySums : public QObject {
    Q_OBJECT
private slots:
    void init();
    void followEveryWrite();
    void upgradeFillsFromTheHeaders();
    void restoredBooksCarryTheirTotals();
    void lineTotalsFollowEveryWrite();
    void statisticsFromTotalsAreTheLines();
    void lineTotalsUpgradeFillsFromTheLines();

private:
    struct Fixture;
};

struct TstDaySums::Fixture {
    explicit Fixture(TestDb::Role role = TestDb::Seat);
    TestDb t;
    QRandomGenerator rnd{20121116};
    int supplier = t.addPartner("大华商行", "供应商");
    int customer = t.addPartner("顺发超市", "客户");
    QVector<int> products{t.addProduct("可乐"), t.addProduct("雪碧"), t.addProduct("茶")};
    const QStringList warehouses{"一号库", "二号库"};
    const QStringList handlers{"张三", "李四"};
    const QStringList users{"系统管理员", "小王"};
    const QStringList accounts{"现金", "银行"};
    frmDM &dm() { return t.dm(); }

    void setUp()
    {
        for (const QString &w : warehouses) t.addWarehouse(w);
        for (const QString &h : handlers) dm().mySQL("insert into SStaff(theName,Remark,theState) values(?,'','启用')", {h});
        dm().mySQL("insert into SAccount(theName,Remark,theState) values('银行','','启用')");
        // Sales and returns need no stock first.
        G.ShopFKC = true;
        storeShopOptions(dm());
    }
    template <class T> const T &pick(const QList<T> &l) { return l[int(rnd.bounded(int(l.size())))]; }
    int upTo(int n) { return int(rnd.bounded(n)); }
    // An amount with up to four decimals.
    Money amount(int wholeMax) { return Money::fromUnits(qint64(rnd.bounded(wholeMax * 10000)) + 1); }
    // A business date among a few days around two month ends and a year end,
    // and the seat's user.
    void session()
    {
        static const QStringList days{"2012-11-29", "2012-11-30", "2012-12-01", "2012-12-31", "2013-01-01", "2013-01-02"};
        setSession(pick(days), pick(users));
    }

    TradeDoc tradeDoc(TradeKind kind)
    {
        TradeDoc d;
        d.kind = kind;
        const bool purchaseSide = kind == TradeKind::Purchase || kind == TradeKind::PurchaseReturn;
        d.uid = purchaseSide ? supplier : customer;
        d.partnerName = "伙伴";
        d.myDate = "2012-11-17";
        d.warehouse = pick(warehouses);
        d.handler = pick(handlers);
        d.account = pick(accounts);
        d.person = "李四";
        for (int i = 0, n = 1 + upTo(3); i < n; ++i) {
            TradeLine l;
            l.sid = products[upTo(int(products.size()))];
            l.code = l.name = "商品";
            l.price = amount(50);
            l.count = amount(9);
            d.lines << l;
        }
        const Money total = d.total();
        d.paidText = upTo(3) == 0 ? QStringLiteral("0") : (upTo(2) ? total.toString() : (total / Money::fromUnits(2 * Money::Scale)).toString());
        return d;
    }
    StockDoc stockDoc(StockKind kind)
    {
        StockDoc d;
        d.kind = kind;
        d.myDate = "2012-11-17";
        d.warehouse = pick(warehouses);
        d.handler = pick(handlers);
        StockLine l;
        l.sid = products[upTo(int(products.size()))];
        l.code = l.name = "商品";
        l.price = amount(20);
        l.count = amount(5);
        d.sides[0] << l;
        return d;
    }
    Voucher voucher(VoucherKind kind)
    {
        Voucher v;
        v.kind = kind;
        v.uid = kind == VoucherKind::Payment ? supplier : customer;
        v.partnerName = "伙伴";
        v.myDate = "2012-11-17";
        v.amountText = amount(300).toString();
        v.account = pick(accounts);
        v.handler = pick(handlers);
        return v;
    }
    // The IDs of a table's documents, live or all.
    QList<int> ids(const QString &table, const QString &condition = "theDel='否'")
    {
        QList<int> out;
        for (const auto &r : dm().rows(QString("select ID from %1 where %2 order by ID").arg(table, condition))) out << r[0].toInt();
        return out;
    }

    // One write of a random kind; returns what it did, for the failure message.
    QString step()
    {
        session();
        static const TradeKind trades[] = {TradeKind::Purchase, TradeKind::Sales, TradeKind::PurchaseReturn, TradeKind::SalesReturn};
        const TradeKind tk = trades[upTo(4)];
        const TradeKindInfo &k = tradeKind(tk);
        switch (upTo(11)) {
        case 0: case 1: {
            TradeDoc d = tradeDoc(tk);
            d.preSave = k.canPreSave && upTo(3) == 0;
            saveTradeDoc(dm(), d);
            return "save " + k.head + (d.preSave ? " pre-saved" : "");
        }
        case 2: {
            // A pre-saved document saved again: changed, and kept pre-saved or made final.
            const TradeKind pk = upTo(2) ? TradeKind::Purchase : TradeKind::Sales;
            const QList<int> pre = ids(tradeKind(pk).head, "theDel='否' and theYC='是'");
            if (pre.isEmpty()) return "no pre-saved";
            TradeDoc d = tradeDoc(pk);
            d.num = dm().value(QString("select theNum from %1 where ID=?").arg(tradeKind(pk).head), {pick(pre)}).toString();
            d.preSave = upTo(2);
            saveTradeDoc(dm(), d);
            return "pre-saved again " + d.num;
        }
        case 3: {
            const QList<int> live = ids(k.head, k.canPreSave ? "theDel='否' and theYC='否'" : "theDel='否'");
            if (live.isEmpty()) return "nothing to delete";
            deleteTradeDoc(dm(), tk, pick(live));
            return "delete " + k.head;
        }
        case 4: {
            const QList<int> owing = ids(k.head, QString("theDel='否' and %1>0%2").arg(k.owedColumn, k.canPreSave ? " and theYC='否'" : ""));
            if (owing.isEmpty()) return "nothing to settle";
            settleTradeDoc(dm(), tk, pick(owing), Settlement{"2012-11-20", "0.0001", pick(accounts), "王五"});
            return "settle " + k.head;
        }
        case 5: {
            const StockKind sk = upTo(2) ? StockKind::Loss : StockKind::Overage;
            saveStockDoc(dm(), stockDoc(sk));
            return "save " + stockKind(sk).head;
        }
        case 6: {
            const StockKind sk = upTo(2) ? StockKind::Loss : StockKind::Overage;
            const QList<int> live = ids(stockKind(sk).head);
            if (live.isEmpty()) return "nothing to delete";
            deleteStockDoc(dm(), sk, pick(live));
            return "delete " + stockKind(sk).head;
        }
        case 7: {
            const VoucherKind vk = upTo(2) ? VoucherKind::Payment : VoucherKind::Receipt;
            saveVoucher(dm(), voucher(vk));
            return "save " + voucherSide(vk).table;
        }
        case 8: {
            const VoucherKind vk = upTo(2) ? VoucherKind::Payment : VoucherKind::Receipt;
            const QList<int> live = ids(voucherSide(vk).table);
            if (live.isEmpty()) return "nothing to delete";
            deleteVoucher(dm(), vk, pick(live));
            return "delete " + voucherSide(vk).table;
        }
        default:
            return direct(sources()[upTo(int(sources().size()))], upTo(DirectWrites));
        }
    }

    // A live document of each source, saved as the screens save them.
    void oneOfEach()
    {
        session();
        for (TradeKind k : {TradeKind::Purchase, TradeKind::Sales, TradeKind::PurchaseReturn, TradeKind::SalesReturn})
            saveTradeDoc(dm(), tradeDoc(k));
        for (StockKind k : {StockKind::Loss, StockKind::Overage}) saveStockDoc(dm(), stockDoc(k));
        for (VoucherKind k : {VoucherKind::Payment, VoucherKind::Receipt}) saveVoucher(dm(), voucher(k));
    }

    // Writes no screen makes, as an old book or another program may hold
    // them, of kind 0 .. DirectWrites - 1 on a document of the table (a live
    // one where there is any).
    static constexpr int DirectWrites = 6;
    QString direct(const Source &s, int kind)
    {
        const QString table = QLatin1String(s.table);
        QList<int> some = ids(table, s.preSave ? "theDel='否' and theYC='否'" : "theDel='否'");
        if (some.isEmpty()) some = ids(table, "1=1");
        if (some.isEmpty()) return "no " + table;
        const int id = pick(some);
        switch (kind) {
        case 0:
            // A deleted document marked live again (and a live one deleted).
            dm().mySQL(QString("update %1 set theDel=case when theDel='是' then '否' else '是' end where ID=?").arg(table), {id});
            return "toggle deleted " + table;
        case 1:
            dm().mySQL(QString("update %1 set theDate=? where ID=?").arg(table), {upTo(4) ? QVariant("2012-12-15") : QVariant(), id});
            return "move " + table;
        case 2: {
            QStringList names{"UName", "IName"};
            if (s.warehouse) names << "WName";
            if (s.account) names << "AName";
            const QString column = pick(names);
            static const QList<QVariant> values{QVariant(), QString(""), QString("张三"), QString("二号库"), QString("银行")};
            dm().mySQL(QString("update %1 set %2=? where ID=?").arg(table, column), {pick(values), id});
            return "rename " + column + " in " + table;
        }
        case 3:
            dm().mySQL(QString("update %1 set %2=? where ID=?").arg(table, s.figures.first()),
                       {upTo(5) ? amount(1000).toVariant() : QVariant(), id});
            return "figure of " + table;
        case 4:
            if (!s.preSave) return "(pre-saving not kept in " + table + ")";
            dm().mySQL(QString("update %1 set theYC=case when theYC='是' then '否' else '是' end where ID=?").arg(table), {id});
            return "toggle pre-saved " + table;
        default:
            dm().mySQL(QString("delete from %1 where ID=?").arg(table), {id});
            return "remove row of " + table;
        }
    }
};

TstDaySums::Fixture::Fixture(TestDb::Role role)
    : t(role)
{
    setUp();
}

void TstDaySums::init()
{
    setSession("2012-11-16");
    G.ShopFKC = false;
    G.ShopJH = G.ShopXS = false;
    G.ShopCB = "采购单价";
}

void TstDaySums::followEveryWrite()
{
    Fixture f;
    QStringList done;
    for (int i = 0; i < 240; ++i) {
        done << f.step();
        // Checked every few writes, so that a fault is caught near the write that made it.
        if (i % 8 != 7) continue;
        const QStringList want = totalsFromHeaders(f.dm()), have = totalsKept(f.dm());
        if (want != have) qWarning("after: %s", qPrintable(done.mid(qMax(0, done.size() - 8)).join(", ")));
        QCOMPARE(have, want);
    }
    // Each write no screen makes on each table, on live documents.
    for (int i = 0; i < 2; ++i) f.oneOfEach();
    for (const Source &s : sources()) {
        for (int kind = 0; kind < Fixture::DirectWrites; ++kind) {
            const QString did = f.direct(s, kind);
            QVERIFY2(!did.startsWith("no "), qPrintable(did));
            QVERIFY2(totalsKept(f.dm()) == totalsFromHeaders(f.dm()), qPrintable(did));
        }
    }
    // Every kind of write was made.
    for (const char *w : {"save UJH pre-saved", "pre-saved again", "delete UXS_O", "settle", "save UBY", "delete UBS",
                          "save USK", "delete UFK", "toggle deleted", "move", "rename", "figure of", "toggle pre-saved", "remove row"})
        QVERIFY2(done.join('\n').contains(QLatin1String(w)), w);

    // The report from the totals is the report from the headers, whatever the filters.
    const QList<std::optional<QString>> wares{std::nullopt, "一号库", "二号库", ""}, people{std::nullopt, "张三", "李四", ""},
        users{std::nullopt, "系统管理员", "小王"}, accounts{std::nullopt, "现金", "银行", ""};
    const QDate from(2012, 11, 20);
    for (int i = 0; i < 12; ++i) {
        const ReportFilters filters{f.pick(wares), f.pick(people), f.pick(users), f.pick(accounts)};
        const PeriodUnit unit = PeriodUnit(i % 3);
        const QDate to = from.addDays(unit == PeriodUnit::Day ? 45 : 400);
        QCOMPARE(computeReport(f.dm(), unit, from, to, filters), computeReportPerPeriod(f.dm(), unit, from, to, filters));
    }
}

void TstDaySums::upgradeFillsFromTheHeaders()
{
    Fixture f;
    for (int i = 0; i < 40; ++i) f.step();
    // Headers with names missing, as an old book may have them.
    f.dm().mySQL("insert into UJH(theNum,theDate,theHJ,theSJ,theYF,theCount,theYC,theDel) values('J-null','2012-12-01',1,1,0,2,'否','否')");
    f.dm().mySQL("insert into USK(theNum,theDate,UName,theSK,theDel) values('S-null','2012-12-01','',3.5,'否')");
    const QStringList want = totalsFromHeaders(f.dm());
    QCOMPARE(totalsKept(f.dm()), want);

    // The book as it was before the totals: no table, no triggers, version 13.
    QSqlDatabase owner = f.t.ownerDb();
    QStringList drop{"DROP TABLE UDaySum"};
    for (const Source &s : sources()) {
        if (f.t.onServer()) drop << QString("DROP TRIGGER TR_%1_Sum ON %1").arg(s.table);
        else
            for (const char *w : {"Add", "Remove", "Old", "New"}) drop << QString("DROP TRIGGER TR_%1_Sum%2").arg(s.table, w);
    }
    // And what the later steps made (the product list's index is made only where missing).
    drop << lineTotalsDropped(f.t.onServer()) << countStepDropped() << "update SVersion set theVersion=13";
    for (const QString &sql : drop) f.t.asOwner(sql);
    QList<QPair<int, int>> told;
    setUpgradeProgress([&told](int done, int total) { told << qMakePair(done, total); });
    upgradeSchema(owner);
    // A book with no step missing tells nothing.
    upgradeSchema(owner);
    setUpgradeProgress({});
    // The progress runs from none to all, a part at a time: one part for each
    // statement that makes or fills the totals by day (step 14), of the
    // lines (step 16) and by product (step 17), one for the product list's
    // index (step 15) and one for the stock count's step (18).
    QCOMPARE(currentSchemaVersion(), 18);
    const int parts = int(daySumStatements(EngineInfo::of(owner)).size()) + 1 + int(lineSumStatements(EngineInfo::of(owner)).size())
                      + int(productSumStatements(EngineInfo::of(owner)).size()) + 1;
    QCOMPARE(told.size(), parts + 1);
    for (int i = 0; i < told.size(); ++i) QCOMPARE(told[i], qMakePair(i, parts));
    // The owner's start gives the seats their rights on what the upgrade made.
    if (f.t.onServer()) QVERIFY(ServerRights::grantSeats(owner));
    QCOMPARE(f.t.asOwner("select max(theVersion) from SVersion").toInt(), currentSchemaVersion());
    QCOMPARE(totalsKept(f.dm()), want);

    // The program's bar follows the same upgrade and is gone when it ends.
    for (const QString &sql : drop) f.t.asOwner(sql);
    {
        UpgradeBar bar;
        upgradeSchema(owner);
        QVERIFY(bar.bar());
        QCOMPARE(bar.bar()->maximum(), parts);
        QVERIFY(!bar.bar()->isVisible());
    }
    if (f.t.onServer()) QVERIFY(ServerRights::grantSeats(owner));
    QCOMPARE(totalsKept(f.dm()), want);
    // And kept from there on.
    for (int i = 0; i < 24; ++i) f.step();
    QCOMPARE(totalsKept(f.dm()), totalsFromHeaders(f.dm()));
}

// A restore copies the documents of the backup into new books, their
// indexes made after: the totals come with them, once, on either engine.
void TstDaySums::restoredBooksCarryTheirTotals()
{
    Fixture f(TestDb::Owner);
    G.AppPath = f.t.folder();
    for (int i = 0; i < 60; ++i) f.step();
    f.oneOfEach();
    const QStringList want = totalsFromHeaders(f.dm());
    QVERIFY(!want.isEmpty());
    const QString backup = f.t.folder() + "backup.edb";
    QCOMPARE(DbFile::backup(f.t.db().connectionName(), backup), QString());
    // Work after the backup, which the restore takes back.
    for (int i = 0; i < 10; ++i) f.step();
    const DbFile::RestoreResult r = DbFile::restore(f.dm(), f.t.db().connectionName(), backup);
    QVERIFY2(r.ok, qPrintable(r.message));

    QString err;
    const QString name = "again";
    const bool open = f.t.onServer() ? openServer(f.t.location(), name, &err) : openDatabase(f.t.file(), name, &err);
    QVERIFY2(open, qPrintable(err));
    {
        frmDM again(QSqlDatabase::database(name));
        QCOMPARE(totalsFromHeaders(again), want);
        QCOMPARE(totalsKept(again), want);
    }
    closeDatabase(name);
    QSqlDatabase::removeDatabase(name);
}

// Writes of the lines and of what the headers hold for them, as the screens
// make them and as no screen does (a line changed, moved to another
// document or removed by hand, a header's partner or date changed or
// emptied): the running totals of the lines stay those of the lines.
void TstDaySums::lineTotalsFollowEveryWrite()
{
    Fixture f;
    QStringList done;
    const QList<QVariant> dates{QVariant(), QString("2012-12-05"), QString("2013-01-02")};
    const QList<QVariant> partners{QVariant(), f.supplier, f.customer};
    for (int i = 0; i < 320; ++i) {
        if (f.upTo(4)) {
            done << f.step();
        } else {
            const auto &t = TradeTables[f.upTo(4)];
            const QString head = QLatin1String(t[0]), lines = QLatin1String(t[1]);
            const QList<int> heads = f.ids(head, "1=1");
            const QList<int> lineIds = f.ids(lines, "1=1");
            if (heads.isEmpty() || lineIds.isEmpty()) continue;
            switch (f.upTo(7)) {
            case 6:
                f.dm().mySQL(QString("update %1 set thePrice=? where ID=?").arg(lines),
                             {f.upTo(5) ? f.amount(50).toVariant() : QVariant(), f.pick(lineIds)});
                done << "line price in " + lines;
                break;
            case 5:
                f.dm().mySQL(QString("update %1 set SID=? where ID=?").arg(lines),
                             {f.upTo(5) ? QVariant(f.products[f.upTo(int(f.products.size()))]) : QVariant(), f.pick(lineIds)});
                done << "line product in " + lines;
                break;
            case 0:
                f.dm().mySQL(QString("update %1 set theCount=?, theSum=? where ID=?").arg(lines),
                             {f.amount(9).toVariant(), f.amount(90).toVariant(), f.pick(lineIds)});
                done << "line figures in " + lines;
                break;
            case 1:
                f.dm().mySQL(QString("update %1 set theNum=(select theNum from %2 where ID=?) where ID=?").arg(lines, head),
                             {f.pick(heads), f.pick(lineIds)});
                done << "line moved in " + lines;
                break;
            case 2:
                f.dm().mySQL(QString("delete from %1 where ID=?").arg(lines), {f.pick(lineIds)});
                done << "line removed from " + lines;
                break;
            case 3:
                f.dm().mySQL(QString("update %1 set myDate=? where ID=?").arg(head), {f.pick(dates), f.pick(heads)});
                done << "business date of " + head;
                break;
            default:
                f.dm().mySQL(QString("update %1 set UID=? where ID=?").arg(head), {f.pick(partners), f.pick(heads)});
                done << "partner of " + head;
                break;
            }
        }
        if (i % 5 != 4) continue;
        const QStringList want = lineTotalsFromLines(f.dm()), have = lineTotalsKept(f.dm());
        const QStringList wantProducts = productTotalsFromLines(f.dm()), haveProducts = productTotalsKept(f.dm());
        if (want != have || wantProducts != haveProducts)
            qWarning("after: %s", qPrintable(done.mid(qMax(0, done.size() - 5)).join(", ")));
        QCOMPARE(have, want);
        QCOMPARE(haveProducts, wantProducts);
    }
    // The headers' own writes no screen makes (deleted marks toggled, names emptied).
    for (const Source &s : sources()) {
        if (!QStringList{"UJH", "UCG_O", "UXS", "UXS_O"}.contains(QLatin1String(s.table))) continue;
        for (int kind = 0; kind < Fixture::DirectWrites; ++kind) f.direct(s, kind);
        QCOMPARE(lineTotalsKept(f.dm()), lineTotalsFromLines(f.dm()));
        QCOMPARE(productTotalsKept(f.dm()), productTotalsFromLines(f.dm()));
    }
    for (const char *w : {"save UJH", "delete", "settle", "pre-saved again", "line figures", "line moved", "line removed",
                          "business date", "partner of", "line product", "line price"})
        QVERIFY2(done.join('\n').contains(QLatin1String(w)), w);
}

// Every statistics grouping the totals answer, under the filters they
// answer, gives what the lines give.
void TstDaySums::statisticsFromTotalsAreTheLines()
{
    Fixture f;
    for (int i = 0; i < 120; ++i) f.step();
    // A document without a handler or a business date, and one of nobody.
    f.dm().mySQL("update UJH set UName=null where ID=(select min(ID) from UJH where theDel='否')");
    f.dm().mySQL("update UXS set myDate=null where ID=(select min(ID) from UXS where theDel='否')");
    f.dm().mySQL("update UCG_O set UID=null where ID=(select min(ID) from UCG_O where theDel='否')");
    for (const char *name : {"frmBB_CG", "frmBB_XS", "frmBB_CT", "frmBB_XT"}) {
        std::unique_ptr<StatisticsScreen> s;
        if (qstrcmp(name, "frmBB_CG") == 0) s = std::make_unique<frmBB_CG>();
        else if (qstrcmp(name, "frmBB_XS") == 0) s = std::make_unique<frmBB_XS>();
        else if (qstrcmp(name, "frmBB_CT") == 0) s = std::make_unique<frmBB_CT>();
        else s = std::make_unique<frmBB_XT>();
        const QStringList items = statGroupItems(s->kind()) << QStringLiteral("录入人");
        int fromTotals = 0;
        for (const QString &item : items) {
            for (int filter = 0; filter < 5; ++filter) {
                // No filter; the partner's name; a date range and a warehouse;
                // the product's name; part of the document's number.
                for (FilterRow *r : s->filters()) r->box()->setChecked(false);
                s->filters()[0]->box()->setChecked(true);
                if (filter == 1) {
                    FilterRow *partner = s->filters()[3];
                    partner->lineEdit()->setText(QStringLiteral("大华"));
                    partner->box()->setChecked(true);
                } else if (filter == 4) {
                    FilterRow *number = s->filters()[2];
                    number->lineEdit()->setText(QStringLiteral("1"));
                    number->box()->setChecked(true);
                } else if (filter == 3) {
                    for (FilterRow *r : s->filters())
                        if (r->box()->text() == QStringLiteral("商品名称")) {
                            r->lineEdit()->setText(QStringLiteral("可"));
                            r->box()->setChecked(true);
                        }
                } else if (filter == 2) {
                    FilterRow *dates = s->filters()[1];
                    dates->dateFrom()->setDate(QDate(2012, 11, 30));
                    dates->dateTo()->setDate(QDate(2012, 12, 31));
                    dates->box()->setChecked(true);
                    for (FilterRow *r : s->filters())
                        if (r->box()->text() == QStringLiteral("仓库名称")) {
                            r->comboBox()->setCurrentText(QStringLiteral("一号库"));
                            r->box()->setChecked(true);
                        }
                }
                s->groupChoice()->setCurrentText(item);
                s->setTotalsUsed(true);
                s->BitBtn1Click();
                const QStringList totals = statisticsRows(*s);
                fromTotals += s->readTotals();
                s->setTotalsUsed(false);
                s->BitBtn1Click();
                QVERIFY(!s->readTotals());
                QVERIFY2(statisticsRows(*s) == totals,
                         qPrintable(QStringLiteral("%1 by %2, filter %3\\nlines:\\n%4\\ntotals:\\n%5")
                                        .arg(QLatin1String(name), item)
                                        .arg(filter)
                                        .arg(statisticsRows(*s).join('\n'), totals.join('\n'))));
            }
        }
        // Number, date, partner and its three details, warehouse, handler and
        // clerk from the totals of the lines under each filter but the
        // product's; the product's five items and the line price from the
        // totals by product and price without a filter and under the product's own.
        QCOMPARE(fromTotals, 9 * 4 + 6 * 2);
    }
}

// Books made before the running totals of the lines get them from the lines
// they hold, and keep them from there on.
void TstDaySums::lineTotalsUpgradeFillsFromTheLines()
{
    Fixture f;
    for (int i = 0; i < 60; ++i) f.step();
    const QStringList want = lineTotalsFromLines(f.dm());
    QVERIFY(!want.isEmpty());
    QStringList drop = lineTotalsDropped(f.t.onServer());
    drop << countStepDropped() << "update SVersion set theVersion=15";
    for (const QString &sql : drop) f.t.asOwner(sql);
    const QStringList wantProducts = productTotalsFromLines(f.dm());
    upgradeSchema(f.t.ownerDb());
    if (f.t.onServer()) QVERIFY(ServerRights::grantSeats(f.t.ownerDb()));
    QCOMPARE(lineTotalsKept(f.dm()), want);
    QCOMPARE(productTotalsKept(f.dm()), wantProducts);
    for (int i = 0; i < 30; ++i) f.step();
    QCOMPARE(lineTotalsKept(f.dm()), lineTotalsFromLines(f.dm()));
    QCOMPARE(productTotalsKept(f.dm()), productTotalsFromLines(f.dm()));
}

QTEST_MAIN(TstDaySums)
#include "tst_daysums.moc"
