// The day, month and year reports: how many periods a range has, the figures
// of each period under the filters each source takes, the grouped queries
// giving exactly the rows of the period-by-period ones, UBB refilled in one
// transaction, and the screens.
#include "data/dberror.h"
#include "data/globals.h"
#include "data/engine.h"
#include "data/transaction.h"
#include "money/periodreport.h"
#include "money/periodreportscreen.h"
#include "ui/exportopen.h"
#include "chartread.h"
#include "ui/sortheader.h"
#include <QtCharts/QValueAxis>
#include "print/reportoutput.h"
#include "print/listprint.h"
#include "shellspy.h"
#include "xlsxread.h"
#include "testdb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>

// Tests the day, month and year reports: the period keys a range yields, each period's figures
// from a seeded shop database, and what is left out. It also checks how each filter narrows each
// document source, that grouped and period-by-period computation agree row for row, and that
// storing into UBB is all or nothing. The screen is driven through its buttons for query, export,
// chart, printing, and a run while another connection holds a write lock. Fixture owns a TestDb,
// and its insert helpers number every document from one shared serial; most tests call spread(),
// some also oddDates(). The metatype declaration lets PeriodUnit travel through QTest data columns
// and QFETCH.
Q_DECLARE_METATYPE(PeriodUnit)

namespace {

// Parses an ISO date; a string that is not ISO gives an invalid QDate.
QDate d(const char *s) { return QDate::fromString(QString::fromLatin1(s), Qt::ISODate); }

// The figures of a row by UBB column name ("CG1" …), as text.
QString figure(const ReportRow &r, const char *column)
{
    // The position of the name in reportColumns() is used as the index into figures, so this
    // relies on figures being laid out in reportColumns() order.
    return r.figures[reportColumns().indexOf(QLatin1String(column))].toString();
}

} // namespace

// Qt Test runs init before and cleanup after every slot; each *_data slot feeds rows to the slot
// of the same name without the suffix.
class TstPeriodReport : public QObject {
    Q_OBJECT
private slots:
    void init();
    // Runs after every slot, so a handler a test left installed does not reach the next test.
    void cleanup() { Msg::setHandler(nullptr); }
    void periods_data();
    void periods();
    void figuresOfOnePeriod();
    void whatIsLeftOut();
    void filtersBySource_data();
    void filtersBySource();
    void groupedEqualsPerPeriod_data();
    void groupedEqualsPerPeriod();
    void storedInOneTransaction();
    void reportScreen();
    void reportWhileAnotherSeatWrites();
    void monthChart();
    void printedWithItsChart();
    void amountAxisLabelsDiffer_data();
    void amountAxisLabelsDiffer();
    void tenYearChartSpeed();

private:
    // Defined below as a nested struct; each test builds its own, so every test starts from a
    // fresh database.
    struct Fixture;
};

// A small shop: documents of every kind on a few business dates, two
// warehouses, two handlers, two users, two accounts; some deleted or pre-saved.
struct TstPeriodReport::Fixture {
    TestDb t;
    frmDM &dm() { return t.dm(); }

