// Price labels: the choice of barcode, the places of the labels on the
// paper, the shop's layout in the books, the labels of products and of a
// purchase receipt, the PDF read back by a barcode scanner program, and the
// label dialog from the product list and the receipts' management screen.
#include "data/dberror.h"
#include "data/globals.h"
#include "data/numinput.h"
#include "data/transaction.h"
#include "master/frmshop_m.h"
#include "print/frmlabel.h"
#include "print/labelprint.h"
#include "print/labels.h"
#include "screenkeys.h"
#include "testcaller.h"
#include "testdb.h"
#include "testreceipt.h"
#include "trade/frmtrade_m.h"
#include "trade/tradedoc.h"
#include "ui/msg.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(LabelLayout)

namespace {

// Runs a program and returns its standard output decoded as UTF-8. If the wait fails, because the
// program times out after two minutes or cannot run, it reports exit code -1 and returns an empty
// string, so any pattern matched against the output finds nothing.
QString run(const QString &program, const QStringList &args, int *code = nullptr)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000)) {
        p.kill();
        // Waits again after the kill so that the process has ended before the QProcess goes out of
        // scope.
        p.waitForFinished();
        if (code) *code = -1;
        return QString();
    }
    if (code) *code = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Reads the page count from pdfinfo's "Pages:" line. It returns -1 when there is no such line, as
// after a failed run, so a comparison with a real count fails instead of passing.
int pdfPages(const QString &file)
{
    // MultilineOption lets ^ match at the start of each line of pdfinfo's output, not only at the
    // start of the whole text.
    const auto m = QRegularExpression("^Pages:\\s+(\\d+)", QRegularExpression::MultilineOption).match(run("pdfinfo", {file}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Returns the page size text, such as "595 x 842" for A4 in points. A failed match captures
// nothing, so the result is an empty string, which matches no expected size.
QString pdfPageSize(const QString &file)
{
    const auto m = QRegularExpression("^Page size:\\s+(\\S+ x \\S+) pts", QRegularExpression::MultilineOption)
                       .match(run("pdfinfo", {file}));
    return m.captured(1);
}

// Returns the PDF's text as laid out on the page, written to standard output by passing "-" as the
// file. Page 0 takes the whole document; a positive page, counted from 1, limits the first and
// last page to that one.
QString pdfText(const QString &file, int page = 0)
{
    QStringList args{"-layout", "-enc", "UTF-8"};
    if (page > 0) args << "-f" << QString::number(page) << "-l" << QString::number(page);
    return run("pdftotext", args << file << "-");
}

// Looks zbarimg up on the executable search path; the tests that read barcodes skip when it is
// absent.
bool haveScanner() { return !QStandardPaths::findExecutable("zbarimg").isEmpty(); }

// What a barcode scanner program reads from each label: the PDF's pages
// rendered at 300 dots per inch, every label cut out at its place and read
// alone (the program reads a code that a picture holds twice only once). One
// text per label, empty where nothing was read; with `types` each as
// "EAN-13:…" or "CODE-128:…".
QStringList scannedLabels(const QString &pdf, const LabelLayout &layout, int count, bool types = false)
{
    // Each PDF gets its own folder of page images, so reading two PDFs in one test does not mix
    // their pages.
    const QString folder = pdf + ".pages";
    QDir().mkpath(folder);
    int code = -1;
    run("pdftoppm", {"-r", "300", "-png", pdf, folder + "/p"}, &code);
    // A failure comes back as a single text, which differs from any expected list of codes.
    if (code != 0) return {"pdftoppm failed"};
    QVector<QImage> pages;
    // The images are sorted by file name, which gives the page order of pdftoppm's numbered
    // output.
    for (const QString &f : QDir(folder).entryList({"p*.png"}, QDir::Files, QDir::Name)) pages << QImage(folder + "/" + f);
    // Pixels per millimetre at 300 dots per inch: 300 / 25.4 ≈ 11.81. A label starting 70 mm from
    // the left therefore starts at qRound(826.77) = 827 pixels.
    const double px = 300 / 25.4;
    QStringList out;
    for (int i = 0; i < count; ++i) {
        const int page = layout.pageOf(i);
        // If fewer pages were rendered than the layout needs, the list stops with a text naming
        // the missing page, counted from 1.
        if (page >= pages.size()) return out << QString("no page %1").arg(page + 1);
        // labelRect is in millimetres from the page's top-left corner, the same origin the
        // rendered image has.
        const QRectF mm = layout.labelRect(i);
        const QRect r(qRound(mm.left() * px), qRound(mm.top() * px), qRound(mm.width() * px), qRound(mm.height() * px));
        const QString label = folder + QString("/label%1.png").arg(i);
        if (!pages[page].copy(r).save(label)) return out << "cannot cut " + label;
        QStringList args{"-q"};
        // --raw prints only the data. Without it zbarimg puts the symbology in front, which is the
        // "EAN-13:" form the `types` callers expect.
        if (!types) args << "--raw";
        // Exit code 4: nothing read, an empty text.
        out << run("zbarimg", args << label, &code).trimmed();
    }
    return out;
}

// A product with its code, barcode, 规格 and sales price.
int product(TestDb &t, const QString &name, const QString &code, const QString &barcode, const QString &stand,
            const QString &price)
{
    // The product gets an empty purchase price and the given sales price. Its code, barcode and 规格
    // are then written straight into SShop. A null barcode is stored as SQL NULL and an empty one
    // as empty text, so both cases can be tested.
    const int id = t.addProduct(name, Money(), Money::fromString(price));
    t.dm().mySQL("update SShop set theNum=?, theBarCode=?, theStand=? where ID=?",
                 {code, barcode.isNull() ? QVariant() : QVariant(barcode), stand, id});
    return id;
}

// Builds a label item with a fixed 规格 and, unless given, a price of 1; only the name and the code
// vary between calls.
LabelItem item(const QString &name, const QString &code, const QString &price = "1")
{
    return LabelItem{name, "规格", Money::fromString(price), code};
}

// Builds a sheet layout; all lengths are in millimetres. Note the argument order: top, left,
// right, bottom, then the gap across and the gap down. Width and height keep their defaults, since
// only a label printer uses them.
LabelLayout sheet(int rows, int columns, double top, double left, double right, double bottom, double gapX, double gapY)
{
    LabelLayout l;
    l.rows = rows;
    l.columns = columns;
    l.top = Money::fromDouble(top);
    l.left = Money::fromDouble(left);
    l.right = Money::fromDouble(right);
    l.bottom = Money::fromDouble(bottom);
    l.gapX = Money::fromDouble(gapX);
    l.gapY = Money::fromDouble(gapY);
    return l;
}

// Builds a label-printer layout: one label per page, sized width × height. The sheet fields keep
// their defaults, which check() ignores for this kind of layout.
LabelLayout labelPrinter(double width, double height)
{
    LabelLayout l;
    l.onePerPage = true;
    l.width = Money::fromDouble(width);
    l.height = Money::fromDouble(height);
    return l;
}

// The page layout is set before painting so that every page, the first included, has the layout's
// size. The result is true when at least one page was painted. `painted`, if given, receives the
// page count and the products printed without bars.
bool writeLabels(const QVector<LabelCopies> &items, const LabelLayout &layout, const QString &path,
                 Labels::Painted *painted = nullptr)
{
    QPdfWriter writer(path);
    writer.setPageLayout(Labels::pageLayout(layout));
    const Labels::Painted p = Labels::paint(items, layout, &writer);
    if (painted) *painted = p;
    return p.pages > 0;
}

// Collects the text of one column, top row first; every cell in that column must hold an item.
QStringList gridColumn(QTableWidget *grid, int column)
{
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r) out << grid->item(r, column)->text();
    return out;
}

// Looks a child widget up by object name and returns null if no child of that type has that name;
// the next line does the same for buttons.
QLineEdit *field(QWidget *d, const char *name) { return d->findChild<QLineEdit *>(name); }
QPushButton *button(QWidget *d, const char *name) { return d->findChild<QPushButton *>(name); }

} // namespace

// Before each test, init starts a session and installs a message handler. The handler records
// every message in m_shown and returns m_answer; cleanup removes it. PDFs go into m_dir, which
// also serves as the application path.
class TstLabels : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void codeAndSymbology_data();
    void codeAndSymbology();
    void zintRefusesWhatCode128CannotHold_data();
    void zintRefusesWhatCode128CannotHold();
    void sheetPlaces_data();
    void sheetPlaces();
    void sheetPagesAndLabelPrinter();
    void layoutProblems_data();
    void layoutProblems();
    void copiesOfReceiptLines_data();
    void copiesOfReceiptLines();

    void layoutStoredAndReadBack();
    void failedLayoutSaveLeavesNothing();
    void productAndReceiptItems();

    void longTextsStayInsideTheLabel();
    void scannerReadsTheSheet();
    void scannerReadsTheLabelPrinterPages();

    void dialogFromProductList();
    void dialogFromReceipt();
    void dialogRefusesLayoutAndAsksOnEsc();

private:
    // Maps a name to a PDF path in the temporary folder, for example "sheet" becomes
    // "<dir>/sheet.pdf".
    QString pdf(const QString &name) const { return m_dir.filePath(name + ".pdf"); }
    QTemporaryDir m_dir;
    // Holds the messages shown during the current test, in the order they appeared.
    QVector<Msg::Shown> m_shown;
    // The answer given to every question: 1 is yes, 0 is no (the Esc test uses 0 to keep the
    // dialog open).
    int m_answer = 1;
    // Returns only the message texts, for comparing with the expected wording.
    QStringList texts() const
    {
        QStringList out;
        for (const Msg::Shown &s : m_shown) out << s.text;
        return out;
    }
};

