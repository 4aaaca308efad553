// The spreadsheet export: what the written workbook holds when read back, and
// how the "Excel" button's work reports a file that cannot be made or opened.
#include "data/globals.h"
#include "ui/exportopen.h"
#include "export/xlsxexport.h"
#include "ui/msg.h"
#include "xlsxread.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QStandardItemModel *tableModel(const QList<QStringList> &rows, QObject *parent)
{
    // The column count comes from the first row's length, so an empty list gives a model with no
    // columns. Each string becomes one cell, so every row should match the first row's length.
    auto *m = new QStandardItemModel(0, rows.isEmpty() ? 0 : int(rows.first().size()), parent);
    for (const QStringList &r : rows) {
        QList<QStandardItem *> items;
        for (const QString &s : r) items << new QStandardItem(s);
        m->appendRow(items);
    }
    return m;
}

// Builds one column entry for a layout. `column` is the model's column index; the sheet column is
// one further right because the serial column takes A. The tests read `asText` as a text cell and
// `number` as a numeric cell.
ExportColumn col(const QString &header, int column, bool asText = false, bool number = false)
{
    ExportColumn c;
    c.header = header;
    c.column = column;
    c.asText = asText;
    c.number = number;
    return c;
}

// A purchase-list-like layout: date (text), number, code (text), phone, amount,
// paid, remark; totals under the two amounts.
ExportLayout docLayout()
{
    ExportLayout l;
    l.shopName = QStringLiteral("测试商店");
    l.titleWord = QStringLiteral("采购入库表");
    // Seven model columns plus the serial column give sheet columns A to H. The date and code
    // columns are text, and the two amounts are numbers.
    l.columns = {col(QStringLiteral("采购日期"), 0, true), col(QStringLiteral("单号"), 1),
                 col(QStringLiteral("商品编码"), 2, true), col(QStringLiteral("联系电话"), 3),
                 col(QStringLiteral("合计金额"), 4, false, true), col(QStringLiteral("付款金额"), 5, false, true),
                 col(QStringLiteral("备注"), 6)};
    // The widths go to sheet columns A, B, C and D in order. A zero hides the column, so D (the
    // first model column) is hidden, and every later column gets `restWidth`.
    l.widths = {4, 10, 12, 0};
    l.restWidth = 8;
    l.totals = true;
    // The keys are sheet column indexes counted from zero, so 5 is F and 6 is G. The amounts come
    // from model columns 4 and 5, shifted one right by the serial column. An empty string leaves
    // that total cell blank.
    l.totalCells = {{5, QStringLiteral("13.1")}, {6, QString()}};
    return l;
}

QList<QStringList> docRows()
{
    // The first row checks that leading zeros survive ("000123" in a text column, "0571888" in a
    // plain column) and that an empty paid amount stays blank. The second row checks that a plain
    // "42" becomes a number.
    return {
        {"2012-11-16", "CG121116-0001", "000123", "0571888", "12.5", "", "首单"},
        {"2012-11-17", "CG121117-0001", "A-7", "42", "0.6", "3", ""},
    };
}

} // namespace

class TestXlsxExport : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void writesTitleHeaderRecordsAndTotals();
    void keepsTextAndConvertsOnlyPlainNumbers();
    void bordersAndBodyFontCoverHeaderToLastRow();
    void pageSetup_data();
    void pageSetup();
    void emptyResultBorderEnd_data();
    void emptyResultBorderEnd();
    void blockBetweenTitleAndHeader();
    void blockCellsInAnyOrder();
    void longListReportsProgressAndEndsWithTotals();
    void fileNamesNeverCollide();

    void opensWrittenFileInExportFolder();
    void tellsOnceThatNothingOpensWorkbooks();
    void reportsFileThatCannotBeWritten();