    // Inserts one trade document. UJH and UXS_O store the owed amount in theYF, other tables in
    // theYS; only UJH and UXS also get the pre-save flag theYC. For example, UCG_O gets 13
    // columns, while UJH gets 14 with theYF and theYC.
    void trade(const char *table, const char *date, const char *hj, const char *sj, const char *owed, const char *count,
               const char *ware = "一号库", const char *handler = "张三", const char *user = "系统管理员",
               const char *account = "现金", const char *del = "否", const char *yc = "否")
    {
        const QString t = QLatin1String(table);
        const bool payable = t == "UJH" || t == "UXS_O";
        const bool preSave = t == "UJH" || t == "UXS";
        QString cols = QString("theNum,theDate,myDate,UID,WName,UName,IName,AName,theHJ,theSJ,%1,theCount,theDel")
                           .arg(payable ? "theYF" : "theYS");
        QVariantList v{QString("%1-%2").arg(t).arg(++serial), date, "2000-01-01", 1, ware, handler, user, account,
                       Money::fromString(hj).toVariant(), Money::fromString(sj).toVariant(),
                       Money::fromString(owed).toVariant(), Money::fromString(count).toVariant(), del};
        if (preSave) {
            cols += ",theYC";
            v << yc;
        }
        // One "?" per value, so the placeholder count follows whether theYC was added.
        dm().mySQL(QString("insert into %1(%2) values(%3)").arg(t, cols, QStringList(v.size(), "?").join(',')), v);
    }
    // Inserts a stock document (UBS or UBY) with its sum and quantity; the user is always 系统管理员,
    // so a user filter other than that finds none of these.
    void stock(const char *table, const char *date, const char *sum, const char *count, const char *ware = "一号库",
               const char *handler = "张三", const char *del = "否")
    {
        dm().mySQL(QString("insert into %1(theNum,theDate,myDate,WName,UName,IName,theSum,theCount,theDel) "
                           "values(?,?,?,?,?,'系统管理员',?,?,?)").arg(table),
                   {QString("%1-%2").arg(table).arg(++serial), date, "2000-01-01", ware, handler,
                    Money::fromString(sum).toVariant(), Money::fromString(count).toVariant(), del});
    }
    // Payments (UFK) keep their amount in theFK; any other table is written with theSK.
    void voucher(const char *table, const char *date, const char *amount, const char *account = "现金",
                 const char *handler = "张三", const char *del = "否")
    {
        const bool pay = QLatin1String(table) == "UFK";
        dm().mySQL(QString("insert into %1(theNum,theDate,myDate,UID,AName,UName,IName,theDel,%2) "
                           "values(?,?,?,1,?,?,'系统管理员',?,?)").arg(table, pay ? "theFK" : "theSK"),
                   {QString("%1-%2").arg(table).arg(++serial), date, "2000-01-01", account, handler, del,
                    Money::fromString(amount).toVariant()});
    }
    // Documents spread over two years, with every kind of exclusion.
    void spread()
    {
        // Together with the 0.2 purchase on 29 February, this gives 2012's CG1 of 100.1 + 0.2 =
        // 100.3 and a CG5 of 2 documents.
        trade("UJH", "2012-02-28", "100.1", "60", "40.1", "3");
        trade("UJH", "2012-02-29", "0.2", "0.2", "0", "1", "二号库", "李四", "小王", "银行");
        // Deleted (theDel 是): no figure counts it, so 1 March's CG1 and CG5 stay 0.
        trade("UJH", "2012-03-01", "999", "0", "999", "9", "一号库", "张三", "系统管理员", "现金", "是");
        // Pre-saved (theYC 是): also left out of 1 March.
        trade("UJH", "2012-03-01", "50", "50", "0", "5", "一号库", "张三", "系统管理员", "现金", "否", "是");
        // The only UCG_O row and the only 二号库 trade besides 29 February's purchase, which is why
        // the 二号库 filter gives CT5=1.
        trade("UCG_O", "2012-02-29", "30", "30", "0", "2", "二号库");
        trade("UXS", "2012-02-29", "0.1", "0.1", "0", "1");
        // December 2012's XS1 of 80; as the one 小王 and 银行 sale, it also drives the user and
        // account filter rows.
        trade("UXS", "2012-12-31", "80", "20", "60", "4", "一号库", "李四", "小王", "银行");
        // Pre-saved, so 1 January 2013's XS5 is 0.
        trade("UXS", "2013-01-01", "70", "70", "0", "7", "一号库", "张三", "系统管理员", "现金", "否", "是");
        // The four decimals are kept: January's XT1, XT2 and XT3 read 12.3456, 2.3456 and 10.
        trade("UXS_O", "2013-01-01", "12.3456", "2.3456", "10", "1");
        // With the next row, 2012's BS1 is 8.5 + 1 = 9.5 and BS3 is 2, a count of documents rather
        // than of quantity (2 + 1 would be 3).
        stock("UBS", "2012-02-29", "8.5", "2");
        stock("UBS", "2012-03-15", "1", "1", "二号库", "李四");
        // Deleted, so 1 January's BY1 is only the next row's 4 and BY3 is 1.
        stock("UBY", "2013-01-01", "3", "3", "一号库", "张三", "是");
        stock("UBY", "2013-01-01", "4", "1", "二号库");
        // FK1 on 29 February is 500; the deleted 7 below leaves FK2 at 1.
        voucher("UFK", "2012-02-29", "500", "银行");
        voucher("UFK", "2012-02-29", "7", "现金", "张三", "是");
        // Two receipts: December's SK1 is 0.3 + 0.3 = 0.6 and SK2 is 2; the 李四 one alone gives
        // SK1=0.3 under the handler filter.
        voucher("USK", "2012-12-31", "0.3");
        voucher("USK", "2012-12-31", "0.3", "现金", "李四");
    }
    // Business dates as no program writes them: no day's key, though the first
    // holds a month's and both a year's.
    void oddDates()
    {
        // whatIsLeftOut expects 29 February's CG5 to stay 1 with both of these added.
        trade("UJH", "2012-02-29x", "1", "1", "0", "1");
        trade("UJH", "2012-2-29", "1", "1", "0", "1");
    }
    Fixture()
    {
        t.addWarehouse("一号库");
        t.addWarehouse("二号库");
    }
    // Shared by all three helpers, so each theNum in a fixture is distinct.
    int serial = 0;
};

void TstPeriodReport::init()
{
    // Runs before every test slot.
    setSession("2013-01-02");
}