void TstLabels::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The trailing slash matters: paths built by appending to G.AppPath then point inside the
    // temporary folder.
    G.AppPath = m_dir.path() + QLatin1Char('/');
}

void TstLabels::init()
{
    setSession();
    m_shown.clear();
    m_answer = 1;
    // The lambda reads m_answer each time it is called, so a test can change the answer between
    // two messages.
    Msg::setHandler([this](const Msg::Shown &s) {
        m_shown << s;
        return m_answer;
    });
}

// Removing the handler stops messages from a later test reaching this object's recording lambda.
void TstLabels::cleanup() { Msg::setHandler(nullptr); }

// Each row gives the barcode as stored and the product code, then the code expected on the label.
// The last two columns say whether that code counts as EAN-13 and whether libzint draws it. Worked
// check digit for 690123456789: the digits weighted 1,3,1,3… sum to 128, and 10 − 8 = 2, so …892
// is valid while …891 is not. A wrong check digit or a wrong length falls back to Code 128.
// Full-width digits are neither EAN-13 nor drawable.
void TstLabels::codeAndSymbology_data()
{
    QTest::addColumn<QString>("barcode");
    QTest::addColumn<QString>("productCode");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("ean13");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("valid EAN-13") << "6901234567892" << "P1" << "6901234567892" << true << true;
    QTest::newRow("another valid") << "4006381333931" << "P1" << "4006381333931" << true << true;
    QTest::newRow("check digit 0") << "6901234567830" << "P1" << "6901234567830" << true << true;
    QTest::newRow("wrong check digit") << "6901234567891" << "P1" << "6901234567891" << false << true;
    QTest::newRow("12 digits") << "690123456789" << "P1" << "690123456789" << false << true;
    QTest::newRow("14 digits") << "69012345678920" << "P1" << "69012345678920" << false << true;
    QTest::newRow("letter inside") << "69012345A7892" << "P1" << "69012345A7892" << false << true;
    QTest::newRow("full-width digits") << "６９０１２３４５６７８９２" << "P1" << "６９０１２３４５６７８９２" << false << false;
    QTest::newRow("blanks around the barcode") << " 6901234567892 " << "P1" << "6901234567892" << true << true;
    QTest::newRow("no barcode: the product code") << "" << "1211160001" << "1211160001" << false << true;
    QTest::newRow("blank barcode") << "   " << "1211160001" << "1211160001" << false << true;
    QTest::newRow("null barcode") << QString() << "P7" << "P7" << false << true;
}

