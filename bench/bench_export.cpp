// Times the spreadsheet export of a line query of about a million lines, and
// the memory it takes, on the benchmark books (bench/benchdb.h) with the sales
// lines added up to 1 000 000 (a few of deleted documents among them): "销售出库明细" queried over all
// its years, then
//
//   - straight from the engine: the list's own statement read forward only and
//     each value written to libxlsxwriter as it comes (numbers as numbers,
//     the rest as text), in constant memory, no layout;
//   - the program's "Excel": the same rows through the export of the list screen.
//
// For each: the clock time, the processor time of this thread and the peak
// resident memory of the process while it ran (getrusage's ru_maxrss, its
// high-water mark set back to the current size before each run).
//
//   bench_export [folder] [--server postgresql://…]
//
// On the file the lines are added in a copy, folder/export, kept between
// runs; on a server they are added in the server's database itself, so give
// the benchmark a database of its own there.
#include "benchdb.h"

#include "data/connection.h"
#include "data/dm.h"
#include "data/globals.h"
#include "trade/frmtrade_mx.h"
#include "ui/exportopen.h"
#include "ui/msg.h"
#include "ui/filterrow.h"
#include "ui/resultmodel.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <xlsxwriter.h>

namespace {

const int WantedLines = 1000000;

// Sets the high-water mark of the resident memory back to the current size.
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

double peakMB()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

double currentMB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return -1;
}

struct Measured {
    double ms = 0, cpu = 0;
};

Measured measure(const char *what, const std::function<QString()> &work)
{
    resetPeak();
    const double before = currentMB();
    QElapsedTimer t;
    t.start();
    const double c = BenchDb::threadCpuMs();
    const QString note = work();
    const double cpu = BenchDb::threadCpuMs() - c;
    const double ms = t.nsecsElapsed() / 1e6;
    std::printf("%-40s %9.0f ms %9.0f ms cpu  peak %7.1f MB (%+.1f MB)  %s\n", what, ms, cpu, peakMB(),
                peakMB() - before, qPrintable(note));
    std::fflush(stdout);
    return {ms, cpu};
}

QString fileNote(const QString &path)
{
    return QStringLiteral("%1 MB written").arg(QFileInfo(path).size() / 1048576.0, 0, 'f', 1);
}