void TstPeriodReport::periods_data()
{
    QTest::addColumn<PeriodUnit>("unit");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("keys");
    // A one-day range yields a single day key.
    QTest::newRow("day: same day") << PeriodUnit::Day << d("2013-03-05") << d("2013-03-05") << QStringList{"2013-03-05"};
    // Crosses the leap day, so 29 February appears as its own key.
    QTest::newRow("day: over the month end") << PeriodUnit::Day << d("2012-02-28") << d("2012-03-01")
                                             << QStringList{"2012-02-28", "2012-02-29", "2012-03-01"};
    // The default month range, a year back without 29 February: 13 months.
    QTest::newRow("month: a year, 365 days")
        << PeriodUnit::Month << d("2013-05-10") << d("2014-05-10")
        << QStringList{"2013-05", "2013-06", "2013-07", "2013-08", "2013-09", "2013-10", "2013-11", "2013-12",
                       "2014-01", "2014-02", "2014-03", "2014-04", "2014-05"};
    // With 29 February inside, 366 days: 14, the last one next month.
    QTest::newRow("month: a year, 366 days")
        << PeriodUnit::Month << d("2011-05-10") << d("2012-05-10")
        << QStringList{"2011-05", "2011-06", "2011-07", "2011-08", "2011-09", "2011-10", "2011-11", "2011-12",
                       "2012-01", "2012-02", "2012-03", "2012-04", "2012-05", "2012-06"};
    // 89 days are 2 whole months: January to April.
    QTest::newRow("month: 1 January to 31 March") << PeriodUnit::Month << d("2013-01-01") << d("2013-03-31")
                                                  << QStringList{"2013-01", "2013-02", "2013-03", "2013-04"};
    // A range of zero days still yields two months: the start month and the next.
    QTest::newRow("month: same day") << PeriodUnit::Month << d("2013-01-31") << d("2013-01-31")
                                     << QStringList{"2013-01", "2013-02"};
    // 60 days, 1 whole month: stepping from the 31st keeps to consecutive months.
    QTest::newRow("month: from a 31st") << PeriodUnit::Month << d("2012-01-31") << d("2012-03-31")
                                        << QStringList{"2012-01", "2012-02", "2012-03"};
    // A 365-day range yields two years and a 366-day range three, as with months.
    QTest::newRow("year: 365 days") << PeriodUnit::Year << d("2013-05-10") << d("2014-05-10") << QStringList{"2013", "2014"};
    QTest::newRow("year: 366 days") << PeriodUnit::Year << d("2011-05-10") << d("2012-05-10")
                                    << QStringList{"2011", "2012", "2013"};
    // From the leap day to 28 February is 365 days, so two keys.
    QTest::newRow("year: from 29 February") << PeriodUnit::Year << d("2012-02-29") << d("2013-02-28")
                                            << QStringList{"2012", "2013"};
    // A start after the end yields no periods; periods() checks the count and the computed rows
    // are empty too.
    QTest::newRow("first date after the second") << PeriodUnit::Day << d("2013-03-06") << d("2013-03-05") << QStringList{};
}

void TstPeriodReport::periods()
{
    QFETCH(PeriodUnit, unit);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, keys);
    // Key list, count and computed rows must agree; an empty database still gets one row per key.
    QCOMPARE(periodKeys(unit, from, to), keys);
    QCOMPARE(periodCount(unit, from, to), keys.size());
    TestDb t;
    QCOMPARE(computeReport(t.dm(), unit, from, to, {}).size(), keys.size());
}

void TstPeriodReport::figuresOfOnePeriod()
{
    Fixture f;
    f.spread();
    // Four days from 28 February to 2 March, so four rows in date order.
    const QVector<ReportRow> rows = computeReport(f.dm(), PeriodUnit::Day, d("2012-02-28"), d("2012-03-02"), {});
    QCOMPARE(rows.size(), 4);
    const ReportRow &feb29 = rows[1];
    QCOMPARE(feb29.key, QString("2012-02-29"));
    QStringList all;
    for (const Money &m : feb29.figures) all << m.toString();
    // Purchase 0.2; purchase return 30; payment 500 (the deleted 7 left out);
    // sales 0.1; loss 8.5; nothing else that day.
    QCOMPARE(all.join(','), QString("0.2,0.2,0,1,1,30,30,0,2,1,500,1,0.1,0.1,0,1,1,0,0,0,0,0,0,0,8.5,2,1,0,0,0"));
    // A period without any document: a row of zeros, not a missing row.
    QCOMPARE(rows[3].key, QString("2012-03-02"));
    // ReportFigures default Money values stand for the all-zero row.
    QCOMPARE(rows[3].figures, QVector<Money>(ReportFigures));

    // Two months of range give four keys, 2012-12 to 2013-03; only the first two have documents.
    const QVector<ReportRow> months = computeReport(f.dm(), PeriodUnit::Month, d("2012-12-01"), d("2013-01-31"), {});
    QCOMPARE(months.size(), 4);
    QCOMPARE(figure(months[0], "XS1"), QString("80"));
    // Two receipts of 0.3 each.
    QCOMPARE(figure(months[0], "SK1"), QString("0.6"));
    QCOMPARE(figure(months[0], "SK2"), QString("2"));
    QCOMPARE(figure(months[1], "XT1"), QString("12.3456"));
    QCOMPARE(figure(months[1], "XT2"), QString("2.3456"));
    QCOMPARE(figure(months[1], "XT3"), QString("10"));
    // Only the undeleted loss of 4.
    QCOMPARE(figure(months[1], "BY1"), QString("4"));
    QCOMPARE(months[3].key, QString("2013-03"));
    QCOMPARE(months[3].figures, QVector<Money>(ReportFigures));

    // A year range within 2012 still gives two rows, 2012 and 2013; rows[0] holds all of 2012.
    const QVector<ReportRow> years = computeReport(f.dm(), PeriodUnit::Year, d("2012-01-01"), d("2012-12-31"), {});
    QCOMPARE(years.size(), 2);
    QCOMPARE(figure(years[0], "CG1"), QString("100.3"));
    QCOMPARE(figure(years[0], "CG5"), QString("2"));
    QCOMPARE(figure(years[0], "BS1"), QString("9.5"));
    QCOMPARE(figure(years[0], "BS3"), QString("2"));
}