void TstLabels::codeAndSymbology()
{
    QFETCH(QString, barcode);
    QFETCH(QString, productCode);
    QFETCH(QString, code);
    QFETCH(bool, ean13);
    QFETCH(bool, drawn);
    // The barcode is trimmed, and a barcode that is empty, blank or null gives way to the product
    // code. The symbology is then chosen from the printed code alone.
    const QString printed = Labels::labelCode(barcode, productCode);
    QCOMPARE(printed, code);
    QCOMPARE(Labels::isEan13(printed), ean13);
    QCOMPARE(Labels::symbologyOf(printed), ean13 ? Symbology::Ean13 : Symbology::Code128);
    // What is chosen is what libzint draws.
    const Labels::Barcode b = Labels::encode(printed);
    QCOMPARE(b.symbology, Labels::symbologyOf(printed));
    QCOMPARE(b.ok(), drawn);
}

// Codes that Code 128 can or cannot carry. A Latin-1 letter and punctuation are drawn, and so are
// 32 characters. Chinese, full-width digits and an empty code are refused.
void TstLabels::zintRefusesWhatCode128CannotHold_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("Chinese") << "甲001" << false;
    QTest::newRow("full-width digits") << "１２３" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("Latin-1 letter") << "Café1" << true;
    QTest::newRow("punctuation") << "A-1/2 (x)" << true;
    QTest::newRow("32 characters") << "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345" << true;
}

void TstLabels::zintRefusesWhatCode128CannotHold()
{
    QFETCH(QString, code);
    QFETCH(bool, drawn);
    const Labels::Barcode b = Labels::encode(code);
    QCOMPARE(b.ok(), drawn);
    // Bars are present exactly when encoding succeeded, so ok() and the bar list never disagree.
    QCOMPARE(b.bars.isEmpty(), !drawn);
    // The caller is told which products print without a barcode, each once.
    const QVector<LabelCopies> items{{item("甲", code), 3}, {item("乙", "6901234567892"), 1}, {item("甲", code), 1}};
    QCOMPARE(Labels::withoutBarcode(items),
             drawn ? QStringList() : QStringList{code.isEmpty() ? QString("甲") : code + " 甲"});
}

void TstLabels::sheetPlaces_data()
{
    QTest::addColumn<LabelLayout>("layout");
    QTest::addColumn<int>("index");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<int>("page");
    // The default: A4 in 8 × 3 labels of 70 × 37.125, edge to edge.
    const LabelLayout plain;
    // The page holds 8 rows of 3 labels. Index 23 is row 7, column 2: x = 2 × 70 = 140, y = 7 ×
    // 37.125 = 259.875.
    QTest::newRow("default, first") << plain << 0 << QRectF(0, 0, 70, 37.125) << 0;
    QTest::newRow("default, row by row") << plain << 1 << QRectF(70, 0, 70, 37.125) << 0;
    QTest::newRow("default, second row") << plain << 3 << QRectF(0, 37.125, 70, 37.125) << 0;
    QTest::newRow("default, last of the sheet") << plain << 23 << QRectF(140, 259.875, 70, 37.125) << 0;
    QTest::newRow("default, next sheet") << plain << 24 << QRectF(0, 0, 70, 37.125) << 1;
    // Index 53 is 53 − 2 × 24 = 5 on the third sheet: row 1, column 2.
    QTest::newRow("default, third sheet") << plain << 53 << QRectF(140, 37.125, 70, 37.125) << 2;
    // Margins 10 top and bottom, 5 left and right, gaps 2 across and 3 down:
    // labels (210 - 10 - 2 × 2) / 3 = 65.333… wide, (297 - 20 - 7 × 3) / 8 = 32 high.
    const LabelLayout m = sheet(8, 3, 10, 5, 5, 10, 2, 3);
    const double w = 196.0 / 3;
    QTest::newRow("margins, first") << m << 0 << QRectF(5, 10, w, 32) << 0;
    QTest::newRow("margins, after a gap") << m << 1 << QRectF(5 + w + 2, 10, w, 32) << 0;
    // Index 23 sits at x = 5 + 2 × (w + 2) = 9 + 2w, which equals 205 − w because 3w = 196. Its y
    // is 10 + 7 × (32 + 3) = 255.
    QTest::newRow("margins, last ends at the margins") << m << 23 << QRectF(205 - w, 255, w, 32) << 0;
    // Index 25 is the second label on the next sheet (25 − 24 = 1), so it lands in the first row,
    // second column.
    QTest::newRow("margins, next sheet") << m << 25 << QRectF(5 + w + 2, 10, w, 32) << 1;
    // Unequal margins: the labels shift, the last still ends at the margin.
    const LabelLayout uneven = sheet(2, 2, 20, 30, 0, 7, 0, 0);
    // Labels are (210 − 30) / 2 = 90 wide and (297 − 20 − 7) / 2 = 135 high. Index 3 starts at 30
    // + 90 = 120 and 20 + 135 = 155, and ends at 210 and 290 = 297 − 7.
    QTest::newRow("uneven, last") << uneven << 3 << QRectF(120, 155, 90, 135) << 0;
}

void TstLabels::sheetPlaces()
{
    QFETCH(LabelLayout, layout);
    QFETCH(int, index);
    QFETCH(QRectF, rect);
    QFETCH(int, page);
    // Every row uses a valid layout, so the positions are checked only where check() allows
    // printing.
    QVERIFY(layout.check().ok());
    const QRectF r = layout.labelRect(index);
    // Values like 196/3 are not exact in floating point, so each side is compared within 1e-9. The
    // failure message prints the rectangle actually computed.
    QVERIFY2(qAbs(r.left() - rect.left()) < 1e-9 && qAbs(r.top() - rect.top()) < 1e-9
                 && qAbs(r.width() - rect.width()) < 1e-9 && qAbs(r.height() - rect.height()) < 1e-9,
             qPrintable(QString("%1,%2 %3×%4").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height())));
    QCOMPARE(layout.pageOf(index), page);
    // A sheet layout is always A4 in millimetres, whatever its margins or grid.
    QCOMPARE(layout.pageSize(), QSizeF(210, 297));
}

