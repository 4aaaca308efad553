// Times the stock screens on a copy of the benchmark database (bench/benchdb.h),
// ten years of a shop without planner statistics, whose stock is filled up to
// every one of the 100 000 products in each of the 5 warehouses (500 000 stock
// rows) and one product given about 17 000 movements spread over the ledger's
// years (one ledger row in a hundred):
//
//   - the stock query "商品库存": "查询" to the first screen of rows (limit
//     50 ms), for all rows, one warehouse and a product name; then the same
//     with the count, the sums and the chart that follow it (limit 200 ms);
//   - the movement ledger of that product: its first page, over all
//     warehouses and in one (limit 50 ms);
//   - saving a 99-line transfer, stock tested line by line (limit 50 ms).
//
//   bench_stock [folder] [rounds] [--scale N] [--server postgresql://…]
//
// With "--scale N" the books grow as N times the years would make them: the
// stock rows of 5 × N warehouses, the product's movements N in a hundred
// ledger rows (N = 3: the stock and ledger of thirty years).
//
// The folder keeps the shared benchmark database between runs (a temporary one
// when not given); the copy in folder/stock is made anew at each run. On a
// server the rows are added to the server's database itself: give the
// benchmark a database of its own there.
#include "benchdb.h"

#include "data/connection.h"
#include "data/dm.h"
#include "data/globals.h"
#include "ui/filterrow.h"
#include "ui/resultmodel.h"
#include "stock/frmkc.h"
#include "stock/frmslist.h"
#include "stock/stockdoc.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

int g_rounds = 15;
int g_slow = 0;

void report(const QString &what, std::vector<double> ms, std::vector<double> cpu, double limit, const QString &note)
{
    const double m = BenchDb::median(ms);
    const bool slow = m > limit;
    if (slow) ++g_slow;
    std::printf("%-52s %8.1f ms %8.1f ms cpu  %s%s\n", qPrintable(what), m, BenchDb::median(cpu), qPrintable(note),
                slow ? "  OVER THE LIMIT" : "");
    std::fflush(stdout);
}