// Deleted documents and vouchers, pre-saved receipts and deliveries, and
// business dates that are no day's key are not counted.
void TstPeriodReport::whatIsLeftOut()
{
    Fixture f;
    f.spread();
    f.oddDates();
    const QVector<ReportRow> march = computeReport(f.dm(), PeriodUnit::Day, d("2012-03-01"), d("2012-03-01"), {});
    // Both 1 March purchases are excluded: one deleted, one pre-saved.
    QCOMPARE(figure(march[0], "CG1"), QString("0"));
    QCOMPARE(figure(march[0], "CG5"), QString("0"));
    const QVector<ReportRow> jan = computeReport(f.dm(), PeriodUnit::Day, d("2013-01-01"), d("2013-01-01"), {});
    // The 2013-01-01 sale is pre-saved.
    QCOMPARE(figure(jan[0], "XS5"), QString("0"));
    QCOMPARE(figure(jan[0], "BY3"), QString("1"));
    const QVector<ReportRow> feb = computeReport(f.dm(), PeriodUnit::Day, d("2012-02-29"), d("2012-02-29"), {});
    // The deleted payment of 7 adds no document.
    QCOMPARE(figure(feb[0], "FK2"), QString("1"));
    // The two odd-date purchases are not counted under 29 February.
    QCOMPARE(figure(feb[0], "CG5"), QString("1"));
}

void TstPeriodReport::filtersBySource_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");   // column=value pairs over the year 2012
    // The account does not narrow losses; the warehouse does not narrow vouchers.
    QTest::newRow("account 银行") << "account" << "银行" << "CG5=1,XS5=1,FK1=500,BS3=2,BS1=9.5,SK2=0,CT5=0";
    // Vouchers keep their full figures: FK1=500, FK2=1, SK2=2.
    QTest::newRow("warehouse 二号库") << "warehouse" << "二号库" << "CG5=1,CT5=1,BS3=1,BS1=1,FK1=500,FK2=1,SK2=2,XS5=0";
    // The handler does narrow vouchers and losses: one 0.3 receipt, one 李四 loss, no payment.
    QTest::newRow("handler 李四") << "handler" << "李四" << "CG5=1,XS5=1,BS3=1,SK1=0.3,FK2=0";
    // Stock documents are all by 系统管理员, so BS3 drops to 0; vouchers too, so SK2 is 0.
    QTest::newRow("user 小王") << "user" << "小王" << "CG5=1,XS1=80,BS3=0,SK2=0";
    // With the apostrophe in the value, the expected figures must still come back: no trade
    // matches, and vouchers stay whole.
    QTest::newRow("a name no row has") << "warehouse" << "无'此库" << "CG5=0,FK2=1,SK2=2";
}

void TstPeriodReport::filtersBySource()
{
    QFETCH(QString, filter);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    Fixture f;
    f.spread();
    ReportFilters r;
    // Exactly one filter field is set; any name other than the first three goes to user.
    if (filter == "account") r.account = value;
    else if (filter == "warehouse") r.warehouse = value;
    else if (filter == "handler") r.handler = value;
    else r.user = value;
    // One day in Year unit gives rows for 2012 and 2013, and rows[0] sums all of 2012.
    const QVector<ReportRow> rows = computeReport(f.dm(), PeriodUnit::Year, d("2012-06-01"), d("2012-06-01"), r);
    QCOMPARE(rows.size(), 2);
    for (const QString &pair : expected.split(',')) {
        const QStringList kv = pair.split('=');
        // Comparing "column=value" strings puts the column name into any failure message.
        QCOMPARE(kv[0] + "=" + figure(rows[0], kv[0].toLatin1().constData()), pair);
    }
    // The period-by-period computation must give the same rows under the same filter.
    QCOMPARE(computeReportPerPeriod(f.dm(), PeriodUnit::Year, d("2012-06-01"), d("2012-06-01"), r), rows);
}

void TstPeriodReport::groupedEqualsPerPeriod_data()
{
    QTest::addColumn<PeriodUnit>("unit");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    // Four comma-separated fields, warehouse, handler, user and account; an empty field leaves
    // that filter unset.
    QTest::addColumn<QString>("filters");
    QTest::newRow("days over the fixture") << PeriodUnit::Day << d("2012-02-20") << d("2013-01-05") << "";
    QTest::newRow("days, warehouse and handler") << PeriodUnit::Day << d("2012-02-27") << d("2013-01-02") << "二号库,李四,,";
    QTest::newRow("months") << PeriodUnit::Month << d("2011-12-31") << d("2013-02-28") << "";
    QTest::newRow("months, account") << PeriodUnit::Month << d("2012-02-29") << d("2013-02-28") << ",,,银行";
    QTest::newRow("years") << PeriodUnit::Year << d("2010-02-28") << d("2014-02-28") << "";
    QTest::newRow("years, user and account") << PeriodUnit::Year << d("2012-01-01") << d("2012-01-01") << ",,小王,现金";
}