void TstLabels::sheetPagesAndLabelPrinter()
{
    const LabelLayout a4;
    QCOMPARE(a4.perPage(), 24);
    QCOMPARE(a4.pageCount(0), 0);
    QCOMPARE(a4.pageCount(1), 1);
    QCOMPARE(a4.pageCount(24), 1);
    QCOMPARE(a4.pageCount(25), 2);
    // The page count is rounded up to whole sheets of 24: 25 labels need 2 and 49 need 3. Zero
    // labels need no page.
    QCOMPARE(a4.pageCount(49), 3);

    // A label printer: every label a page of the label's own size.
    const LabelLayout printer = labelPrinter(50, 30);
    QVERIFY(printer.check().ok());
    QCOMPARE(printer.perPage(), 1);
    QCOMPARE(printer.pageSize(), QSizeF(50, 30));
    QCOMPARE(printer.labelSize(), QSizeF(50, 30));
    for (int i : {0, 1, 7}) {
        // On a label printer every label sits at the page origin, and its page number equals its
        // index.
        QCOMPARE(printer.labelRect(i), QRectF(0, 0, 50, 30));
        QCOMPARE(printer.pageOf(i), i);
    }
    QCOMPARE(printer.pageCount(3), 3);
    // The page set up for it has no margins of its own.
    const QPageLayout page = Labels::pageLayout(printer);
    QCOMPARE(page.fullRect(QPageLayout::Millimeter).size(), QSizeF(50, 30));
    // The page has no margins, so the label's rectangle at (0, 0) covers the whole page.
    QCOMPARE(page.margins(), QMarginsF());
}

// Each row gives a layout, then the Problem field expected from check() as an int, then the exact
// message; None comes with an empty message.
void TstLabels::layoutProblems_data()
{
    QTest::addColumn<LabelLayout>("layout");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("message");
    QTest::newRow("default") << LabelLayout() << int(LabelLayout::Problem::None) << "";
    QTest::newRow("no rows") << sheet(0, 3, 0, 0, 0, 0, 0, 0) << int(LabelLayout::Problem::Rows)
                             << "行数 不能小于 1，请重新录入！";
    QTest::newRow("no columns") << sheet(8, 0, 0, 0, 0, 0, 0, 0) << int(LabelLayout::Problem::Columns)
                                << "列数 不能小于 1，请重新录入！";
    QTest::newRow("too many columns") << sheet(8, 11, 0, 0, 0, 0, 0, 0) << int(LabelLayout::Problem::Columns)
                                      << "每张标签只有 19.1 毫米宽（至少 20 毫米），请减少 列数、左右边距 或 水平间距！";
    QTest::newRow("margins wider than the sheet") << sheet(8, 3, 0, 150, 100, 0, 0, 0) << int(LabelLayout::Problem::Columns)
                                                  << "每张标签只有 0.0 毫米宽（至少 20 毫米），请减少 列数、左右边距 或 水平间距！";
    QTest::newRow("gaps too high") << sheet(8, 3, 0, 0, 0, 0, 0, 30) << int(LabelLayout::Problem::Rows)
                                   << "每张标签只有 10.9 毫米高（至少 12 毫米），请减少 行数、上下边距 或 垂直间距！";
    // This row sits exactly at both minimums: (210 − 10) / 10 = 20 mm wide and (297 − 9) / 24 = 12
    // mm high, and it passes.
    QTest::newRow("smallest label") << sheet(24, 10, 0, 5, 5, 9, 0, 0) << int(LabelLayout::Problem::None) << "";
    QTest::newRow("printer label") << labelPrinter(40, 25) << int(LabelLayout::Problem::None) << "";
    QTest::newRow("printer label too narrow") << labelPrinter(15, 25) << int(LabelLayout::Problem::Width)
                                              << "标签宽度 不能小于 20 毫米，请重新录入！";
    QTest::newRow("printer label too low") << labelPrinter(40, 0) << int(LabelLayout::Problem::Height)
                                           << "标签高度 不能小于 12 毫米，请重新录入！";
    QTest::newRow("printer label too long") << labelPrinter(40, 600) << int(LabelLayout::Problem::Height)
                                            << "标签高度 不能大于 500 毫米，请重新录入！";
    // The sheet's fields do not matter to a label printer, nor its size to a sheet.
    LabelLayout printerWithBadSheet = labelPrinter(40, 25);
    printerWithBadSheet.rows = 0;
    QTest::newRow("printer ignores the sheet") << printerWithBadSheet << int(LabelLayout::Problem::None) << "";
    LabelLayout sheetWithBadSize;
    sheetWithBadSize.width = Money();
    QTest::newRow("sheet ignores the printer size") << sheetWithBadSize << int(LabelLayout::Problem::None) << "";
}

void TstLabels::layoutProblems()
{
    QFETCH(LabelLayout, layout);
    QFETCH(int, field);
    QFETCH(QString, message);
    const LabelLayout::Problem p = layout.check();
    // The field is compared as an int because the test data stores the enum that way.
    QCOMPARE(int(p.field), field);
    QCOMPARE(p.message, message);
}

// With one label per unit, the quantity is rounded up to whole labels. With one label per line,
// any positive quantity gives 1. Zero or a negative quantity gives no labels in either mode.
void TstLabels::copiesOfReceiptLines_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<int>("perUnit");
    QTest::addColumn<int>("perLine");
    QTest::newRow("whole") << "3" << 3 << 1;
    QTest::newRow("fraction rounds up") << "2.5" << 3 << 1;
    QTest::newRow("smallest fraction") << "0.0001" << 1 << 1;
    QTest::newRow("just over a whole") << "7.0001" << 8 << 1;
    QTest::newRow("none") << "0" << 0 << 0;
    QTest::newRow("negative") << "-2" << 0 << 0;
}