private:
    QString writeFile(const ExportLayout &l, const QList<QStringList> &rows);
    // One temporary directory serves every test in this object. `init` points `G.AppPath` at it,
    // so exports land in its Export folder.
    QTemporaryDir m_dir;
    QStringList m_shown;
    QList<Msg::Shown> m_shownFull;
    // This is the reply the message handler gives to questions. Other kinds of message always get
    // 0, and the tests treat 1 as Yes.
    int m_answer = 0;
};

void TestXlsxExport::init()
{
    m_shown.clear();
    m_answer = 0;
    m_shownFull.clear();
    // The handler records every message, as text and in full. It answers questions with
    // `m_answer`, so a test sets `m_answer` before the call that asks.
    Msg::setHandler([this](const Msg::Shown &s) {
        m_shown << s.text;
        m_shownFull << s;
        return s.kind == Msg::Kind::Question ? m_answer : 0;
    });
    // Exports under `G.AppPath` go to the "Export" folder inside the temporary directory, never
    // into a real application folder.
    G.AppPath = m_dir.path() + QLatin1Char('/');
    G.ShopName = QStringLiteral("测试商店");
}

void TestXlsxExport::cleanup()
{
    // The opener lambdas that tests install capture locals by reference. Clearing all three hooks
    // here stops a later test from calling into a finished test's stack.
    Msg::setHandler(nullptr);
    ExportOpen::setOpener(nullptr);
    ExportOpen::setFolderOpener(nullptr);
}

// Writes the layout over a model built from `rows` and returns the path, or an empty string after
// logging the error. The model is only needed during the write, so it is deleted straight away.
QString TestXlsxExport::writeFile(const ExportLayout &l, const QList<QStringList> &rows)
{
    QStandardItemModel *m = tableModel(rows, this);
    const QString path = XlsxExport::fileName(m_dir.path(), l.titleWord, QDateTime::currentDateTime());
    QString err;
    const bool ok = XlsxExport::write(path, l, m, &err);
    delete m;
    if (!ok) qWarning() << err;
    return ok ? path : QString();
}

void TestXlsxExport::writesTitleHeaderRecordsAndTotals()
{
    const QString path = writeFile(docLayout(), docRows());
    QVERIFY(!path.isEmpty());
    XlsxRead x;
    QVERIFY2(x.load(path), qPrintable(x.error()));

    // Title: shop name + title word over A1 to the last column (A + 7 = H).
    QCOMPARE(x.text("A1"), QStringLiteral("测试商店采购入库表"));
    // The title merges across every sheet column: the serial column plus seven columns gives
    // A1:H1.
    QCOMPARE(x.merged(), QStringList{QStringLiteral("A1:H1")});
    QCOMPARE(x.fontName("A1"), QStringLiteral("宋体"));
    QCOMPARE(x.fontSize("A1"), 16.0);
    QVERIFY(x.bold("A1"));
    QCOMPARE(x.hAlign("A1"), QStringLiteral("center"));
    QCOMPARE(x.vAlign("A1"), QStringLiteral("center"));
    QCOMPARE(x.title(), QStringLiteral("测试商店采购入库表"));

    // Header row: "序号" then the captions, bold and centred.
    const QStringList header{"序号", "采购日期", "单号", "商品编码", "联系电话", "合计金额", "付款金额", "备注"};
    for (int i = 0; i < header.size(); ++i) {
        // Header cells run from A2 onward; with eight captions, i goes from 0 to 7 and gives A2 to
        // H2.
        const QString ref = QChar('A' + i) + QStringLiteral("2");
        QCOMPARE(x.text(ref), header[i]);
        QVERIFY(x.bold(ref));
        QCOMPARE(x.hAlign(ref), QStringLiteral("center"));
    }

    // Records with running numbers from row 3, centred.
    QCOMPARE(x.value("A3").toInt(), 1);
    QCOMPARE(x.type("A3"), QStringLiteral("n"));
    QCOMPARE(x.value("A4").toInt(), 2);
    QCOMPARE(x.hAlign("A4"), QStringLiteral("center"));
    QCOMPARE(x.text("C3"), QStringLiteral("CG121116-0001"));
    QCOMPARE(x.text("H3"), QStringLiteral("首单"));
    QVERIFY(!x.bold("C3"));

    // Totals row right after the last record.
    QCOMPARE(x.text("A5"), QStringLiteral("合计"));
    QCOMPARE(x.hAlign("A5"), QStringLiteral("center"));
    QCOMPARE(x.type("F5"), QStringLiteral("n"));
    QCOMPARE(x.value("F5").toDouble(), 13.1);
    // Total cell G comes from an empty `totalCells` string, so no cell type is written.
    QCOMPARE(x.type("G5"), QString());   // an empty sum stays empty
    QCOMPARE(x.maxRow(), 5);

    // Widths: A, B, C as given, D hidden by width 0, the rest 8.
    QVERIFY(qAbs(x.width("A") - 4) < 1);
    QVERIFY(qAbs(x.width("B") - 10) < 1);
    QVERIFY(qAbs(x.width("C") - 12) < 1);
    QVERIFY(x.hidden("D"));
    QVERIFY(qAbs(x.width("G") - 8) < 1);
    QVERIFY(!x.hidden("G"));
}