void TstPeriodReport::groupedEqualsPerPeriod()
{
    QFETCH(PeriodUnit, unit);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, filters);
    Fixture f;
    f.spread();
    f.oddDates();
    // Many documents on many days, with amounts whose binary sums would drift.
    Transaction tx(f.dm().db());
    for (int i = 0; i < 300; ++i) {
        // Steps of 37 days modulo 400 scatter the dates over 400 days from 1 February 2012; for
        // example, i = 11 gives 407 % 400 = 7, so 8 February.
        const QByteArray date = d("2012-02-01").addDays(i * 37 % 400).toString(Qt::ISODate).toLatin1();
        const QByteArray amount = QByteArray::number(i % 7) + ".1";
        // Odd i are UJH and even i UXS; i divisible by 3 go to 二号库 and by 5 to 李四, so every filter
        // value gets rows.
        f.trade(i % 2 ? "UJH" : "UXS", date.constData(), amount.constData(), "0.1", "0.2", "0.3", i % 3 ? "一号库" : "二号库",
                i % 5 ? "张三" : "李四");
        // Every fourth voucher is 银行.
        f.voucher(i % 2 ? "UFK" : "USK", date.constData(), "0.7", i % 4 ? "现金" : "银行");
        // 1.0001 exercises the fourth decimal in the sums.
        f.stock(i % 2 ? "UBS" : "UBY", date.constData(), "1.0001", "0.1");
    }
    tx.commit();
    ReportFilters r;
    const QStringList parts = filters.split(',');
    // An empty string splits into one part, so that row runs unfiltered.
    if (parts.size() == 4) {
        if (!parts[0].isEmpty()) r.warehouse = parts[0];
        if (!parts[1].isEmpty()) r.handler = parts[1];
        if (!parts[2].isEmpty()) r.user = parts[2];
        if (!parts[3].isEmpty()) r.account = parts[3];
    }
    const QVector<ReportRow> grouped = computeReport(f.dm(), unit, from, to, r);
    const QVector<ReportRow> perPeriod = computeReportPerPeriod(f.dm(), unit, from, to, r);
    // Grouped rows must match periodCount exactly, not just the rows that have data.
    QCOMPARE(grouped.size(), periodCount(unit, from, to));
    for (int i = 0; i < grouped.size(); ++i) QCOMPARE(grouped[i], perPeriod[i]);

    // Stored, both give the same UBB rows.
    storeReport(f.dm(), grouped);
    const auto a = f.dm().rows("select * from UBB order by theDate");
    storeReport(f.dm(), perPeriod);
    QCOMPARE(f.dm().rows("select * from UBB order by theDate").size(), a.size());
    const auto b = f.dm().rows("select * from UBB order by theDate");
    // mid(1) drops the first column, the row ID, which differs between the two stores.
    for (int i = 0; i < a.size(); ++i) QCOMPARE(a[i].mid(1), b[i].mid(1));   // all but the row ID
}

void TstPeriodReport::storedInOneTransaction()
{
    Fixture f;
    f.spread();
    // The Year range gives two rows, 2012 and 2013.
    storeReport(f.dm(), computeReport(f.dm(), PeriodUnit::Year, d("2012-01-01"), d("2012-01-01"), {}));
    const auto before = f.dm().rows("select * from UBB");
    QCOMPARE(before.size(), 2);
    // The third row of a new run fails: UBB keeps the last run whole.
    f.t.failInserts("UBB", "disk full", 2);
    QVector<int> progress;
    try {
        // Three day rows; the callback reports each row stored before the failure.
        storeReport(f.dm(), computeReport(f.dm(), PeriodUnit::Day, d("2012-02-28"), d("2012-03-01"), {}),
                    [&](int n) { progress << n; });
        QFAIL("the store should have failed");
    } catch (const DbError &e) {
        QVERIFY(e.text().contains("disk full"));
    }
    // Two rows were reported before the third insert failed.
    QCOMPARE(progress, (QVector<int>{1, 2}));
    // Both earlier rows are still there, identical.
    QCOMPARE(f.dm().rows("select * from UBB"), before);
}