void TstLabels::copiesOfReceiptLines()
{
    QFETCH(QString, quantity);
    QFETCH(int, perUnit);
    QFETCH(int, perLine);
    const Money q = Money::fromString(quantity);
    QCOMPARE(Labels::copiesOf(q, Labels::PerReceipt::PerUnit), perUnit);
    QCOMPARE(Labels::copiesOf(q, Labels::PerReceipt::PerLine), perLine);
}

void TstLabels::layoutStoredAndReadBack()
{
    TestDb t;
    // No row: the defaults.
    QVERIFY(Labels::loadLayout(t.dm()) == LabelLayout());

    // The values are chosen with fractions (12.5, 7.25, 40.5) so that a round trip that lost
    // decimals would fail the equality check.
    LabelLayout l = sheet(10, 4, 12.5, 7, 7.25, 12.5, 2, 0);
    l.width = Money::fromString("60");
    l.height = Money::fromString("40.5");
    Labels::saveLayout(t.dm(), l);
    QCOMPARE(t.dm().value("select count(*) from SLabel").toInt(), 1);
    QVERIFY(Labels::loadLayout(t.dm()) == l);

    // Stored again: the one row changes.
    l.onePerPage = true;
    l.rows = 3;
    l.gapY = Money::fromString("1.75");
    Labels::saveLayout(t.dm(), l);
    // Saving again updates the single SLabel row rather than adding a second one.
    QCOMPARE(t.dm().value("select count(*) from SLabel").toInt(), 1);
    const LabelLayout back = Labels::loadLayout(t.dm());
    QVERIFY(back == l);
    QVERIFY(back.onePerPage);
    QCOMPARE(back.gapY.toString(), QString("1.75"));

    // A row whose values are missing reads them as the defaults.
    t.dm().mySQL("delete from SLabel");
    // Each missing column falls back to its own default, while a stored value (5 rows) is still
    // used.
    t.dm().mySQL("insert into SLabel(theRows, theColumns, theWidth) values(5, NULL, NULL)");
    const LabelLayout partial = Labels::loadLayout(t.dm());
    QCOMPARE(partial.rows, 5);
    QCOMPARE(partial.columns, LabelLayout().columns);
    QCOMPARE(partial.width, LabelLayout().width);
}

void TstLabels::failedLayoutSaveLeavesNothing()
{
    TestDb t;
    // Inserts into SLabel now throw DbError. The test then checks that no transaction is left
    // open, that no row was stored, and that loading still gives the defaults.
    t.failInserts("SLabel", "标签写入失败");
    QVERIFY_THROWS_EXCEPTION(DbError, Labels::saveLayout(t.dm(), sheet(4, 2, 0, 0, 0, 0, 0, 0)));
    QVERIFY(!Transaction::active(t.db()));
    // Failing is switched off before the count is read, so the check itself runs against the real
    // table.
    t.stopFailing("SLabel");
    QCOMPARE(t.dm().value("select count(*) from SLabel").toInt(), 0);
    QVERIFY(Labels::loadLayout(t.dm()) == LabelLayout());
}

void TstLabels::productAndReceiptItems()
{
    TestDb t;
    t.addWarehouse("一号库");
    const int cola = product(t, "可乐", "P001", "6901234567892", "330ml", "3.5");
    const int tea = product(t, "茶叶", "P002", QString(), "500g", "12.5");
    const int gone = product(t, "旧货", "P003", "", "", "1");
    // A product marked with theDel is dropped from the label items even when its ID is asked for.
    t.dm().mySQL("update SShop set theDel='是' where ID=?", {gone});

    // In the order asked; a deleted product left out; the barcode, else the code.
    const QVector<LabelCopies> items = Labels::productLabels(t.dm(), {tea, gone, cola});
    QCOMPARE(items.size(), 2);
    QCOMPARE(items[0].item.name, QString("茶叶"));
    QCOMPARE(items[0].item.stand, QString("500g"));
    QCOMPARE(items[0].item.code, QString("P002"));
    QCOMPARE(Labels::priceText(items[0].item.price), QString("¥12.50"));
    QCOMPARE(items[1].item.code, QString("6901234567892"));
    QCOMPARE(items[1].copies, 1);
    // Prices print with the yuan sign, two decimals and a thousands separator.
    QCOMPARE(Labels::priceText(Money::fromString("1234.5")), QString("¥1,234.50"));

    const int supplier = t.addPartner("大华商行", "供应商");
    TradeDoc d = oneLineReceipt(supplier, "大华商行", cola, "2.5");
    // The second line is the tea with quantity 4, so the receipt has two lines in the order they
    // were added.
    TradeLine second = oneLine<TradeLine>(tea, "4", "10");
    d.lines << second;
    TradeCheck refused;
    const QString num = saveTradeDoc(t.dm(), d, &refused);
    QVERIFY2(!num.isEmpty(), qPrintable(refused.message));
    const QVector<Labels::ReceiptLabelLine> lines = Labels::receiptLabels(t.dm(), num);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0].item.name, QString("可乐"));
    QCOMPARE(lines[0].quantity.toString(), QString("2.5"));
    // The label carries the sales price, not the purchase price of the line.
    QCOMPARE(lines[0].item.price.toString(), QString("3.5"));
    QCOMPARE(lines[1].item.code, QString("P002"));
    QCOMPARE(lines[1].quantity.toString(), QString("4"));
    // An unknown receipt number gives no lines instead of an error.
    QVERIFY(Labels::receiptLabels(t.dm(), "CG-none").isEmpty());
}

