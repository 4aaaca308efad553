// Times the stock count on a copy of the benchmark database (bench/benchdb.h)
// with a warehouse of its own holding 20 000 of its products:
//
//   - the count screen's sheet of that warehouse, from "生成盘点表" to the
//     rows in the grid (limit 300 ms);
//   - a scan: a code typed into the scan box and Enter, the product found
//     on the sheet and its count raised (limit 20 ms); and a scan of a
//     product not on the sheet, found in the books and added (limit 20 ms);
//   - posting a count of the 20 000 lines, a tenth of them differing, with
//     every stock read again inside the transaction (limit 2 000 ms); and
//     saving it unposted, and deleting a posted one.
//
//   bench_stockcount [folder] [rounds] [--years 30] [--server postgresql://…]
//
// The folder keeps the shared benchmark database between runs (a temporary one
// when not given); the copy in folder/stockcount is made anew at each run. On
// a server the rows are added to the server's database itself.
#include "benchdb.h"

#include "data/connection.h"
#include "data/dm.h"
#include "data/globals.h"
#include "stock/countsheetmodel.h"
#include "stock/frmpd_in.h"
#include "stock/stockcount.h"
#include "ui/picklist.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

int g_rounds = 7;
int g_slow = 0;
const QString CountWarehouse = QStringLiteral("盘点库");
constexpr int SheetProducts = 20000;

void report(const QString &what, std::vector<double> ms, std::vector<double> cpu, double limit, const QString &note)
{
    const double m = BenchDb::median(ms);
    const bool slow = m > limit;
    if (slow) ++g_slow;
    std::printf("%-52s %8.1f ms %8.1f ms cpu  %s%s\n", qPrintable(what), m, BenchDb::median(cpu), qPrintable(note),
                slow ? "  OVER THE LIMIT" : "");
    std::fflush(stdout);
}