// The list's statement straight to the workbook: each value as it comes.
QString straight(QSqlDatabase db, const QString &sql, const QVariantList &binds, const QStringList &fields,
                 const QString &path)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) return q.lastError().text();
    for (int i = 0; i < binds.size(); ++i) q.bindValue(i, binds[i]);
    if (!q.exec()) return q.lastError().text();
    QVector<int> from;
    for (const QString &f : fields) from << q.record().indexOf(f);
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook *wb = workbook_new_opt(file.constData(), &options);
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
    int row = 0;
    for (int c = 0; c < fields.size(); ++c) worksheet_write_string(ws, row, c, fields[c].toUtf8().constData(), nullptr);
    while (q.next()) {
        ++row;
        for (int c = 0; c < from.size(); ++c) {
            const QVariant v = q.value(from[c]);
            if (v.isNull()) continue;
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::Double:
                worksheet_write_number(ws, row, c, v.toDouble(), nullptr);
                break;
            default:
                worksheet_write_string(ws, row, c, v.toString().toUtf8().constData(), nullptr);
            }
        }
    }
    workbook_close(wb);
    return QStringLiteral("%1 rows, ").arg(row) + fileNote(path);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString folder = argc > 1 && qstrcmp(argv[1], "--server") != 0 ? QString::fromLocal8Bit(argv[1]) : tmp.path();
    const bool server = !BenchDb::serverArgument(argc, argv).isEmpty();
    const QString main = QString::fromLatin1(MainConnection);
    QString err;
    if (server) {
        if (!BenchDb::openChosen(folder, argc, argv, main, &err)) {
            std::fprintf(stderr, "%s\n", qPrintable(err));
            return 1;
        }
    } else {
        // The shared file, built when missing; the copy with the added lines is kept in folder/export.
        const QString work = folder + QStringLiteral("/export");
        const QString copy = databaseFile(work + QLatin1Char('/'));
        if (!QFileInfo::exists(copy)) {
            const QString shared = QStringLiteral("bench-shared");
            if (!BenchDb::open(folder, shared, &err)) {
                std::fprintf(stderr, "%s\n", qPrintable(err));
                return 1;
            }
            QSqlDatabase::database(shared, false).close();
            QSqlDatabase::removeDatabase(shared);
            QDir().mkpath(work + QStringLiteral("/Data"));
            if (!QFile::copy(BenchDb::file(folder), copy)) {
                std::fprintf(stderr, "cannot copy the benchmark database to %s\n", qPrintable(copy));
                return 1;
            }
        }
        if (!openDatabase(copy, main, &err)) {
            std::fprintf(stderr, "%s\n", qPrintable(err));
            return 1;
        }
    }
    // Questions (open the export's folder?) are answered no and printed, never waited for.
    Msg::setHandler([](const Msg::Shown &s) {
        std::fprintf(stderr, "message: %s\n", qPrintable(s.text));
        return 0;
    });
    G.WorkDate = QString::fromLatin1(BenchDb::WorkDate);
    G.LoginName = QStringLiteral("系统管理员");
    G.ShopName = QStringLiteral("测试商店");
    G.AppPath = tmp.path() + QLatin1Char('/');
    {
        frmDM dm(QSqlDatabase::database(main));
        dm.FindDept();
        if (!server && BenchDb::hasStatistics(dm.db()))
            std::printf("note: this file carries planner statistics; the timings are meant for a file without them\n");
        // Sales lines copied onto the same documents up to a million.
        const int lines = dm.value(QStringLiteral("select count(*) from UXS_List")).toInt();
        if (lines < WantedLines) {
            QElapsedTimer fill;
            fill.start();
            dm.mySQL(QStringLiteral("insert into UXS_List(theNum,theBH,SID,thePrice,theCount,theSum,Remark,theZK,theJJ) "
                                    "select theNum,theBH,SID,thePrice,theCount,theSum,Remark,theZK,theJJ from UXS_List "
                                    "order by ID limit ?"),
                     {WantedLines - lines});
            std::printf("%d sales lines added in %.1f s\n", WantedLines - lines, fill.elapsed() / 1000.0);
        }

        frmXS_MX s;
        for (FilterRow *f : s.filters()) f->box()->setChecked(false);
        QElapsedTimer t;
        t.start();
        s.BitBtn1Click();
        std::printf("%s: %d lines found, first page in %.0f ms\n", qPrintable(s.windowTitle()), s.foundCount(),
                    t.nsecsElapsed() / 1e6);

        QVariantList binds;
        const QString sql = s.exportStatement(&binds);
        QStringList fields;
        for (const ListColumn &c : s.resultModel()->columns())
            if (c.exported) fields << c.field;
        const QString raw = tmp.path() + QStringLiteral("/straight.xlsx");
        const Measured engine = measure("straight from the engine", [&] { return straight(dm.db(), sql, binds, fields, raw); });
        QFile::remove(raw);

        ExportOpen::setOpener([](const QString &) { return true; });
        const Measured program = measure("the list's \"Excel\"", [&] {
            s.BitBtn3Click();
            const QString note = s.lastExportFile().isEmpty() ? QStringLiteral("failed") : fileNote(s.lastExportFile());
            QFile::remove(s.lastExportFile());
            return QStringLiteral("%1 rows held by the grid, ").arg(s.rowCount()) + note;
        });
        // On a machine shared with other work the processor time says more.
        std::printf("the export takes %.2f times the straight writing (%.2f times its processor time)\n",
                    program.ms / engine.ms, program.cpu / engine.cpu);
    }
    // Closed without the program's closing statistics: the copy is kept for
    // the next run, and the timings are meant for books without them.
    QSqlDatabase::database(main, false).close();
    QSqlDatabase::removeDatabase(main);
    return 0;
}