void TstLabels::longTextsStayInsideTheLabel()
{
    // A label of 40 × 20 millimetres in the middle of three, on an image.
    QImage image(QSize(480, 120), QImage::Format_RGB32);
    image.setDotsPerMeterX(4000);   // 4 pixels to the millimetre
    image.setDotsPerMeterY(4000);
    image.fill(Qt::white);
    const QRectF rect(160, 20, 160, 80);
    // The name, 规格, price and a 32-character code are all far too long for a 40 mm label, so
    // anything not fitted or clipped would spill outside it.
    const LabelItem long_{QString("超长的商品名称").repeated(8), QString("规格很长").repeated(10),
                          Money::fromString("99999999999.99"), "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"};
    {
        QPainter p(&image);
        Labels::paintLabel(p, rect, QSizeF(4, 4), long_, Labels::encode(long_.code));
    }
    int inside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const bool dark = qGray(image.pixel(x, y)) < 128;
            if (!dark) continue;
            // A dark pixel's centre (x + 0.5, y + 0.5) must lie inside the label; the failure
            // message names the first pixel outside.
            QVERIFY2(rect.contains(QPointF(x + 0.5, y + 0.5)), qPrintable(QString("ink at %1,%2").arg(x).arg(y)));
            ++inside;
        }
    // Requiring more than 500 dark pixels stops a label that drew nothing from passing.
    QVERIFY(inside > 500);
}

void TstLabels::scannerReadsTheSheet()
{
    TestDb t;
    const int cola = product(t, "可口可乐", "P001", "6901234567892", "330ml", "3.5");
    const int sprite = product(t, "雪碧", "1211160001", QString(), "500ml", "4");
    const int water = product(t, "农夫山泉", "P003", "6901234567891", "550ml", "2");
    const int tea = product(t, "精品茶叶礼盒", "甲001", "", "1kg", "168");
    // The four products cover the main cases: a valid EAN-13, a null barcode (its code is used),
    // 13 digits with a wrong check digit, and a code that Code 128 refuses.
    QVector<LabelCopies> items = Labels::productLabels(t.dm(), {cola, sprite, water, tea});
    QCOMPARE(items.size(), 4);
    items[0].copies = 2;
    items[2].copies = 3;

    // Three rows of two on A4, with margins and gaps: seven labels, two sheets.
    const LabelLayout layout = sheet(3, 2, 10, 10, 10, 10, 4, 4);
    Labels::Painted painted;
    QVERIFY(writeLabels(items, layout, pdf("sheet"), &painted));
    QCOMPARE(painted.pages, 2);
    QCOMPARE(pdfPages(pdf("sheet")), 2);
    // A4 is 595 × 842 points in pdfinfo's whole-number output.
    QCOMPARE(pdfPageSize(pdf("sheet")), QString("595 x 842"));
    // The code that Code 128 cannot hold: its label is printed, without bars.
    QCOMPARE(painted.withoutBarcode, QStringList{"甲001 精品茶叶礼盒"});

    const QString first = pdfText(pdf("sheet"), 1), second = pdfText(pdf("sheet"), 2);
    QCOMPARE(first.count("可口可乐"), 2);
    QVERIFY(first.contains("¥3.50"));
    QVERIFY(first.contains("330ml"));
    QVERIFY(first.contains("¥4.00"));
    QVERIFY(first.contains("6901234567892"));
    QCOMPARE(first.count("农夫山泉") + second.count("农夫山泉"), 3);
    QVERIFY(second.contains("精品茶叶礼盒"));
    QVERIFY(second.contains("¥168.00"));
    QVERIFY(second.contains("甲001"));

    if (!haveScanner()) QSKIP("zbarimg (Debian zbar-tools) is not installed");
    // Every label's barcode reads back as its code, in the order the labels
    // were filled: the valid EAN-13 as EAN-13, the code without a barcode and
    // the 13 digits whose check digit is wrong as Code 128; nothing is read
    // from the refused label.
    QCOMPARE(scannedLabels(pdf("sheet"), layout, 7),
             (QStringList{"6901234567892", "6901234567892", "1211160001", "6901234567891", "6901234567891",
                          "6901234567891", ""}));
    QCOMPARE(scannedLabels(pdf("sheet"), layout, 7, true),
             (QStringList{"EAN-13:6901234567892", "EAN-13:6901234567892", "CODE-128:1211160001",
                          "CODE-128:6901234567891", "CODE-128:6901234567891", "CODE-128:6901234567891", ""}));
}

void TstLabels::scannerReadsTheLabelPrinterPages()
{
    const QVector<LabelCopies> items{{LabelItem{"可口可乐", "330ml", Money::fromString("3.5"), "6901234567892"}, 1},
                                     {LabelItem{"雪碧", "", Money::fromString("4"), "SP-0042"}, 2}};
    const LabelLayout layout = labelPrinter(50, 30);
    Labels::Painted painted;
    QVERIFY(writeLabels(items, layout, pdf("printer"), &painted));
    QCOMPARE(painted.pages, 3);
    QVERIFY(painted.withoutBarcode.isEmpty());
    QCOMPARE(pdfPages(pdf("printer")), 3);
    // 50 × 30 millimetres, in whole points.
    QCOMPARE(pdfPageSize(pdf("printer")), QString("142 x 85"));
    QVERIFY(pdfText(pdf("printer"), 1).contains("¥3.50"));
    // Page 3 holds the second copy of SP-0042, since the one cola label fills page 1.
    QVERIFY(pdfText(pdf("printer"), 3).contains("SP-0042"));

    if (!haveScanner()) QSKIP("zbarimg (Debian zbar-tools) is not installed");
    QCOMPARE(scannedLabels(pdf("printer"), layout, 3, true),
             (QStringList{"EAN-13:6901234567892", "CODE-128:SP-0042", "CODE-128:SP-0042"}));
}