void time(const QString &what, double limit, const std::function<QString()> &run)
{
    std::vector<double> ms, cpu;
    QString note;
    for (int r = 0; r < g_rounds; ++r) {
        QElapsedTimer t;
        t.start();
        const double c = BenchDb::threadCpuMs();
        note = run();
        cpu.push_back(BenchDb::threadCpuMs() - c);
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    report(what, ms, cpu, limit, note);
}

// Sets the warehouse filter (empty: none).
void warehouseFilter(frmKC &s, const QString &name)
{
    for (FilterRow *f : s.filters()) {
        if (f->box()->text() != QStringLiteral("仓库名称")) continue;
        if (!name.isEmpty()) f->comboBox()->setCurrentText(name);
        f->box()->setChecked(!name.isEmpty());
    }
}

QString shown(frmKC &s)
{
    return QStringLiteral("%1 rows fetched; %2 %3 %4")
        .arg(s.resultModel()->rowCount())
        .arg(s.countLabel()->text(), s.totalLabel(QStringLiteral("theCount"))->text(),
             s.totalLabel(QStringLiteral("theJE"))->text());
}

void nameFilter(frmKC &s, const QString &text)
{
    for (FilterRow *f : s.filters()) {
        f->box()->setChecked(false);
        if (f->box()->text() != QStringLiteral("商品名称")) continue;
        f->lineEdit()->setText(text);
        f->box()->setChecked(!text.isEmpty());
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchDb::useArguments(argc, argv);
    QTemporaryDir tmp;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.path();
    g_rounds = argc > 2 && argv[2][0] != '-' ? std::max(1, std::atoi(argv[2])) : 15;
    int scale = 1;
    for (int i = 1; i + 1 < argc; ++i)
        if (qstrcmp(argv[i], "--scale") == 0) scale = std::max(1, std::atoi(argv[i + 1]));
    const bool server = !BenchDb::serverArgument(argc, argv).isEmpty();

    QString err;
    if (server) {
        if (!BenchDb::openChosen(folder, argc, argv, QString::fromLatin1(MainConnection), &err)) {
            std::fprintf(stderr, "%s\n", qPrintable(err));
            return 1;
        }
    } else {
        // The shared file, built when missing, then copied: only the copy is filled up.
        if (!BenchDb::openFreshCopy(folder, QStringLiteral("stock"), QString::fromLatin1(MainConnection), &err)) {
            std::fprintf(stderr, "%s\n", qPrintable(err));
            return 1;
        }
    }
    {
        frmDM dm(QSqlDatabase::database(QString::fromLatin1(MainConnection)));
        dm.FindDept();
        G.WorkDate = BenchDb::workDate();
        G.LoginName = QStringLiteral("系统管理员");
        G.ShopName = QStringLiteral("测试商店");
        G.ShopFKC = false;
        if (BenchDb::hasStatistics(dm.db()))
            std::printf("note: this file carries planner statistics; the timings are meant for a file without them\n");

        // Every product in every warehouse; one product's movements on one
        // ledger row in a hundred, over all ten years.
        QElapsedTimer fill;
        fill.start();
        for (int w = 6; w <= 5 * scale; ++w) {
            const QString name = QStringLiteral("%1号库").arg(w);
            if (dm.value(QStringLiteral("select count(*) from SWare where theName=?"), {name}).toInt() == 0)
                dm.mySQL(QStringLiteral("insert into SWare(theName) values(?)"), {name});
        }
        dm.mySQL(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<?) "
                                "insert into UKC(WName,SID,theCount) select W.theName, n.i, (n.i*7)%300 from SWare W, n "
                                "where not exists (select 1 from UKC K where K.WName=W.theName and K.SID=n.i)"),
                 {BenchDb::Products});
        const int ledgerProduct = BenchDb::OthersProduct;
        dm.mySQL(QStringLiteral("update SList set SID=? where ID % 100 >= 37 and ID % 100 < ?"), {ledgerProduct, 37 + scale});
        std::printf("%d stock rows, %d movements of product %d (filled in %.1f s); %d rounds\n",
                    dm.value(QStringLiteral("select count(*) from UKC")).toInt(),
                    dm.value(QStringLiteral("select count(*) from SList where SID=?"), {ledgerProduct}).toInt(),
                    ledgerProduct, fill.elapsed() / 1000.0, g_rounds);

        frmKC kc;
        const QString firstWarehouse = QString::fromUtf8(BenchDb::Warehouses[0]);
        struct Case {
            QString what, name, warehouse;
        };
        const QList<Case> cases{{QStringLiteral("all rows"), QString(), QString()},
                                {QStringLiteral("one warehouse"), QString(), firstWarehouse},
                                {QStringLiteral("product name \"饮料12\""), QStringLiteral("饮料12"), QString()},
                                {QStringLiteral("product name matching none"), QStringLiteral("无此商品"), QString()}};
        for (const bool totals : {false, true}) {
            for (const Case &c : cases) {
                nameFilter(kc, c.name);
                warehouseFilter(kc, c.warehouse);
                time(QStringLiteral("商品库存: %1, %2").arg(c.what, totals ? QStringLiteral("with totals") : QStringLiteral("first page")),
                     totals ? 200 : 50, [&] {
                         kc.BitBtn1Click();
                         if (totals) kc.finishTotals();
                         return shown(kc);
                     });
            }
        }
        warehouseFilter(kc, QString());

        const int movements = dm.value(QStringLiteral("select count(*) from SList where SID=?"), {ledgerProduct}).toInt();
        for (const QString &warehouse : {QString(), firstWarehouse}) {
            time(QStringLiteral("商品流动记录: %1 movements, first page%2")
                     .arg(movements)
                     .arg(warehouse.isEmpty() ? QString() : QStringLiteral(", ") + warehouse),
                 50, [&] {
                     frmSList s;
                     s.setProduct(ledgerProduct, warehouse);
                     s.FormShow();
                     return QStringLiteral("%1 rows").arg(s.model()->rowCount());
                 });
        }

        // Products with enough stock in the first warehouse, 99 for each round.
        const auto stocked = dm.rows(QStringLiteral("select SID from UKC where WName=? and theCount>=5 order by ID limit ?"),
                                     {QString::fromUtf8(BenchDb::Warehouses[0]), 99 * g_rounds});
        int next = 0;
        time(QStringLiteral("transfer of 99 lines saved"), 50, [&] {
            StockDoc d;
            d.kind = StockKind::Transfer;
            d.myDate = G.WorkDate;
            d.issuing = QString::fromUtf8(BenchDb::Warehouses[0]);
            d.warehouse = QString::fromUtf8(BenchDb::Warehouses[1 + next % 4]);
            d.handler = QStringLiteral("张三");
            for (int i = 0; i < 99; ++i) {
                StockLine l;
                l.sid = stocked[next++ % stocked.size()][0].toInt();
                l.code = QStringLiteral("P");
                l.name = QStringLiteral("商品");
                l.price = Money::fromString(QStringLiteral("12.5"));
                l.count = Money::fromString(QStringLiteral("2"));
                d.sides[0] << l;
            }
            StockCheck refused;
            const QString num = saveStockDoc(dm, d, &refused);
            return num.isEmpty() ? QStringLiteral("refused: ") + refused.message : num;
        });
    }
    closeDatabase(QString::fromLatin1(MainConnection));
    return g_slow == 0 ? 0 : 2;
}