void time(const QString &what, double limit, int rounds, const std::function<QString()> &run,
          const std::function<void()> &before = {})
{
    std::vector<double> ms, cpu;
    QString note;
    for (int r = 0; r < rounds; ++r) {
        if (before) before();
        QElapsedTimer t;
        t.start();
        const double c = BenchDb::threadCpuMs();
        note = run();
        cpu.push_back(BenchDb::threadCpuMs() - c);
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    report(what, ms, cpu, limit, note);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchDb::useArguments(argc, argv);
    QTemporaryDir tmp;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.path();
    g_rounds = argc > 2 && argv[2][0] != '-' ? std::max(1, std::atoi(argv[2])) : 7;
    const bool server = !BenchDb::serverArgument(argc, argv).isEmpty();

    QString err;
    const bool opened = server ? BenchDb::openChosen(folder, argc, argv, QString::fromLatin1(MainConnection), &err)
                               : BenchDb::openFreshCopy(folder, QStringLiteral("stockcount"),
                                                        QString::fromLatin1(MainConnection), &err);
    if (!opened) {
        std::fprintf(stderr, "%s\n", qPrintable(err));
        return 1;
    }
    {
        frmDM dm(QSqlDatabase::database(QString::fromLatin1(MainConnection)));
        dm.FindDept();
        G.WorkDate = BenchDb::workDate();
        G.LoginName = QStringLiteral("系统管理员");
        G.UserCK = CountWarehouse;
        G.ShopFKC = true;
        if (BenchDb::hasStatistics(dm.db()))
            std::printf("note: these books carry planner statistics; the timings are meant for books without them\n");

        // The counted warehouse: every fifth product of the books, 20 000 of them.
        if (dm.value(QStringLiteral("select count(*) from SWare where theName=?"), {CountWarehouse}).toInt() == 0)
            dm.mySQL(QStringLiteral("insert into SWare(theName,Remark,theState) values(?,'','启用')"), {CountWarehouse});
        dm.mySQL(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<?) "
                                "insert into UKC(WName,SID,theCount) select ?, n.i*5, (n.i*7)%300 from n "
                                "where not exists (select 1 from UKC K where K.WName=? and K.SID=n.i*5)"),
                 {SheetProducts, CountWarehouse, CountWarehouse});
        if (dm.value(QStringLiteral("select count(*) from SStaff")).toInt() == 0)
            dm.mySQL(QStringLiteral("insert into SStaff(theName,Remark,theState) values('张三','','启用')"));
        G.UserJSR = dm.value(QStringLiteral("select theName from SStaff order by ID")).toString();
        std::printf("%d stock rows in %s; %d rounds\n",
                    dm.value(QStringLiteral("select count(*) from UKC where WName=?"), {CountWarehouse}).toInt(),
                    qPrintable(CountWarehouse), g_rounds);

        // The screen: the sheet made from the warehouse picked.
        {
            frmPD_In screen;
            screen.show();
            QApplication::processEvents();
            time(QStringLiteral("盘点单: 生成盘点表 of %1").arg(CountWarehouse), 300, g_rounds,
                 [&] {
                     screen.sheet()->clear();
                     screen.ButtonSheetClick();
                     QApplication::processEvents();
                     return QStringLiteral("%1 lines").arg(screen.sheet()->rowCount());
                 },
                 [&] {
                     // Each round starts from an empty sheet of the warehouse.
                     screen.sheet()->clear();
                     setPick(screen.findChild<QComboBox *>(QStringLiteral("DBLookupComboBox1")), CountWarehouse);
                     screen.findChild<QComboBox *>(QStringLiteral("DBLookupComboBox1"))->setEnabled(true);
                 });

            // Scans of codes spread over the sheet.
            QStringList codes;
            for (int i = 0; i < 200; ++i) codes << screen.sheet()->line((i * 97) % screen.sheet()->rowCount()).code;
            int next = 0;
            time(QStringLiteral("盘点单: a scan of a code on the sheet"), 20, 200, [&] {
                screen.scanBox()->setText(codes[next++ % codes.size()]);
                screen.scanned();
                QApplication::processEvents();
                return QStringLiteral("row %1").arg(screen.grid()->currentIndex().row());
            });
            // Products of the books not on the sheet (codes ending in 1: not multiples of 5).
            QStringList others;
            for (const QVariantList &r : dm.rows(QStringLiteral("select theNum from SShop where ID % 5 = 1 and ID < 10000 "
                                                                "order by ID limit 50")))
                others << r[0].toString();
            next = 0;
            time(QStringLiteral("盘点单: a scan of a product not on the sheet"), 20, int(others.size()), [&] {
                screen.scanBox()->setText(others[next++ % others.size()]);
                screen.scanned();
                QApplication::processEvents();
                return QStringLiteral("%1 lines").arg(screen.sheet()->rowCount());
            });
            screen.sheet()->clear();
        }

        // Posting: 20 000 lines, one in ten counted one short, the rest as the book says.
        const QVector<CountLine> sheet = countSheet(dm, CountWarehouse);
        auto counted = [&](int round) {
            CountDoc doc;
            doc.myDate = G.WorkDate;
            doc.warehouse = CountWarehouse;
            doc.handler = G.UserJSR;
            doc.lines = sheet;
            for (int i = 0; i < doc.lines.size(); ++i) {
                CountLine &l = doc.lines[i];
                const Money one = Money::fromUnits(Money::Scale);
                // Found one short, or one more where the book holds none.
                l.counted = (i + round) % 10 != 0 ? l.book : l.book >= one ? l.book - one : l.book + one;
            }
            return doc;
        };
        int round = 0;
        QStringList posted;
        time(QStringLiteral("盘点单: saved unposted, %1 lines").arg(sheet.size()), 2000, 3, [&] {
            CountRefusal refused;
            const QString num = saveCount(dm, counted(++round), &refused);
            return num.isEmpty() ? refused.message : num;
        });
        time(QStringLiteral("盘点单: posted, %1 lines").arg(sheet.size()), 2000, 3, [&] {
            CountRefusal refused;
            const CountPosting p = postCount(dm, counted(++round), &refused);
            posted << p.num;
            return p.num.isEmpty() ? refused.message
                                   : QStringLiteral("%1: %2 gains, %3 losses").arg(p.num).arg(p.gains).arg(p.losses);
        });
        time(QStringLiteral("盘点单: a posted count deleted"), 2000, int(posted.size()), [&] {
            const QString num = posted.takeLast();
            const DeleteResult r = deleteCount(dm, num);
            return QStringLiteral("%1 %2").arg(num, r.outcome == DeleteOutcome::Deleted ? QStringLiteral("deleted") : r.message);
        });
    }
    closeDatabase(QString::fromLatin1(MainConnection));
    std::printf("%s\n", g_slow ? "some timings are over their limits" : "all timings within their limits");
    return g_slow ? 2 : 0;
}