void TstLabels::dialogFromProductList()
{
    TestDb t;
    const int cola = product(t, "可乐", "P001", "6901234567892", "330ml", "3.5");
    product(t, "雪碧", "P002", "", "500ml", "4");
    const int tea = product(t, "茶叶", "P003", "", "500g", "12.5");
    Q_UNUSED(cola);
    Q_UNUSED(tea);

    frmShop_M s;
    s.show();
    QVERIFY(QTest::qWaitForWindowActive(&s));
    // BitBtn1Click fills the product list; all three products are shown.
    s.BitBtn1Click();
    QCOMPARE(s.rowCount(), 3);
    // Two rows chosen with the keyboard: the first, then Shift+Down.
    s.grid()->setFocus();
    s.grid()->setCurrentIndex(s.grid()->model()->index(0, 0));
    QTest::keyClick(s.grid(), Qt::Key_Down, Qt::ShiftModifier);
    // The names are read from the view's first two rows, because the dialog must list exactly
    // these chosen products in this order.
    const QStringList chosen{s.valueAt(0, "theName").toString(), s.valueAt(1, "theName").toString()};
    QCOMPARE(s.selectedViewRows(), (QList<int>{0, 1}));

    QAction *labels = s.findChild<QAction *>("B2");
    QVERIFY(labels);
    QCOMPARE(labels->text(), QString("打印商品标签 &G"));
    QVERIFY(s.popupMenu()->actions().contains(labels));

    const QString path = m_dir.filePath("from-list");
    QString seen;
    QStringList names, copies, shownAfterBadCopies, focusAfterBadCopies;
    ModalScript modal;
    // The callback runs inside the modal dialog, while labels->trigger() is still waiting. `seen`
    // records which dialog came up.
    modal.next(&seen, [&](QDialog *d) {
        // Shown is not yet active: the focus comes with the window system.
        QVERIFY(QTest::qWaitForWindowActive(d));
        QTRY_VERIFY(d->isAncestorOf(QApplication::focusWidget()));
        auto *dlg = qobject_cast<frmLabel *>(d);
        QTableWidget *grid = dlg->grid();
        names = gridColumn(grid, 0);
        copies = gridColumn(grid, dlg->copiesColumn());
        // The focus starts on the first product's number of labels.
        QCOMPARE(QApplication::focusWidget(), grid);
        QCOMPARE(grid->currentColumn(), dlg->copiesColumn());
        // A pasted number that is too large is refused, naming the cell.
        grid->item(1, dlg->copiesColumn())->setText("10000");
        button(d, "BitBtn3")->click();
        shownAfterBadCopies = texts();
        focusAfterBadCopies << QString::number(grid->currentRow());
        // Typed: the first key opens the cell, Enter closes it.
        grid->setCurrentCell(1, dlg->copiesColumn());
        grid->setFocus();
        Keys::type("2");
        Keys::press(Qt::Key_Return);
        QTRY_COMPARE(grid->item(1, dlg->copiesColumn())->text(), QString("2"));
        QCOMPARE(QApplication::focusWidget(), grid);
        // Letters do not get into the cell.
        grid->setCurrentCell(0, dlg->copiesColumn());
        Keys::type("3x");
        Keys::press(Qt::Key_Return);
        QTRY_COMPARE(grid->item(0, dlg->copiesColumn())->text(), QString("3"));
        field(d, "EditRows")->setText("4");
        field(d, "EditTop")->setText("5.5");
        // The earlier refusal is cleared so that, after the dialog, the file question is the only
        // message left.
        m_shown.clear();
        Msg::setAnswerText(path);   // ".pdf" is added
        button(d, "BitBtn3")->click();
        // Rejecting ends the modal dialog so that trigger() returns. The PDF and the layout were
        // already written by the print button.
        d->reject();
    });
    labels->trigger();
    QCOMPARE(seen, QString("frmLabel"));
    QCOMPARE(names, chosen);
    QCOMPARE(copies, (QStringList{"1", "1"}));
    QCOMPARE(shownAfterBadCopies, QStringList{"第 2 行的 张数 “10000”超出允许的范围（最大 9999），请重新录入！"});
    QCOMPARE(focusAfterBadCopies, QStringList{"1"});

    // Asked for the file through the message module, written, nothing else said.
    QCOMPARE(m_shown.size(), 1);
    QCOMPARE(m_shown[0].kind, Msg::Kind::FileSave);
    QCOMPARE(m_shown[0].text, QString("PDF 文件 (*.pdf)"));
    QVERIFY(QFileInfo::exists(path + ".pdf"));
    // 3 + 2 labels on a sheet of 4 rows of 3: one page.
    QCOMPARE(pdfPages(path + ".pdf"), 1);
    const QString text = pdfText(path + ".pdf");
    QCOMPARE(text.count(chosen[0]), 3);
    QCOMPARE(text.count(chosen[1]), 2);
    // The layout printed with is the shop's now.
    const LabelLayout stored = Labels::loadLayout(t.dm());
    // Printing stores the dialog's layout: the two changed fields and the untouched default of 3
    // columns.
    QCOMPARE(stored.rows, 4);
    QCOMPARE(stored.top.toString(), QString("5.5"));
    QCOMPARE(stored.columns, 3);
}

