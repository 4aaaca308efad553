// Times the money and report screens on the benchmark database (bench/benchdb.h):
// a ten-year shop file without planner statistics, 50 000 documents of each
// trade kind, 200 000 money log rows, vouchers, losses and overages.
//
//   - the day report over 365 days and the month report over ten years, each
//     worked out with one grouped query per source and, beside it, period by
//     period (eight queries per period), stored in UBB;
//   - the money log's first screen with its count and totals;
//   - each grouping of the purchase and sales statistics.
//
// The screens run as the user runs them (offscreen); each timing is the median
// of several rounds, with the processor time beside it.
//
//   bench_money [folder] [rounds]
#include "benchdb.h"

#include "data/connection.h"
#include "data/dm.h"
#include "data/globals.h"
#include "money/frmlist.h"
#include "money/periodreport.h"
#include "money/statistics.h"
#include "money/statisticsscreen.h"
#include "ui/msg.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

int g_rounds = 5;
int g_slow = 0;

// Runs `work` `rounds` times and prints the median; a limit of 0 holds it to none.
double time(const QString &what, double limitMs, int rounds, const std::function<int()> &work)
{
    std::vector<double> ms, cpu;
    int result = 0;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        const double c = BenchDb::threadCpuMs();
        result = work();
        cpu.push_back(BenchDb::threadCpuMs() - c);
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    const double m = BenchDb::median(ms);
    const bool slow = limitMs > 0 && m > limitMs;
    if (slow) ++g_slow;
    std::printf("%-58s %9.1f ms %9.1f ms cpu %7d rows%s\n", qPrintable(what), m, BenchDb::median(cpu), result,
                slow ? "  TOO SLOW" : "");
    std::fflush(stdout);
    return m;
}

QDate date(const char *s) { return QDate::fromString(QString::fromLatin1(s), Qt::ISODate); }

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.path();
    if (argc > 2) g_rounds = std::max(1, std::atoi(argv[2]));
    QString err;
    if (!BenchDb::openChosen(folder, argc, argv, QString::fromLatin1(MainConnection), &err)) {
        std::fprintf(stderr, "%s\n", qPrintable(err));
        return 1;
    }
    frmDM dm(QSqlDatabase::database(QString::fromLatin1(MainConnection)));
    dm.FindDept();
    G.WorkDate = BenchDb::workDate();
    G.LoginName = QStringLiteral("系统管理员");
    if (BenchDb::hasStatistics(dm.db())) std::printf("note: the file carries planner statistics\n");
    // Errors are printed, never waited for.
    Msg::setHandler([](const Msg::Shown &s) {
        std::fprintf(stderr, "message: %s\n", qPrintable(s.text));
        return 0;
    });

    std::printf("%-58s %12s %16s %12s\n", "", "median", "", "");
    // ---- period reports ----
    struct Range {
        const char *what;
        PeriodUnit unit;
        QDate from, to;
        double limit;
    };
    const Range ranges[] = {
        {"day report, 365 days", PeriodUnit::Day, date("2012-12-02"), date("2013-12-01"), 1000},
        {"month report, ten years", PeriodUnit::Month, date("2004-01-01"), date("2013-12-01"), 1000},
        {"year report, ten years", PeriodUnit::Year, date("2004-01-01"), date("2013-12-01"), 1000},
    };
    for (const Range &r : ranges) {
        const QString what = QString::fromUtf8(r.what);
        time(what + QStringLiteral(": grouped, stored"), r.limit, g_rounds, [&] {
            const QVector<ReportRow> rows = computeReport(dm, r.unit, r.from, r.to, {});
            storeReport(dm, rows);
            return int(rows.size());
        });
        time(what + QStringLiteral(": period by period, stored"), 0, std::min(g_rounds, 3), [&] {
            const QVector<ReportRow> rows = computeReportPerPeriod(dm, r.unit, r.from, r.to, {});
            storeReport(dm, rows);
            return int(rows.size());
        });
        ReportFilters f;
        f.warehouse = QString::fromUtf8(BenchDb::Warehouses[0]);
        f.account = QStringLiteral("现金");
        time(what + QStringLiteral(": grouped, warehouse and account"), r.limit, g_rounds, [&] {
            const QVector<ReportRow> rows = computeReport(dm, r.unit, r.from, r.to, f);
            storeReport(dm, rows);
            return int(rows.size());
        });
    }
    // The two methods agree on the bench file too.
    {
        const auto a = computeReport(dm, PeriodUnit::Month, date("2004-01-01"), date("2013-12-01"), {});
        const auto b = computeReportPerPeriod(dm, PeriodUnit::Month, date("2004-01-01"), date("2013-12-01"), {});
        std::printf("month report, grouped and period by period: %s\n", a == b ? "same rows" : "ROWS DIFFER");
        if (a != b) ++g_slow;
    }

    // ---- the money log ----
    time(QStringLiteral("money log: first screen with count and totals"), 200, g_rounds, [&] {
        frmList s;
        s.BitBtn1Click();
        return s.foundCount();
    });
    time(QStringLiteral("money log: one type, first screen and totals"), 200, g_rounds, [&] {
        frmList s;
        FilterRow *type = s.filters()[1];
        type->comboBox()->setCurrentText(QStringLiteral("销售出库录入"));
        type->tick();
        s.BitBtn1Click();
        return s.foundCount();
    });
    time(QStringLiteral("money log: one month, first screen and totals"), 200, g_rounds, [&] {
        frmList s;
        FilterRow *dates = s.filters()[0];
        dates->dateFrom()->setDate(date("2013-09-01"));
        dates->dateTo()->setDate(date("2013-09-30"));
        s.BitBtn1Click();
        return s.foundCount();
    });

    // ---- statistics ----
    for (TradeKind kind : {TradeKind::Purchase, TradeKind::Sales}) {
        QStringList items = statGroupItems(kind);
        items << QStringLiteral("录入人");
        for (const QString &item : items) {
            time(statWords(kind).caption + QStringLiteral(" by ") + item, 500, g_rounds, [&] {
                std::unique_ptr<StatisticsScreen> s;
                if (kind == TradeKind::Purchase) s = std::make_unique<frmBB_CG>();
                else s = std::make_unique<frmBB_XS>();
                s->groupChoice()->setCurrentText(item);
                s->BitBtn1Click();
                return s->rowCount();
            });
        }
    }

    std::printf("%d timing(s) over the limit\n", g_slow);
    // Left open as it is: closing would gather planner statistics into the file.
    return g_slow ? 2 : 0;
}