void TstPeriodReport::reportScreen()
{
    Fixture f;
    f.spread();
    MsgSpy spy;
    frmBB_M s;
    s.show();
    // No rows before the first query.
    QCOMPARE(s.rowCount(), 0);
    QCOMPARE(s.queryButton()->text(), QString("统计"));
    FilterRow *dates = s.filters()[0];
    // The date filter is ticked from the start.
    QVERIFY(dates->box()->isChecked());
    // The default range: a year back to today.
    QCOMPARE(dates->dateTo()->date(), QDate::currentDate());
    QCOMPARE(dates->dateFrom()->date(), QDate::currentDate().addYears(-1));

    dates->dateFrom()->setDate(d("2013-02-01"));
    dates->dateTo()->setDate(d("2013-01-31"));
    s.BitBtn1Click();
    // A start after the end is refused with this message; nothing is written to UBB and export
    // stays disabled.
    QCOMPARE(spy.lastText(), QString("营业日期 选择错误，请重新选择！"));
    QCOMPARE(f.dm().value("select count(*) from UBB").toInt(), 0);
    QVERIFY(!s.excelButton()->isEnabled());

    dates->dateFrom()->setDate(d("2012-01-01"));
    dates->dateTo()->setDate(d("2012-03-31"));
    // The warehouse filter: the vouchers stay whole.
    FilterRow *ware = s.filters()[1];
    ware->comboBox()->setCurrentIndex(ware->comboBox()->findText("二号库"));
    // Ticks the warehouse filter so the query applies it.
    ware->tick();
    s.BitBtn1Click();
    // Still just the one earlier error, so the successful run showed no message.
    QCOMPARE(spy.shown.size(), 1);
    QVERIFY(s.excelButton()->isEnabled());
    // One progress step per period: January to April 2012 is four.
    QCOMPARE(s.progressBar()->maximum(), 4);
    QCOMPARE(s.progressBar()->value(), 4);
    // Newest period first, every period there.
    QStringList keys;
    for (int r = 0; r < s.rowCount(); ++r) keys << s.valueAt(r, "theDate").toString();
    // A range ending 31 March reaches April, as in the period tests.
    QCOMPARE(keys, (QStringList{"2012-04", "2012-03", "2012-02", "2012-01"}));
    // Row 2 is February: only 二号库's 0.2 purchase, while the 500 payment is untouched by the
    // warehouse.
    QCOMPARE(s.valueAt(2, "CG1").toString(), QString("0.2"));
    QCOMPARE(s.valueAt(2, "FK1").toString(), QString("500"));
    // Row 1 is March: the one 二号库 loss on 15 March.
    QCOMPARE(s.valueAt(1, "BS1").toString(), QString("1"));
    QCOMPARE(s.valueAt(0, "CG5").toString(), QString("0"));
    QCOMPARE(f.dm().value("select count(*) from UBB").toInt(), 4);
    QCOMPARE(s.grid()->model()->headerData(1, Qt::Horizontal).toString(), QString("采购合计"));

    // The export: the month as text under "月份", then the thirty captions.
    QTemporaryDir dir;
    G.AppPath = dir.path() + '/';
    G.ShopName = "测试商店";
    QString opened;
    // Captures the path of the exported file instead of opening it; the opener is reset right
    // after.
    ExportOpen::setOpener([&opened](const QString &p) { opened = p; return true; });
    s.BitBtn3Click();
    ExportOpen::setOpener(nullptr);
    XlsxRead x;
    QVERIFY2(x.load(opened), qPrintable(x.error()));
    QCOMPARE(x.text("A1"), QString("测试商店月报表"));
    QCOMPARE(x.text("B2"), QString("月份"));
    QCOMPARE(x.text("C2"), QString("采购合计"));
    QCOMPARE(x.text("AF2"), QString("报溢单"));
    QCOMPARE(x.text("B3"), QString("2012-04"));
    // "s" marks a shared-string cell, so the month is written as text rather than as a date.
    QCOMPARE(x.type("B3"), QString("s"));
    // Row 5 is February: the title and header take rows 1 and 2, then April, March, February.
    QCOMPARE(x.value("C5").toDouble(), 0.2);
    // Title, header and four periods.
    QCOMPARE(x.maxRow(), 6);
}

// Another seat holds the books for writing for long (an import): a report
// run meanwhile neither waits for it nor is told the books are busy, and its
// rows are this seat's own.
void TstPeriodReport::reportWhileAnotherSeatWrites()
{
    Fixture f;
    f.spread();
    // A second connection to the same database.
    QSqlDatabase other = f.t.openSeat(QStringLiteral("writer"));
    {
        QSqlQuery q(other);
        // Runs the engine's statements that open a write, then an idle update to hold the write
        // lock.
        for (const QString &s : EngineInfo::beginWrite(EngineInfo::of(other))) QVERIFY2(q.exec(s), qPrintable(q.lastError().text()));
        QVERIFY(q.exec(QStringLiteral("update SDept set ID=ID")));
    }
    MsgSpy spy;
    frmBB_M s;
    s.show();
    FilterRow *dates = s.filters()[0];
    dates->dateFrom()->setDate(d("2012-01-01"));
    dates->dateTo()->setDate(d("2012-03-31"));
    QElapsedTimer timer;
    timer.start();
    s.BitBtn1Click();
    // Half the lock wait is the bound: a run that blocked on the lock would take longer.
    QVERIFY2(timer.elapsed() < EngineInfo::LockWaitMs / 2, qPrintable(QString::number(timer.elapsed())));
    QVERIFY2(spy.shown.isEmpty(), qPrintable(spy.lastText()));
    QCOMPARE(s.rowCount(), 4);
    // Unfiltered February: 100.1 + 0.2 = 100.3.
    QCOMPARE(s.valueAt(2, "CG1").toString(), QString("100.3"));
    QCOMPARE(s.valueAt(2, "FK1").toString(), QString("500"));
    // A second run replaces the rows, still without waiting.
    dates->dateTo()->setDate(d("2012-02-29"));
    timer.restart();
    s.BitBtn1Click();
    QVERIFY(timer.elapsed() < EngineInfo::LockWaitMs / 2);
    QVERIFY2(spy.shown.isEmpty(), qPrintable(spy.lastText()));
    QCOMPARE(s.rowCount(), 3);
    {
        // The other seat ends its save as usual and sees none of these rows.
        QSqlQuery q(other);
        // Ends the other connection's write normally.
        QVERIFY2(q.exec(QStringLiteral("COMMIT")), qPrintable(q.lastError().text()));
        QVERIFY(q.exec(QStringLiteral("select count(*) from UBB")) && q.next());
        // The other connection sees none of this seat's UBB rows.
        QCOMPARE(q.value(0).toInt(), 0);
    }
    // Drops the last handle before the connection is closed.
    other = QSqlDatabase();
    TestDb::closeSeat(QStringLiteral("writer"));
    // This seat still holds the second run's three rows.
    QCOMPARE(f.dm().value("select count(*) from UBB").toInt(), 3);
}