void TstLabels::dialogFromReceipt()
{
    TestDb t;
    t.addWarehouse("一号库");
    const int supplier = t.addPartner("大华商行", "供应商");
    const int cola = product(t, "可乐", "P001", "6901234567892", "330ml", "3.5");
    const int tea = product(t, "茶叶", "甲002", "", "500g", "12.5");
    TradeDoc d = oneLineReceipt(supplier, "大华商行", cola, "2.5");
    d.lines << oneLine<TradeLine>(tea, "4", "10");
    TradeCheck refused;
    QVERIFY(!saveTradeDoc(t.dm(), d, &refused).isEmpty());
    // The label printer was chosen before, at 40 × 25.
    LabelLayout printer = labelPrinter(40, 25);
    // Because the stored layout is a 40 × 25 label printer, the dialog must open with the printer
    // checked, the size fields enabled and the sheet fields disabled.
    Labels::saveLayout(t.dm(), printer);

    frmJH_M s;
    s.show();
    s.queryButton()->click();
    QCOMPARE(s.rowCount(), 1);
    s.grid()->setCurrentIndex(s.grid()->model()->index(0, 0));
    QAction *labels = s.findChild<QAction *>("L1");
    QVERIFY(labels);
    QCOMPARE(labels->text(), QString("打印商品标签 &L"));

    const QString path = m_dir.filePath("receipt.pdf");
    QString seen;
    QStringList perUnit, perLine, quantities, messages;
    bool printerChecked = false, widthEnabled = false, rowsEnabled = true;
    ModalScript modal;
    modal.next(&seen, [&](QDialog *dlgBase) {
        auto *dlg = qobject_cast<frmLabel *>(dlgBase);
        perUnit = gridColumn(dlg->grid(), dlg->copiesColumn());
        // The column just before the copies holds the receipt line's quantity.
        quantities = gridColumn(dlg->grid(), dlg->copiesColumn() - 1);
        printerChecked = dlg->findChild<QCheckBox *>("CheckPrinter")->isChecked();
        widthEnabled = field(dlg, "EditWidth")->isEnabled();
        rowsEnabled = field(dlg, "EditRows")->isEnabled();
        // Switching to one label per line and back shows both counts, and leaves one label per
        // unit (3 and 4) for printing.
        dlg->findChild<QRadioButton *>("RadioPerLine")->click();
        perLine = gridColumn(dlg->grid(), dlg->copiesColumn());
        dlg->findChild<QRadioButton *>("RadioPerUnit")->click();
        Msg::setAnswerText(path);
        button(dlg, "BitBtn3")->click();
        messages = texts();
        dlg->reject();
    });
    labels->trigger();
    QCOMPARE(seen, QString("frmLabel"));
    QCOMPARE(quantities, (QStringList{"2.5", "4"}));
    // A quantity of 2.5 rounds up to 3 labels and 4 stays 4.
    QCOMPARE(perUnit, (QStringList{"3", "4"}));
    QCOMPARE(perLine, (QStringList{"1", "1"}));
    QVERIFY(printerChecked);
    QVERIFY(widthEnabled);
    QVERIFY(!rowsEnabled);
    // The product whose code cannot be a barcode is named before the file is asked for.
    QCOMPARE(messages, (QStringList{"以下商品的编码无法印成条码，它们的标签上没有条码：\n甲002 茶叶", "PDF 文件 (*.pdf)"}));
    // One 40 × 25 page per label: 3 + 4.
    QCOMPARE(pdfPages(path), 7);
    // 40 mm is 113.4 points and 25 mm is 70.9 points, shown as "113 x 71".
    QCOMPARE(pdfPageSize(path), QString("113 x 71"));
    if (haveScanner())
        QCOMPARE(scannedLabels(path, printer, 7), (QStringList{"6901234567892", "6901234567892", "6901234567892", "",
                                                              "", "", ""}));
    // Unchanged, the layout is not written again.
    QVERIFY(Labels::loadLayout(t.dm()) == printer);
}

void TstLabels::dialogRefusesLayoutAndAsksOnEsc()
{
    TestDb t;
    const int cola = product(t, "可乐", "P001", "6901234567892", "330ml", "3.5");
    frmLabel dlg;
    // Only the first dialog loads the layout from the empty SLabel table; the second dialog is
    // shown without loading one.
    dlg.setItems(Labels::productLabels(t.dm(), {cola}));
    QVERIFY(dlg.loadLayout());
    dlg.show();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    QCOMPARE(QApplication::focusWidget(), dlg.grid());

    // Tab leaves the grid and walks the fields in their order.
    QCOMPARE(Keys::tabWalk(),
             (QStringList{"DBGrid1", "EditRows", "EditColumns", "EditTop", "EditBottom", "EditLeft", "EditRight",
                          "EditGapX", "EditGapY", "CheckPrinter", "BitBtn1", "BitBtn3", "BitBtn4", "BitBtn2", "DBGrid1"}));

    // Eleven columns do not fit: told, the focus on the columns, nothing written.
    field(&dlg, "EditColumns")->setFocus();
    field(&dlg, "EditColumns")->selectAll();
    Keys::type("11");
    Msg::setAnswerText(m_dir.filePath("never"));
    button(&dlg, "BitBtn3")->click();
    QCOMPARE(texts(), QStringList{"每张标签只有 19.1 毫米宽（至少 20 毫米），请减少 列数、左右边距 或 水平间距！"});
    QCOMPARE(QApplication::focusWidget(), field(&dlg, "EditColumns"));
    QVERIFY(!QFileInfo::exists(m_dir.filePath("never.pdf")));
    // No SLabel row means a refused layout is not saved, and no file is written either.
    QCOMPARE(t.dm().value("select count(*) from SLabel").toInt(), 0);

    // An empty number of rows is refused as empty.
    m_shown.clear();
    field(&dlg, "EditColumns")->setText("3");
    field(&dlg, "EditRows")->setText("");
    button(&dlg, "BitBtn3")->click();
    QCOMPARE(texts(), QStringList{"行数 不能为空，请重新录入！"});

    // All copies zero: nothing to print.
    m_shown.clear();
    field(&dlg, "EditRows")->setText("8");
    // The only item's copies are set to 0, so the layout now passes but there is nothing to print.
    dlg.grid()->item(0, dlg.copiesColumn())->setText("0");
    button(&dlg, "BitBtn3")->click();
    QCOMPARE(texts(), QStringList{"张数 都为零，没有要打印的标签！"});

    // Esc after typing asks; No keeps the dialog open, Yes closes it.
    m_shown.clear();
    m_answer = 0;
    QTest::keyClick(&dlg, Qt::Key_Escape);
    QCOMPARE(texts(), QStringList{"放弃对商品标签的修改吗？"});
    // The question is asked with "no" as the default, so pressing Enter on it keeps the typed
    // changes.
    QVERIFY(m_shown[0].defaultNo);
    QVERIFY(dlg.isVisible());
    m_answer = 1;
    QTest::keyClick(&dlg, Qt::Key_Escape);
    QVERIFY(!dlg.isVisible());
    // Closing through Esc counts as a rejection, as with the cancel path.
    QCOMPARE(dlg.result(), int(QDialog::Rejected));

    // Nothing typed: Esc closes without asking.
    frmLabel quiet;
    quiet.setItems(Labels::productLabels(t.dm(), {cola}));
    quiet.show();
    QVERIFY(QTest::qWaitForWindowActive(&quiet));
    m_shown.clear();
    // Nothing was typed in this dialog, so the handler records no question before the dialog
    // closes.
    QTest::keyClick(&quiet, Qt::Key_Escape);
    QVERIFY(m_shown.isEmpty());
    QVERIFY(!quiet.isVisible());
}

QTEST_MAIN(TstLabels)
#include "tst_labels.moc"