void TestXlsxExport::keepsTextAndConvertsOnlyPlainNumbers()
{
    const QString path = writeFile(docLayout(), docRows());
    XlsxRead x;
    QVERIFY2(x.load(path), qPrintable(x.error()));

    // Text columns keep what was shown, as text cells.
    QCOMPARE(x.type("D3"), QStringLiteral("s"));
    QCOMPARE(x.text("D3"), QStringLiteral("000123"));
    QCOMPARE(x.numberFormat("D3"), QStringLiteral("@"));
    QCOMPARE(x.type("B3"), QStringLiteral("s"));
    QCOMPARE(x.text("B3"), QStringLiteral("2012-11-16"));

    // Number columns are numbers; an empty amount stays empty.
    QCOMPARE(x.type("F3"), QStringLiteral("n"));
    QCOMPARE(x.value("F3").toDouble(), 12.5);
    QCOMPARE(x.value("F4").toDouble(), 0.6);
    QCOMPARE(x.type("G3"), QString());
    QCOMPARE(x.value("G4").toDouble(), 3.0);

    // Other columns: a plain number becomes a number, a leading zero keeps the text.
    QCOMPARE(x.type("E3"), QStringLiteral("s"));
    QCOMPARE(x.text("E3"), QStringLiteral("0571888"));
    QCOMPARE(x.type("E4"), QStringLiteral("n"));
    QCOMPARE(x.value("E4").toInt(), 42);
}

void TestXlsxExport::bordersAndBodyFontCoverHeaderToLastRow()
{
    const QString path = writeFile(docLayout(), docRows());
    XlsxRead x;
    QVERIFY2(x.load(path), qPrintable(x.error()));

    // Every cell from A2 to H5 (the totals row), filled or empty.
    for (int row = 2; row <= 5; ++row)
        for (char c = 'A'; c <= 'H'; ++c) {
            const QString ref = QChar(c) + QString::number(row);
            QVERIFY2(x.has(ref), qPrintable(ref));
            QCOMPARE(x.border(ref), QStringLiteral("thin"));
            QCOMPARE(x.fontSize(ref), 9.0);
        }
    // The title row and anything past the totals row or past column H have no border. Either the
    // cell is absent or its border is empty.
    QCOMPARE(x.border("A1"), QString());
    QVERIFY(!x.has("A6") || x.border("A6").isEmpty());
    QVERIFY(!x.has("I3") || x.border("I3").isEmpty());
}