namespace {

// The chart against the rows listed: a bar set per series, the periods oldest
// first, purchases and sales as the table's, the difference sales less purchases.
void chartMatchesTable(PeriodReportScreen &s)
{
    // Reads back the bar sets, labels and values that the chart panel draws.
    const DrawnBars d = drawnBars(s.chartPanel());
    QCOMPARE(d.setNames, (QStringList{"采购合计", "销售合计", "差额（销售－采购）"}));
    const int n = s.rowCount();
    QCOMPARE(d.labels.size(), n);
    for (int i = 0; i < n; ++i) {
        const int row = n - 1 - i;   // the list is newest first
        QCOMPARE(d.labels[i], s.valueAt(row, "theDate").toString());
        const Money cg = Money::fromString(s.valueAt(row, "CG1").toString());
        const Money xs = Money::fromString(s.valueAt(row, "XS1").toString());
        // Bar heights are compared as doubles converted from the table's Money text.
        QCOMPARE(d.values[0][i], cg.toDouble());
        QCOMPARE(d.values[1][i], xs.toDouble());
        QCOMPARE(d.values[2][i], (xs - cg).toDouble());
    }
}

} // namespace

void TstPeriodReport::monthChart()
{
    Fixture f;
    f.spread();
    MsgSpy spy;
    spy.answer = true;
    frmBB_M s;
    s.resize(1366, 700);
    s.show();
    // The panel is visible even before a query, with no bars.
    QVERIFY(s.chartPanel()->isVisible());
    QVERIFY(drawnBars(s.chartPanel()).labels.isEmpty());
    FilterRow *dates = s.filters()[0];
    dates->dateFrom()->setDate(d("2012-01-01"));
    dates->dateTo()->setDate(d("2012-03-31"));
    s.BitBtn1Click();
    chartMatchesTable(s);
    const DrawnBars all = drawnBars(s.chartPanel());
    QCOMPARE(all.labels, (QStringList{"2012-01", "2012-02", "2012-03", "2012-04"}));
    QCOMPARE(all.values[0], (QList<double>{0, 100.3, 0, 0}));
    // February's sales 0.1 less purchases 100.3.
    QCOMPARE(all.values[2], (QList<double>{0, 0.1 - 100.3, 0, 0}));

    // Another filter, the chart follows: only 二号库's purchase of 0.2 is left in February.
    FilterRow *ware = s.filters()[1];
    ware->comboBox()->setCurrentIndex(ware->comboBox()->findText("二号库"));
    ware->tick();
    s.BitBtn1Click();
    chartMatchesTable(s);
    // February drops to the 0.2 purchase alone.
    QCOMPARE(drawnBars(s.chartPanel()).values[0], (QList<double>{0, 0.2, 0, 0}));

    // The amount of a bar as its tool tip, the period and the series named.
    auto *bars = qobject_cast<QAbstractBarSeries *>(s.chartPanel()->chart()->series().value(0));
    QVERIFY(bars);
    // Simulates hovering over bar 1 of the first set, February's purchases.
    emit bars->barSets()[0]->hovered(true, 1);
    QCOMPARE(QToolTip::text(), QString("2012-02\n采购合计：0.2"));
    // Ends the hover.
    emit bars->barSets()[0]->hovered(false, 1);

    // Hidden and shown again by "显示图表"; the list stays.
    QCOMPARE(s.chartPanel()->showBox()->text(), QString("显示图表"));
    s.chartPanel()->showBox()->setChecked(false);
    QVERIFY(!s.chartPanel()->isVisible());
    QVERIFY(s.grid()->isVisible());
    s.chartPanel()->showBox()->setChecked(true);
    QVERIFY(s.chartPanel()->isVisible());

    // Saved as a picture through its pop-up menu; ".png" is added to a bare name.
    QTemporaryDir dir;
    spy.clear();
    // One message, the save dialog; the image returned is the one written.
    const QImage img = savedThroughMenu(s.chartPanel(), dir.filePath("月报表"));
    QCOMPARE(spy.shown.size(), 1);
    QCOMPARE(spy.shown[0].kind, Msg::Kind::FileSave);
    QVERIFY(!img.isNull());
    QVERIFY(img.width() > 100 && img.height() > 100);
    // A folder that cannot take the file is said so, not passed over.
    spy.clear();
    savedThroughMenu(s.chartPanel(), dir.filePath("no/such/folder/x.png"));
    // The save dialog, then an error.
    QCOMPARE(spy.shown.size(), 2);
    QCOMPARE(spy.shown[1].kind, Msg::Kind::Error);
}