void TestXlsxExport::pageSetup_data()
{
    QTest::addColumn<bool>("portrait");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("orientation");
    QTest::addColumn<QString>("footer");
    // The footer joins the product name with the spreadsheet codes &N (page count) and &P (current
    // page).
    QTest::newRow("landscape") << false << QStringLiteral("Tavrel进销存") << QStringLiteral("landscape")
                               << QStringLiteral("Tavrel进销存 共&N页，第&P页");
    // An empty orientation means portrait. The check below then accepts any orientation except
    // landscape, because portrait may be written out or left as the default.
    QTest::newRow("portrait, own product name") << true << QStringLiteral("Tavrel进销存软件") << QString()
                                                << QStringLiteral("Tavrel进销存软件 共&N页，第&P页");
}

void TestXlsxExport::pageSetup()
{
    QFETCH(bool, portrait);
    QFETCH(QString, product);
    QFETCH(QString, orientation);
    QFETCH(QString, footer);

    ExportLayout l = docLayout();
    l.portrait = portrait;
    l.footerProduct = product;
    XlsxRead x;
    QVERIFY2(x.load(writeFile(l, docRows())), qPrintable(x.error()));
    // An empty expected orientation accepts anything but landscape.
    if (orientation.isEmpty()) QVERIFY(x.orientation() != QStringLiteral("landscape"));
    else QCOMPARE(x.orientation(), orientation);
    QCOMPARE(x.footerCentre(), footer);
}

void TestXlsxExport::emptyResultBorderEnd_data()
{
    QTest::addColumn<bool>("totals");
    QTest::addColumn<int>("lastRow");
    // With no records the header in row 2 is the last row; a totals row adds row 3. Either way the
    // border reaches column H of that last row.
    QTest::newRow("no totals row") << false << 2;
    QTest::newRow("totals row") << true << 3;
}

void TestXlsxExport::emptyResultBorderEnd()
{
    QFETCH(bool, totals);
    QFETCH(int, lastRow);

    ExportLayout l = docLayout();
    l.totals = totals;
    // Both total cells are empty here, so the totals row of an empty result has no numeric F3.
    l.totalCells = {{5, QString()}, {6, QString()}};
    XlsxRead x;
    QVERIFY2(x.load(writeFile(l, {})), qPrintable(x.error()));
    QCOMPARE(x.text("A2"), QStringLiteral("序号"));
    QCOMPARE(x.maxRow(), lastRow);
    QCOMPARE(x.border(QStringLiteral("H%1").arg(lastRow)), QStringLiteral("thin"));
    if (totals) {
        QCOMPARE(x.text("A3"), QStringLiteral("合计"));
        QCOMPARE(x.type("F3"), QString());
    }
}

void TestXlsxExport::blockBetweenTitleAndHeader()
{
    // The stock movement sheet: a product block in rows 2 to 4, header in row 5.
    ExportLayout l;
    l.shopName = QStringLiteral("测试商店");
    l.titleWord = QStringLiteral("商品流动表");
    l.columns = {col(QStringLiteral("营业日期"), 0), col(QStringLiteral("入库数量"), 1, false, true)};
    // With `serialCentred` false, neither the serial header nor the running numbers are centred.
    l.serialCentred = false;
    l.footerProduct = QStringLiteral("Tavrel进销存软件");
    // A three-row block fills sheet rows 2 to 4 between the title and the header, which moves the
    // header to row 5 and the first record to row 6.
    l.blockRows = 3;
    // The first value is the block row and the second the column, both from zero. The fourth value
    // is the last merged column: 1 gives A2:B2, and -1 gives no merge for C2. A true fifth value
    // makes C2 a text cell.
    l.block = {{0, 0, QStringLiteral("商品编码"), 1, false}, {0, 2, QStringLiteral("000123"), -1, true},
               {2, 0, QStringLiteral("备注"), 1, false}};
    XlsxRead x;
    QVERIFY2(x.load(writeFile(l, {{"2012-11-16", "5"}})), qPrintable(x.error()));

    QVERIFY(x.merged().contains(QStringLiteral("A1:C1")));
    QVERIFY(x.merged().contains(QStringLiteral("A2:B2")));
    QVERIFY(x.merged().contains(QStringLiteral("A4:B4")));
    QCOMPARE(x.text("A2"), QStringLiteral("商品编码"));
    QCOMPARE(x.type("C2"), QStringLiteral("s"));
    QCOMPARE(x.text("C2"), QStringLiteral("000123"));
    QVERIFY(!x.bold("A2"));
    // C3 is in no block entry yet still gets a border, like every cell of the block.
    QCOMPARE(x.border("C3"), QStringLiteral("thin"));   // blank block cells are bordered too

    QCOMPARE(x.text("A5"), QStringLiteral("序号"));
    QVERIFY(x.bold("A5"));
    QVERIFY(x.hAlign("A5") != QStringLiteral("center"));
    QCOMPARE(x.value("A6").toInt(), 1);
    QVERIFY(x.hAlign("A6") != QStringLiteral("center"));
    // The model's second column lands in C, after the serial column in A and the date in B.
    QCOMPARE(x.value("C6").toDouble(), 5.0);
    QCOMPARE(x.maxRow(), 6);
}

void TestXlsxExport::blockCellsInAnyOrder()
{
    // The sheet is written row after row; cells of the block given out of
    // row order still land where they belong.
    ExportLayout l;
    l.shopName = QStringLiteral("测试商店");
    l.titleWord = QStringLiteral("商品流动表");
    l.columns = {col(QStringLiteral("营业日期"), 0), col(QStringLiteral("入库数量"), 1, false, true),
                 col(QStringLiteral("单价"), 2, false, true), col(QStringLiteral("库存数量"), 3, false, true)};
    l.blockRows = 3;
    // The entries are given out of row order, rows 2, 2, 0, 1, 0. Each still lands in its own row,
    // and {2, 2, ..., 4} merges C4:E4.
    l.block = {{2, 0, QStringLiteral("备注"), 1, false}, {2, 2, QStringLiteral("常备"), 4, false},
               {0, 2, QStringLiteral("000123"), -1, true}, {1, 0, QStringLiteral("规格"), 1, false},
               {0, 0, QStringLiteral("商品编码"), 1, false}};
    XlsxRead x;
    QVERIFY2(x.load(writeFile(l, {{"2012-11-16", "5", "2.5", "7"}})), qPrintable(x.error()));
    QCOMPARE(x.text("A2"), QStringLiteral("商品编码"));
    QCOMPARE(x.text("C2"), QStringLiteral("000123"));
    QCOMPARE(x.text("A3"), QStringLiteral("规格"));
    QCOMPARE(x.text("A4"), QStringLiteral("备注"));
    QCOMPARE(x.text("C4"), QStringLiteral("常备"));
    for (const char *m : {"A1:E1", "A2:B2", "A3:B3", "A4:B4", "C4:E4"})
        QVERIFY2(x.merged().contains(QLatin1String(m)), m);
    QCOMPARE(x.text("A5"), QStringLiteral("序号"));
    QCOMPARE(x.value("E6").toDouble(), 7.0);
}