// "打印报表" and the chart's "打印" print the table as listed, its totals, and
// the chart on a page of its own while it is shown.
void TstPeriodReport::printedWithItsChart()
{
    Fixture f;
    f.spread();
    frmBB_M s;
    s.resize(1366, 700);
    s.show();
    FilterRow *dates = s.filters()[0];
    dates->dateFrom()->setDate(d("2012-01-01"));
    dates->dateTo()->setDate(d("2012-03-31"));
    s.BitBtn1Click();
    // The print action is found by its object name R1.
    QVERIFY(s.popupMenu()->findChild<QAction *>("R1"));
    QCOMPARE(s.popupMenu()->findChild<QAction *>("R1")->text(), QString("打印报表 &R"));

    Report::DataSets data;
    // Fills data with the rows and returns the layout, given the chart image.
    Report::Template t = Print::listTemplate(&s, s.windowTitle(), s.chartPanel()->image(), &data);
    const DataSet rows = data.value(t.masterDataSet);
    QCOMPARE(rows.size(), s.rowCount());
    int shownColumns = 0;
    // Hidden columns are skipped, so shownColumns indexes the template's fields while c indexes
    // the proxy model.
    for (int c = 0; c < s.sortProxy()->columnCount(); ++c) {
        if (s.grid()->isColumnHidden(c)) continue;
        const QString caption = s.sortProxy()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(t.pageHeader[1].fields[shownColumns].text, caption);
        for (int r = 0; r < s.rowCount(); ++r)
            QCOMPARE(rows.rows[r][shownColumns].toString(), s.sortProxy()->index(r, c).data().toString());
        ++shownColumns;
    }
    QCOMPARE(t.master.fields.size(), shownColumns);
    // The columns share the landscape page.
    const Report::Field &last = t.master.fields.last();
    // The last field's right edge meets the printable width, paper less both margins, within 0.01.
    QVERIFY(qAbs(last.left + last.width - (t.paper.width() - 2 * t.margin)) < 0.01);
    // The chart image is the one picture.
    QCOMPARE(t.pictures.size(), 1);

    QTemporaryDir dir;
    const QString pdf = dir.filePath("report.pdf");
    QVERIFY(Print::writePdf(t, data, pdf, Report::pageLayout(t)));
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // A following newline, CR or space keeps "/Type /Pages" out of the count; two pages means the
    // table's page and the chart's.
    QCOMPARE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 2);

    // With the chart hidden, the table alone.
    s.chartPanel()->showBox()->setChecked(false);
    Report::DataSets again;
    // A null image, the chart being hidden.
    t = Print::listTemplate(&s, s.windowTitle(), QImage(), &again);
    QVERIFY(t.pictures.isEmpty());
}

void TstPeriodReport::amountAxisLabelsDiffer_data()
{
    QTest::addColumn<QStringList>("amounts");
    QTest::newRow("all zero") << QStringList{"0", "0", "0"};
    QTest::newRow("under a yuan") << QStringList{"0.3", "0.1"};
    QTest::newRow("one yuan") << QStringList{"1", "0"};
    QTest::newRow("cents") << QStringList{"0.02", "0.01"};
    QTest::newRow("losses") << QStringList{"-1.5", "0.5"};
    QTest::newRow("large") << QStringList{"1234567.89", "12"};
}

// No two labels of the amount axis read the same.
void TstPeriodReport::amountAxisLabelsDiffer()
{
    QFETCH(QStringList, amounts);
    // A bare panel, no screen or database needed.
    ChartPanel p(ChartPanel::Bars::Vertical);
    ChartPanel::Series series{QStringLiteral("销售合计"), {}};
    QStringList periods;
    for (const QString &a : amounts) {
        series.values << Money::fromString(a);
        // Labels 2012-01, 2012-02 … padded to two digits.
        periods << QStringLiteral("2012-%1").arg(periods.size() + 1, 2, 10, QLatin1Char('0'));
    }
    p.setBars(periods, {series});
    QValueAxis *axis = nullptr;
    // Takes the last QValueAxis found, the amount axis.
    for (QAbstractAxis *a : p.chart()->axes())
        if (auto *v = qobject_cast<QValueAxis *>(a)) axis = v;
    QVERIFY(axis);
    QStringList labels;
    // Even spacing between the first and last ticks.
    const double step = (axis->max() - axis->min()) / (axis->tickCount() - 1);
    for (int i = 0; i < axis->tickCount(); ++i)
        labels << QString::asprintf(axis->labelFormat().toLatin1().constData(), axis->min() + i * step);
    // A set of the labels as large as the list means no two labels read the same.
    QCOMPARE(QSet<QString>(labels.begin(), labels.end()).size(), labels.size());
    // The axis range must also take in every amount, negative ones included.
    for (const QString &a : amounts) QVERIFY(axis->min() <= a.toDouble() && a.toDouble() <= axis->max());
}

// Ten years of months: the chart is built in well under a third of a second.
void TstPeriodReport::tenYearChartSpeed()
{
    Fixture f;
    f.spread();
    MsgSpy spy;
    frmBB_M s;
    s.resize(1366, 700);
    s.show();
    FilterRow *dates = s.filters()[0];
    // Ten years of months, so at least 120 rows.
    dates->dateFrom()->setDate(d("2003-01-01"));
    dates->dateTo()->setDate(d("2012-12-31"));
    s.BitBtn1Click();
    QVERIFY(s.rowCount() >= 120);
    chartMatchesTable(s);
    QElapsedTimer timer;
    timer.start();
    // Rebuilds from the same categories and series, so only building is timed.
    s.chartPanel()->setBars(s.chartPanel()->categories(), s.chartPanel()->series());
    const qint64 build = timer.elapsed();
    // The chart lays itself out when the events are handled, then paints.
    QCoreApplication::processEvents();
    const QImage drawn = s.chartPanel()->image();
    const qint64 withDrawing = timer.elapsed();
    qInfo("chart of %d months: built in %lld ms, built and drawn in %lld ms (first build %lld ms)",
          int(s.chartPanel()->categories().size()), build, withDrawing, s.chartPanel()->lastBuildMs());
    QVERIFY(!drawn.isNull());
    // 300 ms bounds build, layout and drawing together.
    QVERIFY2(withDrawing < 300, qPrintable(QString::number(withDrawing)));
}

QTEST_MAIN(TstPeriodReport)
#include "tst_periodreport.moc"