void TestXlsxExport::longListReportsProgressAndEndsWithTotals()
{
    // With 1234 records in rows 3 to 1236, the totals row is 1237. This also exercises the
    // progress callback over many steps.
    const int records = 1234;
    QList<QStringList> rows;
    for (int i = 1; i <= records; ++i)
        rows << QStringList{QStringLiteral("2012-11-16"), QStringLiteral("CG%1").arg(i), QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')),
                            QString(), QString::number(i), QStringLiteral("0.5"), QString()};
    QStandardItemModel *m = tableModel(rows, this);
    const QString path = XlsxExport::fileName(m_dir.path(), QStringLiteral("长表"), QDateTime::currentDateTime());
    QList<QPair<int, int>> heard;
    // No error string is wanted here. The callback collects each (done, total) pair reported
    // during the write.
    QVERIFY(XlsxExport::write(path, docLayout(), m, nullptr, [&heard](int done, int total) { heard << qMakePair(done, total); }));
    delete m;

    // Now and then while the rows are written, and once at the end.
    QVERIFY(heard.size() >= 3);
    QCOMPARE(heard.first(), qMakePair(0, records));
    QCOMPARE(heard.last(), qMakePair(records, records));
    // Each report must show more rows done than the one before; a repeated count fails the check.
    for (int i = 1; i < heard.size(); ++i) QVERIFY(heard[i].first > heard[i - 1].first);

    XlsxRead x;
    QVERIFY2(x.load(path), qPrintable(x.error()));
    QCOMPARE(x.text("A1"), QStringLiteral("测试商店采购入库表"));
    QCOMPARE(x.value("A3").toInt(), 1);
    QCOMPARE(x.text("D3"), QStringLiteral("000001"));
    const QString last = QString::number(records + 2);
    QCOMPARE(x.value("A" + last).toInt(), records);
    QCOMPARE(x.text("C" + last), QStringLiteral("CG%1").arg(records));
    QCOMPARE(x.text("D" + last), QStringLiteral("001234"));
    QCOMPARE(x.value("F" + last).toInt(), records);
    const QString total = QString::number(records + 3);
    QCOMPARE(x.text("A" + total), QStringLiteral("合计"));
    // F holds 1 to 1234 in the records, yet its total reads 13.1. The totals row takes its values
    // from `totalCells` and does not add the column up.
    QCOMPARE(x.value("F" + total).toDouble(), 13.1);
    QCOMPARE(x.border("H" + total), QStringLiteral("thin"));
    QCOMPARE(x.maxRow(), records + 3);
}

void TestXlsxExport::fileNamesNeverCollide()
{
    // The name is the title word, then date and time in yyyyMMdd_hhmmss form, then ".xlsx".
    const QDateTime when(QDate(2012, 11, 16), QTime(9, 30, 12));
    const QString a = XlsxExport::fileName(m_dir.path(), QStringLiteral("付款表"), when);
    QCOMPARE(QFileInfo(a).fileName(), QStringLiteral("付款表_20121116_093012.xlsx"));
    QFile f(a);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    // Once the first name exists on disk, the same title and time give "_2" before the extension
    // instead of overwriting it.
    const QString b = XlsxExport::fileName(m_dir.path(), QStringLiteral("付款表"), when);
    QVERIFY(b != a);
    QCOMPARE(QFileInfo(b).fileName(), QStringLiteral("付款表_20121116_093012_2.xlsx"));
    // A "/" in the title word is replaced by "_" so the title cannot make a subfolder.
    QCOMPARE(QFileInfo(XlsxExport::fileName(m_dir.path(), QStringLiteral("a/b"), when)).fileName(),
             QStringLiteral("a_b_20121116_093012.xlsx"));
    QFile::remove(a);
}

void TestXlsxExport::opensWrittenFileInExportFolder()
{
    QString opened, folder;
    // These stubs record what would be opened and report success, so no real program or file
    // browser starts.
    ExportOpen::setOpener([&opened](const QString &p) { opened = p; return true; });
    ExportOpen::setFolderOpener([&folder](const QString &d) { folder = d; return true; });
    QStandardItemModel *m = tableModel(docRows(), this);
    const QString path = ExportOpen::run(nullptr, docLayout(), m);

    QVERIFY(!path.isEmpty());
    QCOMPARE(opened, path);
    // The workbook goes into the "Export" folder under `G.AppPath`, and its name starts with the
    // title word.
    QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(G.AppPath + QStringLiteral("Export")).absoluteFilePath());
    QVERIFY(QFileInfo(path).fileName().startsWith(QStringLiteral("采购入库表_")));
    // The clerk is told the whole path; the folder opens only when asked.
    QCOMPARE(m_shown, QStringList{ExportOpen::writtenText(path) + "\n\n" + ExportOpen::openFolderText()});
    QVERIFY(m_shownFull.last().defaultNo);
    QVERIFY(path.startsWith(QLatin1Char('/')));
    QVERIFY(m_shown.first().contains(path));
    QVERIFY(folder.isEmpty());
    XlsxRead x;
    QVERIFY2(x.load(path), qPrintable(x.error()));
    QCOMPARE(x.text("D3"), QStringLiteral("000123"));

    // Yes opens the workbook's folder.
    m_answer = 1;
    const QString second = ExportOpen::run(nullptr, docLayout(), m);
    delete m;
    QVERIFY(!second.isEmpty());
    QCOMPARE(folder, QFileInfo(second).absolutePath());
}

void TestXlsxExport::tellsOnceThatNothingOpensWorkbooks()
{
    // The notice that no program opens workbooks is shown only once and that state outlives a
    // single call, so it is reset before this test relies on seeing it.
    ExportOpen::resetNoProgramNotice();
    QStringList tried;
    // Both openers report failure, so the workbook exists but cannot be shown.
    ExportOpen::setOpener([&tried](const QString &p) { tried << p; return false; });
    QString folder;
    ExportOpen::setFolderOpener([&folder](const QString &d) { folder = d; return false; });
    QStandardItemModel *m = tableModel(docRows(), this);
    m_answer = 1;
    const QString path = ExportOpen::run(nullptr, docLayout(), m);

    // The workbook is there all the same: its path is the result, the clerk is
    // told where it is and that nothing here opens it, Yes preselected.
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(tried, QStringList{path});
    QCOMPARE(m_shown.value(0), ExportOpen::writtenText(path) + "\n\n" + ExportOpen::noProgramText() + "\n\n"
                                   + ExportOpen::openFolderText());
    // When the workbook cannot be opened, Yes is preselected, so opening the folder becomes the
    // default.
    QVERIFY(!m_shownFull.first().defaultNo);
    // A folder that cannot be shown is said, naming it.
    QCOMPARE(folder, QFileInfo(path).absolutePath());
    // The folder opener also fails, so a second message names the folder in native separators.
    QCOMPARE(m_shown.value(1), QStringLiteral("无法打开文件夹：") + QDir::toNativeSeparators(folder));

    // The second export says where, not again that nothing opens it.
    m_shown.clear();
    m_answer = 0;
    // The once-only notice is not reset, so this message leaves out the no-program text. The
    // failing opener was still set when this export ran.
    const QString second = ExportOpen::run(nullptr, docLayout(), m);
    delete m;
    QCOMPARE(m_shown, QStringList{ExportOpen::writtenText(second) + "\n\n" + ExportOpen::openFolderText()});
}

void TestXlsxExport::reportsFileThatCannotBeWritten()
{
    // A file where the export folder should be: nothing can be written there.
    QTemporaryDir other;
    // A fresh `AppPath` is used, and a plain file named "Export" there stops the export folder
    // from being created.
    G.AppPath = other.path() + QLatin1Char('/');
    QFile blocker(G.AppPath + QStringLiteral("Export"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    bool called = false;
    ExportOpen::setOpener([&called](const QString &) { called = true; return true; });
    QStandardItemModel *m = tableModel(docRows(), this);
    const QString path = ExportOpen::run(nullptr, docLayout(), m);
    delete m;

    QVERIFY(path.isEmpty());
    // The write failed, so no path comes back and the opener is never called. The clerk gets
    // exactly one message.
    QVERIFY(!called);
    QCOMPARE(m_shown, QStringList{QStringLiteral("无法创建Xls文件，请确认是否安装EXCEL")});
}

QTEST_MAIN(TestXlsxExport)
#include "tst_xlsxexport.moc"
