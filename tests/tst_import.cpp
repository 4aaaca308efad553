// Spreadsheet import of products and partners: reading the sheet "Sheet1" of
// .xls and .xlsx workbooks, the import rules, the one-transaction refusals and
// the two screens.
//
// The workbooks in tests/data were written by a spreadsheet program, not by
// this program: the flat ODF sources import_products.fods and
// import_partners.fods were typed by hand and converted with LibreOffice Calc
// 7.4 (Debian 12, libreoffice-calc-nogui):
//   soffice --headless --convert-to xlsx import_products.fods
//   soffice --headless --convert-to xls  import_products.fods
//   soffice --headless --convert-to xls  import_partners.fods
// The product sheet has its columns in another order than the rule label and
// an extra column "产地"; the partner workbook has a sheet "说明" before "Sheet1".
// The damaged and oversized workbooks are written by the tests themselves
// (tests/craftedbook.h); what reading one takes is measured in a process of
// its own (tests/sheetread_child.cpp).
#include "craftedbook.h"
#include "shellspy.h"
#include "testdb.h"

#include "data/globals.h"
#include "master/frmimport.h"
#include "master/sheet.h"
#include "master/sheetimport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <limits>
#include <sys/resource.h>

namespace {

// Builds the path of a fixture from the build-time macro TEST_DATA; for example
// data("import_products.xls") gives TEST_DATA followed by "/import_products.xls".
QString data(const char *name) { return QStringLiteral(TEST_DATA "/") + QLatin1String(name); }

// A failed read only prints the reader's message and returns the default Sheet it started with, so
// the caller's later comparisons are what fail. The default sheet name is "Sheet1";
// readsSheet1ByName passes "sheet1" and still expects the rows.
Sheet readOrFail(const QString &file, const QString &name = QStringLiteral("Sheet1"))
{
    Sheet s;
    QString error;
    if (!SheetFile::read(file, name, &s, &error)) qWarning("%s", qPrintable(error));
    return s;
}

// A sheet given by rows of texts, the first row the names.
Sheet sheetOf(const QList<QStringList> &rows)
{
    // Each cell is set by its row and column, so rows may differ in length. Row 0 of the list
    // becomes the names, as the comment above says, and take() hands over the sheet.
    SheetFile::Builder b;
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) b.set(r, c, rows[r][c]);
    return b.take();
}

// The nine headings in the order the product screen's label gives. Tests change this list by
// position: index 7 is 库存数量 and the last item is 备注.
QStringList productHeader()
{
    return {"商品编码", "商品分类", "商品名称", "规格", "单位", "采购单价", "销售单价", "库存数量", "备注"};
}

// The products of the fixture database: a live P200 and a deleted P100, the
// category 零食 at discount 90 and the warehouse 一号库.
struct Shop {
    // Each Shop owns its own TestDb, so a test that builds two Shops gets two separate databases.
    TestDb t;
    // Database ID of the live product whose code is set to P200 below.
    int p200 = 0;
    // Database ID of the product that is marked deleted below and carries the code P100.
    int p100 = 0;
    Shop()
    {
        t.addWarehouse(QStringLiteral("一号库"));
        // The discount of 90 shows up again in importsProducts, where a new product put in 零食
        // takes it.
        t.dm().mySQL("insert into SType(theName,Remark,theState,theZK) values('零食','',?,90)", {QStringLiteral("启用")});
        p200 = t.addProduct(QStringLiteral("老商品"), Money::fromString("8"), Money::fromString("10"));
        // addProduct is followed by this update so that the live product has the code P200, a
        // remark and the existing category.
        t.dm().mySQL("update SShop set theNum='P200',Remark='老备注',theType='零食' where ID=?", {p200});
        p100 = t.addProduct(QStringLiteral("删掉的薯片"), Money::fromString("3"), Money::fromString("4"));
        // theDel='是' hides P100 from product(), which only looks at rows with theDel='否'.
        t.dm().mySQL("update SShop set theNum='P100',theDel='是' where ID=?", {p100});
    }
    frmDM &dm() { return t.dm(); }
    // Returns the first value of the query as an int. The tests use it for counts.
    int n(const QString &sql, const QVariantList &binds = {}) { return dm().value(sql, binds).toInt(); }
    // The caller indexes the result by position: 0 theType to 3 theUnit, 4 theJH, 5 theXS, 6
    // theCB, 7 Remark, 8 thePY, 9 theZK, 10 theKCMin, 11 theKCMax, 12 theDate, 13 theState, 14
    // theDel, 15 ID.
    QVariantList product(const QString &code)
    {
        const auto r = dm().rows("select theType,theName,theStand,theUnit,theJH,theXS,theCB,Remark,thePY,theZK,theKCMin,"
                                 "theKCMax,theDate,theState,theDel,ID from SShop where theNum=? and theDel='否'",
                                 {code});
        // Gives an empty list unless exactly one live row has the code, so a duplicate counts as
        // not found. Callers that use value(i) then get an invalid QVariant.
        return r.size() == 1 ? r[0] : QVariantList();
    }
    // Tells a missing stock row ("none") apart from a row holding 0. zeroStockForNoQuantity
    // depends on that difference.
    QString stock(int id)
    {
        const auto r = dm().rows("select theCount from UKC where WName='一号库' and SID=?", {id});
        // The quantity is turned into text through Money, so it is shown without trailing zeros,
        // for example "10" or "0.5".
        return r.isEmpty() ? QStringLiteral("none") : Money::fromVariant(r[0][0]).toString();
    }
};

// What the reading of a workbook took in a process of its own (tests/sheetread_child.cpp).
struct ChildReading {
    // Filled when the child timed out, crashed or ended with a non-zero code. In those cases the
    // other fields keep their defaults.
    QString failure;      // why the child did not tell, empty when it did
    bool ok = false;
    int records = 0;
    int columns = 0;
    // Peak memory of the child in KB, as the child's own output reports it.
    long peakKb = 0;
    qint64 ms = 0;        // processor time
    QString message;
};

// Reads the child's first line of output. It is either "ok <records> <columns> <peakKb> <ms>", or
// another first word followed by "<peakKb> <ms>", with the refusal on the lines after it. For
// example "ok 15000 3 52000 300" gives 15000 records, 3 columns, 52000 KB and 300 ms.
ChildReading readInChild(const QString &file)
{
    ChildReading r;
    QProcess p;
    // The modifier runs in the forked child before exec, so the limit applies only to the reader
    // and never to the test process.
    p.setChildProcessModifier([] {
        // Room for the reader several times over; one that would take gigabytes fails at once.
        const rlim_t cap = rlim_t(1) << 30;
        // Soft and hard limits are both 1 << 30 bytes of address space, which is 1 GiB.
        const rlimit limit{cap, cap};
        setrlimit(RLIMIT_AS, &limit);
    });
    p.start(QStringLiteral(SHEETREAD_CHILD), {file});
    // Waits at most 60000 ms. A child that is still running is killed, then waited for again so
    // that it is reaped before returning.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        r.failure = QStringLiteral("the reading did not end within 60 s");
        return r;
    }
    // A child killed by the limit, or one that exits non-zero, is a failure of the measurement and
    // not a refusal. Only the last 300 characters of its error output are kept.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        r.failure = QStringLiteral("the reading ended abnormally: ") + QString::fromUtf8(p.readAllStandardError()).right(300);
        return r;
    }
    // With no output, lines.value(0) is empty, so ok stays false and the numbers parse as 0.
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    const QStringList f = lines.value(0).split(QLatin1Char(' '));
    // Any first word other than "ok" is read as a refusal.
    r.ok = f.value(0) == QLatin1String("ok");
    if (r.ok) {
        r.records = f.value(1).toInt();
        r.columns = f.value(2).toInt();
        r.peakKb = f.value(3).toLong();
        r.ms = f.value(4).toLongLong();
    } else {
        r.peakKb = f.value(1).toLong();
        r.ms = f.value(2).toLongLong();
        // Joins every line after the first, so a refusal that spans several lines is kept whole.
        r.message = lines.mid(1).join(QLatin1Char('\n'));
    }
    return r;
}

// Appends piece times times. For example repeated("<x>", 3) gives "<x><x><x>". The reserve avoids
// regrowing for the multi-megabyte pieces the limit cases build.
QByteArray repeated(const QByteArray &piece, int times)
{
    QByteArray out;
    out.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// A product sheet of ten rows whose texts are in the table of texts: the names
// and codes, then the numbers. `texts` replaces the table's items when given.
QList<CraftedBook::Part> tenProducts(const QByteArray &texts = QByteArray(), const QByteArray &extraRow = QByteArray())
{
    using namespace CraftedBook;
    // A cell with t="s" refers to an entry by its position in this list. So the nine header cells
    // A1 to I1 point at entries 0 to 8, and later entries are appended as rows need them.
    QStringList strings{"商品编码", "商品名称", "采购单价", "销售单价", "库存数量", "商品分类", "规格", "单位", "备注"};
    QByteArray rows = "<row r=\"1\">";
    for (int c = 0; c < 9; ++c)
        rows += "<c r=\"" + QByteArray(1, char('A' + c)) + "1\" t=\"s\"><v>" + QByteArray::number(c) + "</v></c>";
    rows += "</row>";
    for (int r = 2; r <= 11; ++r) {
        const QByteArray n = QByteArray::number(r);
        // The index is taken as strings.size() before the text is appended, so it names the entry
        // added next. Row 2 points at entry 9 ("坏2") and entry 10 ("商品 2"), so row r carries the
        // name "商品 r".
        rows += "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"s\"><v>" + QByteArray::number(strings.size()) + "</v></c>";
        strings << QStringLiteral("坏%1").arg(r);
        rows += "<c r=\"B" + n + "\" t=\"s\"><v>" + QByteArray::number(strings.size()) + "</v></c>";
        strings << QStringLiteral("商品 %1").arg(r);
        // C, D and E are 采购单价, 销售单价 and 库存数量 under the header above. They hold 2.5, 3 and 1 as
        // number cells.
        rows += "<c r=\"C" + n + "\"><v>2.5</v></c><c r=\"D" + n + "\"><v>3</v></c><c r=\"E" + n + "\"><v>1</v></c></row>";
    }
    // extraRow goes after row 11. An empty texts selects the table built from strings; any other
    // texts is passed to xlsx as given.
    return xlsx(rows + extraRow, texts.isEmpty() ? stringItems(strings) : texts);
}

// The crafted workbooks of the reading's limits, by name; the file written.
QString writeLimitCase(const QString &kind, const QString &folder)
{
    using namespace CraftedBook;
    // Row 1 of every xlsx limit case holds 商品名称 and 商品编码 as inline strings.
    const QByteArray header = inlineRow(1, {"商品名称", "商品编码"});
    // "%1" is filled in by QByteArray::replace inside one(), not by QString::arg.
    const QByteArray cell = "<c r=\"%1\" t=\"inlineStr\"><is><t>x</t></is></c>";
    // For example one("A1048576", 1048576) gives the header, then a row r="1048576" with one cell
    // at A1048576.
    auto one = [&](const char *ref, int row) {
        return header + "<row r=\"" + QByteArray::number(row) + "\">" + QByteArray(cell).replace("%1", ref) + "</row>";
    };
    QList<Part> parts;
    // The .xls kinds below replace this with book.xls.
    QString file = folder + QStringLiteral("/book.xlsx");
    if (kind == QLatin1String("far column")) {
        // XFD and 1048576 are the last column and last row an .xlsx sheet can address. The test
        // expects a refusal that names the 256-column limit.
        parts = xlsx(one("XFD1048576", 1048576));
    } else if (kind == QLatin1String("far row")) {
        parts = xlsx(one("A1048576", 1048576));
    } else if (kind == QLatin1String("many cells")) {
        // 4 300 rows of 256 numbers.
        parts = xlsx(header + repeated("<row>" + repeated("<c><v>1</v></c>", 256) + "</row>", 4300));
    } else if (kind == QLatin1String("many texts")) {
        // One item more than SheetFile::MaxSharedStrings. The test expects the refusal of a table
        // above 1000000 entries.
        parts = xlsx(header, repeated("<si><t>a</t></si>", SheetFile::MaxSharedStrings + 1));
    } else if (kind == QLatin1String("much text")) {
        // 11 items of 1000000 characters each make 11 million characters, one million over the
        // 10000000 named in the refusal.
        parts = xlsx(header, repeated("<si><t>" + QByteArray(1000000, 'a') + "</t></si>", 11));
    } else if (kind == QLatin1String("big part")) {
        // Each "<row/>" is 6 bytes, so MaxPartBytes / 6 + 1 of them pass MaxPartBytes even before
        // the header is counted. The repeats compress well enough that the file passes the 1 MB
        // check in readsInBoundedMemory.
        parts = xlsx(header + repeated("<row/>", int(SheetFile::MaxPartBytes / 6) + 1));
    } else if (kind == QLatin1String("big part, size understated")) {
        // Same content as "big part"; the archive's stated size of the sheet is then rewritten to
        // 1000 bytes.
        parts = xlsx(header + repeated("<row/>", int(SheetFile::MaxPartBytes / 6) + 1));
        // An empty name tells readsInBoundedMemory that the file could not be written.
        if (!writeZip(file, parts)) return QString();
        // The test expects the same refusal as for "big part", so the limit has to be reached by
        // what actually unpacks and not by the size the archive states.
        return understateSize(file, QStringLiteral("xl/worksheets/sheet1.xml"), 1000) ? file : QString();
    } else if (kind == QLatin1String("long CDATA section")) {
        // '<' throughout, so that no stretch goes without one.
        parts = xlsx(header + "<row r=\"2\"><c r=\"A2\" t=\"str\"><v><![CDATA[" + QByteArray(60 << 20, '<') + "]]></v></c></row>");
    } else if (kind == QLatin1String("long comment")) {
        // A single comment of 60 << 20 bytes, which is 60 MiB, inside the sheet.
        parts = xlsx(header + "<!--" + QByteArray(60 << 20, '<') + "-->");
    } else if (kind == QLatin1String("text between comments")) {
        // Each stretch of text is one million characters with an empty comment after it. Sixty
        // stretches give 60 MB in one v element, which the test expects to be refused as text of
        // the element v.
        parts = xlsx(header + "<row r=\"2\"><c r=\"A2\" t=\"str\"><v>" + repeated(QByteArray(1000000, 'a') + "<!---->", 60)
                     + "</v></c></row>");
    } else if (kind == QLatin1String("long format code")) {
        // Every cell format shows in the one format of 20 000 characters.
        const QByteArray styles = "<styleSheet><numFmts><numFmt numFmtId=\"164\" formatCode=\"" + QByteArray(20000, '0')
                                  + "\"/></numFmts><cellXfs>" + repeated("<xf numFmtId=\"164\"/>", 65536) + "</cellXfs></styleSheet>";
        // The style sheet is passed as an extra part. Its 65536 cell formats all use format 164,
        // and the test expects the workbook to read in time and memory.
        parts = xlsx(header, {}, {{"xl/styles.xml", styles}});
    } else if (kind == QLatin1String("long text")) {
        // 2 << 20 characters, which is 2 MiB, as one inline string. The expected refusal is the
        // sheet's "内容有误".
        parts = xlsx(header + "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>" + QByteArray(2 << 20, 'a') + "</t></is></c></row>");
    } else {
        // Every other kind is a BIFF workbook written into a compound document.
        file = folder + QStringLiteral("/book.xls");
        // Cells here count from zero: {0, 0} is A1. The header names 商品名称 and 采购单价.
        QList<Cell> cells{{0, 0, QStringLiteral("商品名称")}, {0, 1, QStringLiteral("采购单价")}};
        // Stays -1 for every kind except "xls texts claimed", which sets a different value below.
        qint64 claimed = -1;
        QByteArray globals;
        if (kind == QLatin1String("xls far cell")) {
            // Row 65535 and column 255 counting from zero, which the test row calls IV65536. The
            // test expects 65535 records, all empty except this one.
            cells << Cell{65535, 255, QStringLiteral("x")};
        } else if (kind == QLatin1String("xls 1 MB")) {
            // 15000 records, each with a text, a price of 2.5 + r and a quantity of r. The test
            // expects 15000 records.
            for (int r = 1; r <= 15000; ++r)
                cells << Cell{r, 0, QStringLiteral("商品%1").arg(r)} << Cell{r, 1, 2.5 + r} << Cell{r, 2, double(r)};
        } else if (kind == QLatin1String("xls texts claimed")) {
            // 0x7FFFFFFF is one below 2^31. The test expects the refusal that names the limit of
            // 1000000 texts.
            claimed = 0x7FFFFFFF;
        } else if (kind == QLatin1String("xls long format code")) {
            // 20 000 numbers in the cell format 0, of a number format of 65 000 characters.
            QByteArray format("\xA4\x00\xE8\xFD\x00", 5);
            format += QByteArray(65000, '0');
            QByteArray xf(20, '\0');
            xf[2] = '\xA4';
            // The two records are passed to biffWorkbook as globals, next to the 20 000 numeric
            // cells below.
            globals = biffRecord(0x041E, format) + biffRecord(0x00E0, xf);
            // Column 0 of rows 1 to 20000 holds the numbers 1 to 20000. The test expects 20000
            // records.
            for (int r = 1; r <= 20000; ++r) cells << Cell{r, 0, double(r)};
        }
        // Returns an empty name when the file cannot be written, the same way as the xlsx kinds.
        if (!writeFile(file, compoundDocument(biffWorkbook(cells, QStringLiteral("Sheet1"), claimed, globals)))) return QString();
        return file;
    }
    // Every xlsx kind that does not return earlier is written here.
    return writeZip(file, parts) ? file : QString();
}

} // namespace

// Lets QTest::addColumn and QFETCH carry a list of parts in refusesDamagedParts.
Q_DECLARE_METATYPE(QList<CraftedBook::Part>)

class tst_import : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init before each test function, so each test starts from a fresh G and session.
    // ShopKCMin 5 and ShopKCMax 500 become theKCMin and theKCMax of the products importsProducts
    // creates.
    void init()
    {
        G = AppGlobals();
        setSession();
        G.ShopKCMin = QStringLiteral("5");
        G.ShopKCMax = QStringLiteral("500");
    }

    void readsTheWorkbooks_data();
    void readsTheWorkbooks();
    void bothFormatsReadAlike();
    void readsSheet1ByName();
    void refusesWhatItCannotRead_data();
    void refusesWhatItCannotRead();
    void readsInBoundedMemory_data();
    void readsInBoundedMemory();
    void refusesDamagedParts_data();
    void refusesDamagedParts();
    void damagedWorkbookImportsNothing();
    void importsProducts_data();
    void importsProducts();
    void numbersAreNumbers_data();
    void numbersAreNumbers();
    void zeroStockForNoQuantity_data();
    void zeroStockForNoQuantity();
    void failedWriteLeavesNothing_data();
    void failedWriteLeavesNothing();
    void noStockWithoutSaveStock();
    void refusalsImportNothing_data();
    void refusalsImportNothing();
    void importsBarcodes_data();
    void importsBarcodes();
    void barcodeRefusalsImportNothing_data();
    void barcodeRefusalsImportNothing();
    void stockNeedsAWarehouse();
    void importsPartners();
    void partnerImportRunsToTheEnd();
    void productScreen();
    void longSheetShowsItsLastColumn();
    void partnerScreenRealModalLoop();
};

void tst_import::readsTheWorkbooks_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("xls") << data("import_products.xls");
    QTest::newRow("xlsx") << data("import_products.xlsx");
}

// The sheet's columns come back in the order the file has them, the extra 产地 included. sheetRows
// gives the 1-based sheet row of each record, so 2 to 8 follow the header in row 1.
void tst_import::readsTheWorkbooks()
{
    QFETCH(QString, file);
    const Sheet s = readOrFail(file);
    QCOMPARE(s.columns, (QStringList{"商品名称", "商品编码", "商品分类", "规格", "单位", "采购单价", "销售单价", "库存数量",
                                     "备注", "产地"}));
    QCOMPARE(s.rowCount(), 7);
    QCOMPARE(s.sheetRows, (QVector<int>{2, 3, 4, 5, 6, 7, 8}));
    // missing() lists the required columns the sheet lacks. Here that is none, even though the
    // order differs from the label.
    QCOMPARE(s.missing(SheetImport::productColumns()), QStringList());
    // Columns are looked up by name because the fixture's order differs from productHeader().
    const int code = s.column("商品编码"), price = s.column("采购单价"), sales = s.column("销售单价"),
              count = s.column("库存数量"), remark = s.column("备注");
    QCOMPARE(s.value(0, code), QStringLiteral("P001"));
    QCOMPARE(s.value(0, price), QStringLiteral("2.5"));
    QCOMPARE(s.value(0, sales), QStringLiteral("3"));
    // Empty cells are empty texts; a date shows as a date; a number as its digits.
    QCOMPARE(s.value(1, code), QString());
    // The remark cell is a date in the workbook and comes back as the text of a date, not as its
    // serial number.
    QCOMPARE(s.value(1, remark), QStringLiteral("2012-11-16"));
    // Column 0 is 商品名称. Record 4 has no name, which is the row importsProducts counts as skipped.
    QCOMPARE(s.value(4, 0), QString());
    // The 13-digit number cell comes back as its digits, with no exponent and no ".0".
    QCOMPARE(s.value(5, code), QStringLiteral("6901234567890"));
    QCOMPARE(s.value(5, price), QString());
    QCOMPARE(s.value(6, count), QStringLiteral("0.5"));
    // Record 6 has a 56-character name. importsProducts expects it cut to 50.
    QCOMPARE(s.value(6, 0).size(), 56);
}

void tst_import::bothFormatsReadAlike()
{
    const Sheet a = readOrFail(data("import_products.xls"));
    const Sheet b = readOrFail(data("import_products.xlsx"));
    QCOMPARE(a.columns, b.columns);
    // Compares every cell of every record, not only the headings.
    QCOMPARE(a.rows, b.rows);
    QCOMPARE(a.sheetRows, b.sheetRows);
}

void tst_import::readsSheet1ByName()
{
    // The first sheet of this workbook is "说明"; the rows come from "Sheet1".
    const Sheet s = readOrFail(data("import_partners.xls"), QStringLiteral("sheet1"));
    QCOMPARE(s.columns, (QStringList{"单位名称", "联系人", "联系电话", "地址", "备注"}));
    // Record 3 has an empty name. Its sheet row is 3 + 2 = 5, the row where importsPartners
    // expects the import to stop.
    QCOMPARE(s.rowCount(), 5);
    QCOMPARE(s.value(0, 2), QStringLiteral("13800000000"));
    QCOMPARE(s.value(3, 0), QString());
}

void tst_import::refusesWhatItCannotRead_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("message");
    // Each content value is either the bytes to write or a tag that refusesWhatItCannotRead turns
    // into a file.
    QTest::newRow("text file") << "商品编码,商品名称\n" << "Sheet1" << "不是 Excel 文件";
    QTest::newRow("empty file") << "" << "Sheet1" << "不是 Excel 文件";
    QTest::newRow("zip without workbook") << "zip" << "Sheet1" << "无法读取 Excel 文件";
    QTest::newRow("cut .xls") << "cut-xls" << "Sheet1" << "无法读取 Excel 文件";
    QTest::newRow("no such sheet in .xls") << "xls" << "Sheet9" << "没有名为 Sheet9 的工作表";
    QTest::newRow("no such sheet in .xlsx") << "xlsx" << "Sheet9" << "没有名为 Sheet9 的工作表";
}

void tst_import::refusesWhatItCannotRead()
{
    QFETCH(QString, content);
    QFETCH(QString, sheet);
    QFETCH(QString, message);
    QTemporaryDir dir;
    // The file is called .xlsx even when it holds text, so the refusal depends on the bytes and
    // not on the extension.
    QString file = dir.filePath("book.xlsx");
    if (content == "xls") {
        file = data("import_products.xls");
    } else if (content == "xlsx") {
        file = data("import_products.xlsx");
    } else {
        QByteArray bytes = content.toUtf8();
        if (content == "zip") {
            // An archive with a stray part only (made from the fixture's own bytes would need a zip writer).
            bytes = QByteArray("PK\x03\x04", 4) + QByteArray(60, '\0');
        } else if (content == "cut-xls") {
            QFile f(data("import_products.xls"));
            QVERIFY(f.open(QIODevice::ReadOnly));
            // Keeps only the first 1024 bytes of the real .xls.
            bytes = f.read(1024);
        }
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    Sheet s;
    // A marker column that shows a failed read leaves the caller's sheet as it was.
    s.columns << "untouched";
    QString error;
    QVERIFY(!SheetFile::read(file, sheet, &s, &error));
    QVERIFY2(error.contains(message), qPrintable(error));
    QCOMPARE(s.columns, QStringList{"untouched"});
}

void tst_import::readsInBoundedMemory_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("readable");
    // told is only a part of the message: the check is contains(), not equality.
    QTest::addColumn<QString>("told");   // the refusal names the limit
    // records is compared only for the rows marked readable.
    QTest::addColumn<int>("records");
    QTest::newRow("xlsx: a value at XFD1048576") << "far column" << false << "超过了导入的上限 256 列（A 到 IV 列）" << 0;
    QTest::newRow("xlsx: a value at A1048576") << "far row" << false << "超过了导入的上限 100000 行" << 0;
    QTest::newRow("xlsx: 1.1 million numbers") << "many cells" << false << "单元格超过了导入的上限 1000000 个" << 0;
    QTest::newRow("xlsx: a table of 1 000 001 texts") << "many texts" << false << "文字表超过了导入的上限 1000000 条" << 0;
    QTest::newRow("xlsx: 11 million characters") << "much text" << false << "文字超过了导入的上限 10000000 个字符" << 0;
    QTest::newRow("xlsx: a sheet of 64 MB unpacked") << "big part" << false
                                                     << "xl/worksheets/sheet1.xml：解压后的内容超过了导入的上限 64 MB" << 0;
    QTest::newRow("xlsx: a sheet of 64 MB unpacked said to be 1000 bytes")
        << "big part, size understated" << false << "xl/worksheets/sheet1.xml：解压后的内容超过了导入的上限 64 MB" << 0;
    QTest::newRow("xlsx: 2 MB in one cell") << "long text" << false << "xl/worksheets/sheet1.xml：内容有误" << 0;
    QTest::newRow("xlsx: a CDATA section of 60 MB") << "long CDATA section" << false
                                                   << "xl/worksheets/sheet1.xml：内容有误：有一段内容超过 1024 KB 仍未结束" << 0;
    QTest::newRow("xlsx: a comment of 60 MB") << "long comment" << false
                                             << "xl/worksheets/sheet1.xml：内容有误：有一段内容超过 1024 KB 仍未结束" << 0;
    QTest::newRow("xlsx: 60 MB of a cell's text between comments")
        << "text between comments" << false << "xl/worksheets/sheet1.xml：内容有误：元素 v 的文字超过 1024 KB" << 0;
    // Counting from zero, the far cell's row is 65535, so the sheet has 65535 records after the
    // header.
    QTest::newRow("xls: a value at IV65536") << "xls far cell" << true << "" << 65535;
    QTest::newRow("xls: 1 MB of cells") << "xls 1 MB" << true << "" << 15000;
    // Only the header row holds cells, so the expected count is 0 records.
    QTest::newRow("xlsx: 65 536 cell formats of a format code of 20 000 characters") << "long format code" << true << "" << 0;
    QTest::newRow("xls: 20 000 numbers in a format code of 65 000 characters") << "xls long format code" << true << "" << 20000;
    QTest::newRow("xls: a table claiming 2^31 texts") << "xls texts claimed" << false << "文字表超过了导入的上限 1000000 条" << 0;
}

void tst_import::readsInBoundedMemory()
{
    QFETCH(QString, kind);
    QFETCH(bool, readable);
    QFETCH(QString, told);
    QFETCH(int, records);
    QTemporaryDir dir;
    const QString file = writeLimitCase(kind, dir.path());
    QVERIFY(!file.isEmpty());
    // No file passes 1 MiB on disk, so every limit tested is about what the reader builds from the
    // file, not about its size.
    QVERIFY2(QFileInfo(file).size() <= 1024 * 1024, qPrintable(QString::number(QFileInfo(file).size())));

    // Reading in a child keeps the memory cap and the peak measurement apart from the test process
    // and its earlier allocations.
    const ChildReading r = readInChild(file);
    QVERIFY2(r.failure.isEmpty(), qPrintable(r.failure));
    // ok has to match readable in both directions. A workbook that should be refused but is read
    // fails here too.
    QVERIFY2(r.ok == readable, qPrintable(r.message));
    if (readable) QCOMPARE(r.records, records);
    else QVERIFY2(r.message.contains(told), qPrintable(r.message));
    // A file of a megabyte at most takes less than 200 MB and a few seconds of the processor, or is refused in them.
    QVERIFY2(r.peakKb > 0 && r.peakKb < 200 * 1024, qPrintable(QStringLiteral("peak %1 KB").arg(r.peakKb)));
    // ms is processor time, so a slow or busy machine affects it less than wall-clock time would.
    QVERIFY2(r.ms < 5000, qPrintable(QStringLiteral("%1 ms").arg(r.ms)));
    qInfo("%s: %ld KB, %lld ms", qPrintable(kind), r.peakKb, r.ms);
}

void tst_import::refusesDamagedParts_data()
{
    using namespace CraftedBook;
    QTest::addColumn<QList<Part>>("parts");
    QTest::addColumn<QString>("damage");   // "crc": a byte of the part changed; "inflate": its data cannot unpack
    QTest::addColumn<QString>("told");
    // good is the valid ten-product workbook. Most rows below damage one part of a copy of it.
    QList<Part> good = tenProducts();
    QByteArray texts;
    for (const Part &p : good)
        if (p.name == QLatin1String("xl/sharedStrings.xml")) texts = p.data;
    // Takes everything from the first "<si>" up to, but not including, "</sst>". That gives the
    // items without their wrapper, in the form tenProducts accepts as texts.
    const QByteArray items = texts.mid(texts.indexOf("<si>"), texts.lastIndexOf("</sst>") - texts.indexOf("<si>"));

    // The fifth row's name holds a bare "&": the table of texts is no XML from there on.
    QByteArray ampersand = items;
    // "商品 6" is the name in sheet row 6, the fifth product.
    ampersand.replace("商品 6", "A & B");
    QTest::newRow("a bare & in the table of texts")
        << tenProducts(ampersand) << "" << "xl/sharedStrings.xml：XML 内容有误";
    // A workbook.xml whose sheets and workbook elements are never closed, and no sheet data.
    QTest::newRow("workbook cut off")
        << xlsx({}, {}, {{"xl/workbook.xml", "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                                             "relationships\"><sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/>"}})
        << "" << "xl/workbook.xml：XML 内容有误";
    QList<Part> rels = good;
    // Adds a Relationship element that is never closed before the closing tag.
    for (Part &p : rels)
        if (p.name == QLatin1String("xl/_rels/workbook.xml.rels")) p.data.replace("</Relationships>", "<Relationship Id=\"rId9\" </Relationships>");
    QTest::newRow("relationships not XML") << rels << "" << "xl/_rels/workbook.xml.rels：XML 内容有误";
    // The extra row closes before its cell does.
    QTest::newRow("sheet not XML") << tenProducts({}, "<row r=\"12\"><c r=\"A12\"><v>1</v></row>") << ""
                                   << "xl/worksheets/sheet1.xml：XML 内容有误";
    QList<Part> styles = good;
    // The closing tag's name does not match the element it should close.
    for (Part &p : styles)
        if (p.name == QLatin1String("xl/styles.xml")) p.data.replace("</cellXfs>", "</cellXf>");
    QTest::newRow("styles not XML") << styles << "" << "xl/styles.xml：XML 内容有误";
    // Entry 99 is not in the table: ten products use 9 header texts plus 20 row texts, which is
    // entries 0 to 28.
    QTest::newRow("a cell refers to a text the table lacks")
        << tenProducts({}, "<row r=\"12\"><c r=\"B12\" t=\"s\"><v>99</v></c></row>") << ""
        << "xl/worksheets/sheet1.xml：内容有误：单元格 B12 引用的第 99 条文字在文字表中不存在";
    // Letters and digits to Unicode, but no part of a reference (not column KZ, not row 1587).
    QTest::newRow("a cell position of other letters") << tenProducts({}, "<row r=\"12\"><c r=\"\xC3\xBF" "12\"><v>1</v></c></row>") << ""
                                                      << "xl/worksheets/sheet1.xml：内容有误：单元格位置 ÿ12 不存在";
    // The row part is a non-ASCII digit, so only ASCII digits may form a row number.
    QTest::newRow("a cell position of other digits")
        << tenProducts({}, "<row r=\"12\"><c r=\"A\xD9\xA3\"><v>1</v></c></row>") << ""
        << "xl/worksheets/sheet1.xml：内容有误：单元格位置 A٣ 不存在";
    // Each "<x>" opens one more level inside row and c, and 100 of them pass the 64 levels the
    // refusal names.
    QTest::newRow("elements nested 100 deep")
        << tenProducts({}, "<row r=\"12\"><c r=\"B12\"><v>1</v>" + repeated("<x>", 100) + repeated("</x>", 100) + "</c></row>")
        << "" << "xl/worksheets/sheet1.xml：内容有误：元素嵌套超过 64 层";
    // The DOCTYPE with an entity is put before the items. The refusal names the document type and
    // not the entity.
    QTest::newRow("a document type in the table of texts")
        << tenProducts("<!DOCTYPE sst [<!ENTITY a \"aaaaaaaa\">]>" + items) << ""
        << "xl/sharedStrings.xml：内容有误：含有文档类型定义";

    // Stored parts are not compressed, so a changed byte is only caught by the CRC, with no
    // inflate error first.
    QList<Part> stored = good;
    for (Part &p : stored) p.stored = true;
    QTest::newRow("table of texts fails its CRC") << stored << "crc xl/sharedStrings.xml"
                                                  << "xl/sharedStrings.xml：数据已损坏（CRC 校验不符）";
    QTest::newRow("sheet fails its CRC") << stored << "crc xl/worksheets/sheet1.xml"
                                         << "xl/worksheets/sheet1.xml：数据已损坏（CRC 校验不符）";
    // The compressed parts are used here, so the damage shows as data that cannot be unpacked.
    QTest::newRow("table of texts does not unpack") << good << "inflate xl/sharedStrings.xml"
                                                    << "xl/sharedStrings.xml：数据已损坏（压缩的数据无法解开）";
    QTest::newRow("relationships do not unpack") << good << "inflate xl/_rels/workbook.xml.rels"
                                                 << "xl/_rels/workbook.xml.rels：数据已损坏（压缩的数据无法解开）";
}

void tst_import::refusesDamagedParts()
{
    QFETCH(QList<CraftedBook::Part>, parts);
    QFETCH(QString, damage);
    QFETCH(QString, told);
    QTemporaryDir dir;
    const QString file = dir.filePath("book.xlsx");
    QVERIFY(CraftedBook::writeZip(file, parts));
    // damage.section(' ', 1) is the part's name. The first word chooses a broken inflate stream
    // ("inflate") or a changed byte ("crc").
    if (!damage.isEmpty()) QVERIFY(CraftedBook::damagePart(file, damage.section(' ', 1), damage.startsWith("inflate")));
    Sheet s;
    s.columns << "untouched";
    QString error;
    // If the read succeeds when it should not, the message shows how many records it produced.
    QVERIFY2(!SheetFile::read(file, "Sheet1", &s, &error), qPrintable(QString::number(s.rowCount())));
    QVERIFY2(error.contains(told), qPrintable(error));
    // A refused workbook leaves the caller's sheet as it was.
    QCOMPARE(s.columns, QStringList{"untouched"});
}

void tst_import::damagedWorkbookImportsNothing()
{
    // One bare "&" in the table of texts: neither screen shows a row of the file or imports any.
    QByteArray texts;
    for (const CraftedBook::Part &p : tenProducts())
        if (p.name == QLatin1String("xl/sharedStrings.xml")) texts = p.data;
    // The same bare "&" as in refusesDamagedParts, put into the sixth sheet row's name.
    texts = texts.mid(texts.indexOf("<si>"), texts.lastIndexOf("</sst>") - texts.indexOf("<si>")).replace("商品 6", "A & B");
    QTemporaryDir dir;
    const QString products = dir.filePath("products.xlsx");
    QVERIFY(CraftedBook::writeZip(products, tenProducts(texts)));
    QList<CraftedBook::Part> partnerParts = tenProducts(texts);
    // Renames four headings to the partner columns. "<t>单位</t>" is replaced after 单位名称 and,
    // because it includes the tags, does not touch it.
    for (CraftedBook::Part &p : partnerParts)
        if (p.name == QLatin1String("xl/sharedStrings.xml"))
            p.data.replace("<t>商品名称</t>", "<t>单位名称</t>").replace("<t>商品分类</t>", "<t>联系人</t>")
                .replace("<t>规格</t>", "<t>联系电话</t>").replace("<t>单位</t>", "<t>地址</t>");
    const QString partners = dir.filePath("partners.xlsx");
    QVERIFY(CraftedBook::writeZip(partners, partnerParts));

    Shop shop;
    MsgSpy msgs;
    frmShop_D p;
    // openFile returns false, so the grid stays empty and the import button stays disabled.
    QVERIFY(!p.openFile(products));
    QCOMPARE(msgs.shown.last().kind, Msg::Kind::Error);
    QVERIFY2(msgs.lastText().contains("xl/sharedStrings.xml"), qPrintable(msgs.lastText()));
    QCOMPARE(p.grid()->model()->rowCount(), 0);
    QVERIFY(!p.importButton()->isEnabled());
    // Calling the import handler directly must not write anything either. The 2 are the fixture's
    // P200 and P100.
    p.BitBtn1Click();
    QCOMPARE(shop.n("select count(*) from SShop"), 2);

    frmUnits_D u;
    QVERIFY(!u.openFile(partners));
    QVERIFY2(msgs.lastText().contains("xl/sharedStrings.xml"), qPrintable(msgs.lastText()));
    QVERIFY(!u.importButton()->isEnabled());
    u.BitBtn1Click();
    QCOMPARE(shop.n("select count(*) from SUnits"), 0);
    // Checks every message the run showed, not only the last.
    for (const Msg::Shown &m : msgs.shown) QVERIFY2(!m.text.contains("成功"), qPrintable(m.text));
}

void tst_import::importsProducts_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("xls") << data("import_products.xls");
    QTest::newRow("xlsx") << data("import_products.xlsx");
}

void tst_import::importsProducts()
{
    QFETCH(QString, file);
    Shop shop;
    const int typesBefore = shop.n("select count(*) from SType");
    // true with 一号库 asks for stock to be booked into that warehouse.
    const SheetImport::Outcome o = SheetImport::importProducts(shop.dm(), readOrFail(file), true, "一号库");
    QVERIFY2(o.ok, qPrintable(o.message));
    // The 7 records split as 5 new products, 1 nameless row and the P200 row, which only adds
    // stock.
    QCOMPARE(o.imported, 5);
    QCOMPARE(o.skipped, 1);     // the row without a name
    QCOMPARE(o.categories, 1);  // 饮料, named twice, created once

    // A new category: enabled, discount 100, once; the existing one untouched.
    QCOMPARE(shop.n("select count(*) from SType"), typesBefore + 1);
    // The whole row is compared, so the category's state, discount and empty remark are all
    // checked.
    QCOMPARE(shop.dm().rows("select theState,theZK,Remark from SType where theName='饮料'"),
             (QVector<QVariantList>{{"启用", 100, ""}}));
    QCOMPARE(shop.n("select count(*) from SType where theName='零食'"), 1);

    const QVariantList cola = shop.product("P001");
    QCOMPARE(cola.mid(0, 4), (QVariantList{"饮料", "可口可乐", "500ml", "瓶"}));
    QCOMPARE(Money::fromVariant(cola[4]).toString(), QStringLiteral("2.5"));
    QCOMPARE(Money::fromVariant(cola[5]).toString(), QStringLiteral("3"));
    QCOMPARE(Money::fromVariant(cola[6]).toString(), QStringLiteral("2.5"));   // cost = purchase price
    QCOMPARE(cola[7].toString(), QStringLiteral("冷藏"));
    // thePY is the value the import expects to derive from the name.
    QCOMPARE(cola[8].toString(), QStringLiteral("KKKL"));
    QCOMPARE(cola[9].toInt(), 100);
    // 5 and 500 come from G.ShopKCMin and G.ShopKCMax, set in init.
    QCOMPARE(Money::fromVariant(cola[10]).toString(), QStringLiteral("5"));
    QCOMPARE(Money::fromVariant(cola[11]).toString(), QStringLiteral("500"));
    // The date, the enabled state and "否" for not deleted.
    QCOMPARE(cola.mid(12, 3), (QVariantList{"2012-11-16", "启用", "否"}));
    QCOMPARE(shop.stock(cola[15].toInt()), QStringLiteral("10"));

    // A row without a code gets the next product number of the business date.
    const QVariantList sprite = shop.product("1211160002");
    QCOMPARE(sprite.value(1).toString(), QStringLiteral("雪碧"));
    QCOMPARE(sprite.value(7).toString(), QStringLiteral("2012-11-16"));
    QCOMPARE(shop.stock(sprite.value(15).toInt()), QStringLiteral("5"));

    // The code of a deleted product makes a new product; the deleted one stays as it was.
    const QVariantList chips = shop.product("P100");
    QCOMPARE(chips.value(1).toString(), QStringLiteral("薯片"));
    QVERIFY(chips.value(15).toInt() != shop.p100);
    // The row names 零食, so the product takes that category's 90 instead of 100.
    QCOMPARE(chips.value(9).toInt(), 90);   // the discount of the existing category
    QCOMPARE(shop.n("select count(*) from SShop where theNum='P100'"), 2);
    // The deleted product gets no stock row, even though its code is in the sheet.
    QCOMPARE(shop.stock(shop.p100), QStringLiteral("none"));

    // The code of a live product: nothing of it changes, its stock grows at its own purchase price.
    const QVariantList old = shop.product("P200");
    // The name, price and remark of P200 are the fixture's, not the sheet's.
    QCOMPARE(old.mid(0, 2), (QVariantList{"零食", "老商品"}));
    QCOMPARE(Money::fromVariant(old[4]).toString(), QStringLiteral("8"));
    QCOMPARE(old[7].toString(), QStringLiteral("老备注"));
    // P200 had no stock row before the import, so 7 is the sheet's quantity alone.
    QCOMPARE(shop.stock(shop.p200), QStringLiteral("7"));
    // One ledger row: 7 in and 0 out, priced at P200's own purchase price of 8 rather than the
    // sheet's, with a resulting count of 7.
    QCOMPARE(shop.dm().rows("select theType,theNum,ICount,OCount,SPrice,WCount,theDate,UName from SList where SID=?",
                            {shop.p200}),
             (QVector<QVariantList>{{"商品导入", "", 7, 0, 8, 7, "2012-11-16", "系统管理员"}}));

    // A number as code, empty prices as 0, no quantity: a stock row of 0.
    const QVariantList biscuit = shop.product("6901234567890");
    QCOMPARE(biscuit.value(1).toString(), QStringLiteral("饼干"));
    QCOMPARE(Money::fromVariant(biscuit.value(4)).toString(), QStringLiteral("0"));
    QCOMPARE(shop.stock(biscuit.value(15).toInt()), QStringLiteral("0"));

    // Texts cut to the field's length; the input code from the cut name.
    const QVariantList longOne = shop.product("P005");
    // The 56-character name is cut to 50 characters.
    QCOMPARE(longOne.value(1).toString().size(), 50);
    QCOMPARE(longOne.value(0).toString(), QString());
    // With no category, the discount is 100.
    QCOMPARE(longOne.value(9).toInt(), 100);
    QCOMPARE(shop.stock(longOne.value(15).toInt()), QStringLiteral("0.5"));

    // The row without a name made nothing.
    QCOMPARE(shop.n("select count(*) from SShop where theNum='P300'"), 0);
    // 6 ledger rows: one per new product (5) plus one for P200.
    QCOMPARE(shop.n("select count(*) from SList where theType='商品导入' and theNum=''"), 6);

    // The stock is booked at every run: a second import doubles it.
    const SheetImport::Outcome again = SheetImport::importProducts(shop.dm(), readOrFail(file), true, "一号库");
    QVERIFY(again.ok);
    QCOMPARE(again.categories, 0);
    // Cola's stock goes from 10 to 20.
    QCOMPARE(shop.stock(cola[15].toInt()), QStringLiteral("20"));
}

void tst_import::noStockWithoutSaveStock()
{
    Shop shop;
    // false with an empty warehouse: no stock is asked for, so the missing warehouse is not
    // refused.
    const SheetImport::Outcome o =
        SheetImport::importProducts(shop.dm(), readOrFail(data("import_products.xlsx")), false, QString());
    QVERIFY(o.ok);
    QCOMPARE(o.imported, 5);
    // stockRows counts bookings. Without stock there are none, not even for P200.
    QCOMPARE(o.stockRows, 0);
    QCOMPARE(shop.n("select count(*) from UKC"), 0);
    QCOMPARE(shop.n("select count(*) from SList"), 0);
    // The row with a live product's code is passed over entirely.
    QCOMPARE(shop.product("P200").value(1).toString(), QStringLiteral("老商品"));
    // P200 is neither changed nor copied.
    QCOMPARE(shop.n("select count(*) from SShop where theNum='P200'"), 1);
}

void tst_import::refusalsImportNothing_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QStringList>("badRow");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("column");
    // In each row below the bad row is sheet row 3, after the header in row 1 and the good row in
    // row 2.
    const QStringList h = productHeader();
    QTest::newRow("price not a number")
        << h << QStringList{"B2", "新分类", "坏价格", "", "个", "abc", "2", "1", ""}
        << "表格第 3 行的 采购单价 “abc”不是有效的数值" << 3 << "采购单价";
    // A thousands separator makes the value not a number.
    QTest::newRow("grouped digits") << h << QStringList{"B2", "", "坏价格", "", "个", "1", "1,200", "1", ""}
                                    << "表格第 3 行的 销售单价 “1,200”不是有效的数值" << 3 << "销售单价";
    // 1.23456 has five decimal places, one more than allowed.
    QTest::newRow("five decimals") << h << QStringList{"B2", "", "坏价格", "", "个", "1.23456", "2", "1", ""}
                                   << "表格第 3 行的 采购单价 最多只能有四位小数" << 3 << "采购单价";
    QTest::newRow("negative quantity") << h << QStringList{"B2", "", "坏数量", "", "个", "1", "2", "-3", ""}
                                       << "表格第 3 行的 库存数量 不能小于零" << 3 << "库存数量";
    // 1000000000 is refused as out of range, not as not a number.
    QTest::newRow("quantity too large") << h << QStringList{"B2", "", "坏数量", "", "个", "1", "2", "1000000000", ""}
                                        << "表格第 3 行的 库存数量 “1000000000”超出允许的范围" << 3 << "库存数量";
    // noRemark has no 备注. noCount drops index 7, which is 库存数量.
    QStringList noRemark = h;
    noRemark.removeLast();
    QStringList noCount = h;
    noCount.removeAt(7);
    // Row 0 means the refusal comes before any row, so failedRow and failedColumn are not checked.
    QTest::newRow("missing column") << noRemark << QStringList{"B2", "", "好", "", "个", "1", "2", "1"}
                                    << "Sheet1 的表头缺少以下列：备注" << 0 << "";
    // The bad row's "x" and "y" would fail as prices, yet the missing column is reported first.
    QTest::newRow("missing columns before any row") << noCount << QStringList{"B2", "", "坏", "", "个", "x", "y", ""}
                                                    << "缺少以下列：库存数量" << 0 << "";
}

void tst_import::refusalsImportNothing()
{
    QFETCH(QStringList, header);
    QFETCH(QStringList, badRow);
    QFETCH(QString, message);
    QFETCH(int, row);
    QFETCH(QString, column);
    Shop shop;
    // The first row alone would create a product, a category and stock.
    const QStringList good{"A1", "新分类", "好商品", "", "个", "1", "2", "3", ""};
    // good is sheet row 2 and badRow is sheet row 3.
    const Sheet s = sheetOf({header, good, badRow});
    const int products = shop.n("select count(*) from SShop"), types = shop.n("select count(*) from SType");

    const SheetImport::Outcome o = SheetImport::importProducts(shop.dm(), s, true, "一号库");
    QVERIFY(!o.ok);
    QVERIFY2(o.message.contains(message), qPrintable(o.message));
    // Only refusals of a row also name the row, the column and "没有导入".
    if (row) {
        QCOMPARE(o.failedRow, row);
        QVERIFY(o.message.contains(QStringLiteral("没有导入")));
        QCOMPARE(o.failedColumn, column);
    }
    // The counts are unchanged, so the good row's product, its new category, its stock and its
    // ledger row were all undone.
    QCOMPARE(shop.n("select count(*) from SShop"), products);
    QCOMPARE(shop.n("select count(*) from SType"), types);
    QCOMPARE(shop.n("select count(*) from UKC"), 0);
    QCOMPARE(shop.n("select count(*) from SList"), 0);
}

void tst_import::importsBarcodes_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("column");   // the sheet has the column "商品条码"
    QTest::newRow("xlsx") << "xlsx" << true;
    QTest::newRow("xls") << "xls" << true;
    QTest::newRow("xlsx without the column") << "xlsx" << false;
    QTest::newRow("xls without the column") << "xls" << false;
}

// The optional column gives new products their barcodes, typed as text or
// held as a number; a sheet without it imports as it always did.
void tst_import::importsBarcodes()
{
    QFETCH(QString, format);
    QFETCH(bool, column);
    QStringList header = productHeader();
    // Inserting at index 1 moves every later heading one place to the right.
    if (column) header.insert(1, QStringLiteral("商品条码"));   // anywhere: columns are found by name
    // Code, barcode (a number cell when a double), name; the rest as every row has it.
    const QList<QPair<QString, QVariant>> rows{{"N1", QStringLiteral("6901234567892")},
                                               {"N2", 4006381333931.0},
                                               {"N3", QString()},
                                               {"N4", QStringLiteral("AB-12/x")},
                                               // A known code: its product keeps what it has.
                                               {"P200", QStringLiteral("9780201379624")}};
    QTemporaryDir dir;
    QString file;
    if (format == "xlsx") {
        // Every cell starts as an inline string. The number cell for N2 is swapped in below.
        QByteArray sheet = CraftedBook::inlineRow(1, header);
        for (int r = 0; r < rows.size(); ++r) {
            // The row is built without the barcode, in productHeader order, so it can serve the
            // sheet without the column as it is.
            QStringList values{rows[r].first, "", QStringLiteral("商品%1").arg(r), "", "个", "1", "2", "3", ""};
            // at is the sheet row, so the first entry lands in row 2.
            const int at = 2 + r;
            if (!column) {
                sheet += CraftedBook::inlineRow(at, values);
                continue;
            }
            // A double gets a placeholder "#" that the cell below replaces.
            values.insert(1, rows[r].second.typeId() == QMetaType::Double ? QStringLiteral("#") : rows[r].second.toString());
            QByteArray row = CraftedBook::inlineRow(at, values);
            // A number cell holding the barcode.
            const QByteArray ref = "B" + QByteArray::number(at);
            const qsizetype from = row.indexOf("<c r=\"" + ref + "\"");
            if (rows[r].second.typeId() == QMetaType::Double)
                row.replace(from, row.indexOf("</c>", from) + 4 - from,
                            "<c r=\"" + ref + "\"><v>" + QByteArray::number(rows[r].second.toDouble(), 'g', 15) + "</v></c>");
            sheet += row;
        }
        file = dir.filePath("book.xlsx");
        QVERIFY(CraftedBook::writeZip(file, CraftedBook::xlsx(sheet)));
    } else {
        // In the .xls, rows and columns count from zero: the header is row 0 and the entries are
        // rows 1 to 5.
        QList<CraftedBook::Cell> cells;
        for (int c = 0; c < header.size(); ++c) cells << CraftedBook::Cell{0, c, header[c]};
        // With the barcode at column 1, the name and every later cell move one column right.
        const int shift = column ? 1 : 0;
        for (int r = 0; r < rows.size(); ++r) {
            const int at = r + 1;
            // Category, 规格 and remark are left out. They read back as empty cells.
            cells << CraftedBook::Cell{at, 0, rows[r].first} << CraftedBook::Cell{at, 2 + shift, QStringLiteral("商品%1").arg(r)}
                  << CraftedBook::Cell{at, 4 + shift, QStringLiteral("个")} << CraftedBook::Cell{at, 5 + shift, 1.0}
                  << CraftedBook::Cell{at, 6 + shift, 2.0} << CraftedBook::Cell{at, 7 + shift, 3.0};
            // An empty barcode is written as no cell at all. A double stays a number cell.
            if (column && !(rows[r].second.typeId() == QMetaType::QString && rows[r].second.toString().isEmpty()))
                cells << CraftedBook::Cell{at, 1, rows[r].second};
        }
        file = dir.filePath("book.xls");
        QVERIFY(CraftedBook::writeXls(file, cells));
    }
    Shop shop;
    const SheetImport::Outcome o = SheetImport::importProducts(shop.dm(), readOrFail(file), true, "一号库");
    QVERIFY2(o.ok, qPrintable(o.message));
    // N1 to N4 are new (4). P200 still gets a stock booking, which makes 5.
    QCOMPARE(o.imported, 4);
    QCOMPARE(o.stockRows, 5);
    // A null value shows as "(none)", so an empty barcode must be stored as null and not as an
    // empty text.
    auto barCode = [&](const QString &code) {
        const QVariant v = shop.dm().value("select theBarCode from SShop where theNum=? and theDel='否'", {code});
        return v.isNull() ? QStringLiteral("(none)") : v.toString();
    };
    QStringList got;
    for (const char *code : {"N1", "N2", "N3", "N4", "P200"}) got << barCode(QLatin1String(code));
    // The number cell for N2 must come back as its 13 digits, with no ".0" or exponent.
    const QStringList expected = column ? QStringList{"6901234567892", "4006381333931", "(none)", "AB-12/x", "(none)"}
                                        : QStringList{"(none)", "(none)", "(none)", "(none)", "(none)"};
    QCOMPARE(got, expected);
    // P200 had no stock row before, so 3 is the sheet's quantity alone.
    QCOMPARE(shop.stock(shop.p200), QStringLiteral("3"));
    // No product carries the known code's barcode.
    QCOMPARE(shop.n("select count(*) from SShop where theBarCode='9780201379624'"), 0);
}

void tst_import::barcodeRefusalsImportNothing_data()
{
    QTest::addColumn<QStringList>("badRow");   // the second row, its barcode last
    QTest::addColumn<QString>("message");      // empty when the sheet is imported
    QTest::addColumn<QString>("column");
    // Every refusal message ends with these two newlines and this sentence. The rows below compare
    // the whole text.
    const QString rest = QStringLiteral("\n\n本文件的数据都没有导入。请在表格中改正后重新导入。");
    // The barcode is the tenth cell, placed under the 商品条码 heading that the test appends.
    auto row = [](const QString &code, const QString &barCode) {
        return QStringList{code, "", "坏条码", "", "个", "1", "2", "1", "", barCode};
    };
    const QString form = QStringLiteral("不是有效的条码（只能由字母、数字和符号组成，不含空格，最多 32 个字符）");
    QTest::newRow("a blank inside") << row("B2", "6901 234567892")
                                    << "表格第 3 行的 商品条码 “6901 234567892”" + form + rest << "商品条码";
    QTest::newRow("33 characters") << row("B2", QString(33, QLatin1Char('1')))
                                   << "表格第 3 行的 商品条码 “" + QString(33, QLatin1Char('1')) + "”" + form + rest << "商品条码";
    // Of a 5000-character cell, the message shows only the first 40 characters, followed by "…".
    QTest::newRow("a long cell shown cut short") << row("B2", QString(5000, QLatin1Char('1')))
                                                 << "表格第 3 行的 商品条码 “" + QString(40, QLatin1Char('1')) + "…”" + form + rest
                                                 << "商品条码";
    // Full-width digits count as invalid barcode characters.
    QTest::newRow("wide digits") << row("B2", QStringLiteral("６９０１２３"))
                                 << "表格第 3 行的 商品条码 “６９０１２３”" + form + rest << "商品条码";
    // The same barcode as the good row, which is sheet row 2.
    QTest::newRow("repeated in the sheet") << row("B2", "6901234567892")
                                           << "表格第 3 行的 商品条码 6901234567892 与第 2 行的商品条码重复" + rest << "商品条码";
    QTest::newRow("a live product's barcode") << row("B2", "6900000000001")
                                              << "表格第 3 行的 商品条码 6900000000001 已被商品 P200 老商品 使用" + rest
                                              << "商品条码";
    // A barcode may not equal a live product's code either.
    QTest::newRow("a live product's code") << row("B2", "P200")
                                           << "表格第 3 行的 商品条码 P200 已被商品 P200 老商品 用作商品编码" + rest << "商品条码";
    // The code A1 only exists as the sheet's earlier row, so rows of the same sheet are checked
    // against each other.
    QTest::newRow("the code of the sheet's first product") << row("B2", "A1")
                                                           << "表格第 3 行的 商品条码 A1 已被商品 A1 好商品 用作商品编码" + rest
                                                           << "商品条码";
    // Here the code clashes with a barcode, so the refused column is 商品编码.
    QTest::newRow("a code that is a live barcode") << row("6900000000001", "")
                                                   << "表格第 3 行的 商品编码 6900000000001 已被商品 P200 老商品 用作商品条码" + rest
                                                   << "商品编码";
    QTest::newRow("a code that is the first product's barcode") << row("6901234567892", "")
                                                                << "表格第 3 行的 商品编码 6901234567892 已被商品 A1 好商品 用作商品条码" + rest
                                                                << "商品编码";
    // A deleted product's barcode may be reused, so this sheet imports.
    QTest::newRow("a deleted product's barcode") << row("B2", "6900000000002") << QString() << QString();
    // The P200 row only adds stock, so its barcode is not taken and does not clash with 好商品's.
    QTest::newRow("a known code with the first product's barcode") << row("P200", "6901234567892") << QString() << QString();
}

// Each refusal of a barcode names the sheet row and stops the whole import.
void tst_import::barcodeRefusalsImportNothing()
{
    QFETCH(QStringList, badRow);
    QFETCH(QString, message);
    QFETCH(QString, column);
    Shop shop;
    // Gives the live and the deleted fixture product the barcodes that the rows above run into.
    shop.dm().mySQL("update SShop set theBarCode='6900000000001' where ID=?", {shop.p200});
    shop.dm().mySQL("update SShop set theBarCode='6900000000002' where ID=?", {shop.p100});
    QStringList header = productHeader();
    header << QStringLiteral("商品条码");
    // The good row is sheet row 2. It would create a product with the barcode 6901234567892.
    const QStringList good{"A1", "新分类", "好商品", "", "个", "1", "2", "3", "", "6901234567892"};
    QTemporaryDir dir;
    const QString file = dir.filePath("book.xlsx");
    QVERIFY(CraftedBook::writeZip(file, CraftedBook::xlsx(CraftedBook::inlineRow(1, header) + CraftedBook::inlineRow(2, good)
                                                          + CraftedBook::inlineRow(3, badRow))));
    const int products = shop.n("select count(*) from SShop"), types = shop.n("select count(*) from SType");

    const SheetImport::Outcome o = SheetImport::importProducts(shop.dm(), readOrFail(file), true, "一号库");
    // An empty message marks a sheet that must import, with 好商品 alone holding the barcode.
    if (message.isEmpty()) {
        QVERIFY2(o.ok, qPrintable(o.message));
        QCOMPARE(shop.n("select count(*) from SShop where theBarCode='6901234567892'"), 1);
        QCOMPARE(shop.dm().value("select theName from SShop where theBarCode='6901234567892'").toString(), QStringLiteral("好商品"));
        return;
    }
    QVERIFY(!o.ok);
    // The whole message is compared, the appended sentence included.
    QCOMPARE(o.message, message);
    QCOMPARE(o.failedRow, 3);
    QCOMPARE(o.failedColumn, column);
    QCOMPARE(shop.n("select count(*) from SShop"), products);
    QCOMPARE(shop.n("select count(*) from SType"), types);
    QCOMPARE(shop.n("select count(*) from UKC"), 0);
    QCOMPARE(shop.n("select count(*) from SList"), 0);
}

void tst_import::numbersAreNumbers_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QByteArray>("value");   // as the workbook holds it
    // For .xls the refusal shows "#NUM!" and not the value written.
    QTest::addColumn<QString>("shown");      // as the refusal shows it; empty when the number is taken
    QTest::newRow("xlsx NaN price") << "xlsx" << "采购单价" << QByteArray("NaN") << "NaN";
    QTest::newRow("xlsx nan sales price") << "xlsx" << "销售单价" << QByteArray("nan") << "nan";
    QTest::newRow("xlsx inf quantity") << "xlsx" << "库存数量" << QByteArray("inf") << "inf";
    QTest::newRow("xlsx -INF price") << "xlsx" << "采购单价" << QByteArray("-INF") << "-INF";
    QTest::newRow("xlsx Infinity quantity") << "xlsx" << "库存数量" << QByteArray("Infinity") << "Infinity";
    QTest::newRow("xlsx 1e999 price") << "xlsx" << "采购单价" << QByteArray("1e999") << "1e999";
    // 1E5 is taken as the number 100000.
    QTest::newRow("xlsx 1E5 quantity is 100000") << "xlsx" << "库存数量" << QByteArray("1E5") << "";
    QTest::newRow("xls NaN price") << "xls" << "采购单价" << QByteArray("nan") << "#NUM!";
    QTest::newRow("xls infinite sales price") << "xls" << "销售单价" << QByteArray("inf") << "#NUM!";
    QTest::newRow("xls -infinite quantity") << "xls" << "库存数量" << QByteArray("-inf") << "#NUM!";
}

void tst_import::numbersAreNumbers()
{
    QFETCH(QString, format);
    QFETCH(QString, column);
    QFETCH(QByteArray, value);
    QFETCH(QString, shown);
    const QStringList header = productHeader();
    // at is both the heading's index and the sheet column: for 采购单价, index 5 gives column F.
    const int at = int(header.indexOf(column));
    QTemporaryDir dir;
    QString file;
    if (format == "xlsx") {
        // A number cell (no type) holding the text.
        QByteArray row = CraftedBook::inlineRow(2, {"N1", "", "新商品", "", "个", "1", "2", "3", ""});
        // For example 采购单价 gives "F2".
        const QByteArray ref = QByteArray(1, char('A' + at)) + "2";
        const qsizetype from = row.indexOf("<c r=\"" + ref + "\"");
        // Replaces the inline string cell with a typeless cell holding the raw text, which a
        // reader takes as a number.
        row.replace(from, row.indexOf("</c>", from) + 4 - from, "<c r=\"" + ref + "\"><v>" + value + "</v></c>");
        file = dir.filePath("book.xlsx");
        QVERIFY(CraftedBook::writeZip(file, CraftedBook::xlsx(CraftedBook::inlineRow(1, header) + row)));
    } else {
        QList<CraftedBook::Cell> cells;
        for (int c = 0; c < header.size(); ++c) cells << CraftedBook::Cell{0, c, header[c]};
        cells << CraftedBook::Cell{1, 0, QStringLiteral("N1")} << CraftedBook::Cell{1, 2, QStringLiteral("新商品")}
              << CraftedBook::Cell{1, 5, 1.0} << CraftedBook::Cell{1, 6, 2.0} << CraftedBook::Cell{1, 7, 3.0};
        // "nan" gives a quiet NaN. Any other value gives infinity, negative when it starts with
        // '-'.
        const double d = value == "nan" ? std::numeric_limits<double>::quiet_NaN()
                                        : (value.startsWith('-') ? -1 : 1) * std::numeric_limits<double>::infinity();
        // Overwrites the value the row already has in that column. Columns 5 to 7 are the ones
        // given above.
        for (CraftedBook::Cell &c : cells)
            if (c.row == 1 && c.column == at) c.value = d;
        file = dir.filePath("book.xls");
        QVERIFY(CraftedBook::writeXls(file, cells));
    }
    Shop shop;
    const SheetImport::Outcome o = SheetImport::importProducts(shop.dm(), readOrFail(file), true, "一号库");
    // An empty shown marks the one value that must be accepted.
    if (shown.isEmpty()) {
        QVERIFY2(o.ok, qPrintable(o.message));
        QCOMPARE(shop.stock(shop.product("N1").value(15).toInt()), QStringLiteral("100000"));
        return;
    }
    QVERIFY(!o.ok);
    // failedRow is the sheet row, 2, right after the header.
    QCOMPARE(o.failedRow, 2);
    QCOMPARE(o.failedColumn, column);
    QVERIFY2(o.message.contains(QStringLiteral("表格第 2 行的 %1 “%2”不是有效的数值").arg(column, shown)), qPrintable(o.message));
    // Only the fixture's two products remain.
    QCOMPARE(shop.n("select count(*) from SShop"), 2);
    QCOMPARE(shop.n("select count(*) from UKC"), 0);
}

void tst_import::zeroStockForNoQuantity_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::newRow("0") << "0";
    QTest::newRow("empty") << "";
    QTest::newRow("0.0000") << "0.0000";
}

void tst_import::zeroStockForNoQuantity()
{
    // With "保存库存", a row without a quantity still books the product into the
    // warehouse with 0, so it is listed under 零库存 there; a stock row the
    // product already has keeps its quantity. Each booking has its ledger row.
    QFETCH(QString, quantity);
    Shop shop;
    // P200 already holds 6 in 一号库 before the import.
    shop.dm().KC_Up("一号库", shop.p200, Money::fromString("6"));
    const Sheet s = sheetOf({productHeader(),
                             {"N1", "", "新商品", "", "个", "1", "2", quantity, ""},
                             {"P200", "", "老商品", "", "个", "1", "2", quantity, ""},
                             {"N2", "", "有库存的新商品", "", "个", "1", "2", "4", ""}});
    const SheetImport::Outcome o = SheetImport::importProducts(shop.dm(), s, true, "一号库");
    QVERIFY2(o.ok, qPrintable(o.message));
    // N1 and N2 are new. P200's row adds no product but is still booked, so there are 3 stock
    // rows.
    QCOMPARE(o.imported, 2);
    QCOMPARE(o.stockRows, 3);
    const int n1 = shop.product("N1").value(15).toInt();
    QCOMPARE(shop.stock(n1), QStringLiteral("0"));
    // A quantity of 0 or none leaves P200's existing 6 as it was.
    QCOMPARE(shop.stock(shop.p200), QStringLiteral("6"));
    QCOMPARE(shop.stock(shop.product("N2").value(15).toInt()), QStringLiteral("4"));
    // A real stock row of 0 exists for N1, not just the absence of one.
    QCOMPARE(shop.n("select count(*) from UKC where theCount=0 and WName='一号库' and SID=?", {n1}), 1);
    // 3 ledger rows, one per booking, including those of 0.
    QCOMPARE(shop.n("select count(*) from SList"), 3);

    // Without "保存库存" the same sheet books nothing.
    Shop other;
    // A second fresh database, so that nothing the first run booked counts here.
    const SheetImport::Outcome none = SheetImport::importProducts(other.dm(), s, false, QString());
    QVERIFY2(none.ok, qPrintable(none.message));
    QCOMPARE(other.n("select count(*) from UKC"), 0);
    QCOMPARE(other.n("select count(*) from SList"), 0);
}

void tst_import::failedWriteLeavesNothing_data()
{
    QTest::addColumn<bool>("products");
    QTest::newRow("partners") << false;
    QTest::newRow("products with stock") << true;
}

void tst_import::failedWriteLeavesNothing()
{
    // The engine refuses the third new row: nothing of the file stays, and the screen says so.
    QFETCH(bool, products);
    Shop shop;
    // Gives SUnits one row before the import, so that before is not 0 for the partner row either.
    shop.t.addPartner(QStringLiteral("老单位"));
    const QString table = products ? QStringLiteral("SShop") : QStringLiteral("SUnits");
    // before is 2 for SShop (the fixture's two products) and 1 for SUnits.
    const int before = shop.n("select count(*) from " + table);
    QTemporaryDir dir;
    const QString file = dir.filePath("book.xlsx");
    QByteArray rows;
    if (products) {
        rows = CraftedBook::inlineRow(1, productHeader());
        // Sheet rows 2 to 6 give 5 new products, each with a category of its own.
        for (int r = 2; r <= 6; ++r)
            rows += CraftedBook::inlineRow(r, {QStringLiteral("N%1").arg(r), QStringLiteral("新分类%1").arg(r),
                                               QStringLiteral("新商品%1").arg(r), "", "个", "1", "2", "3", ""});
    } else {
        rows = CraftedBook::inlineRow(1, {"单位名称", "联系人", "联系电话", "地址", "备注"});
        // Partner rows fill only the name and the contact. The other cells are empty.
        for (int r = 2; r <= 6; ++r) rows += CraftedBook::inlineRow(r, {QStringLiteral("新单位%1").arg(r), "张三"});
    }
    QVERIFY(CraftedBook::writeZip(file, CraftedBook::xlsx(rows)));
    // Sets up the refusal of an insert into the table, carrying this message, partway through the
    // five rows.
    shop.t.failInserts(table, QStringLiteral("refused by the test"), before + 2);

    MsgSpy msgs;
    // Both screens are used through frmImport, so the same steps drive either one.
    std::unique_ptr<frmImport> w;
    if (products) w = std::make_unique<frmShop_D>();
    else w = std::make_unique<frmUnits_D>();
    QVERIFY(w->openFile(file));
    QCOMPARE(w->grid()->model()->rowCount(), 5);
    if (products) {
        // Picks the first warehouse and asks for stock, so a failed run would also have stock and
        // ledger rows to undo.
        w->warehouse()->setCurrentIndex(0);
        w->saveStock()->setChecked(true);
    }
    w->BitBtn1Click();
    QCOMPARE(msgs.shown.last().kind, Msg::Kind::Error);
    QVERIFY2(msgs.lastText().contains("refused by the test") && msgs.lastText().contains("本文件的数据都没有导入"),
             qPrintable(msgs.lastText()));
    // The dialog's result stays 0, so it was not accepted.
    QCOMPARE(w->result(), 0);
    // The refusal is turned off before the counts, so only the failed run is measured.
    shop.t.stopFailing(table);
    QCOMPARE(shop.n("select count(*) from " + table), before);
    QCOMPARE(shop.n("select count(*) from SShop where theName like '新商品%'"), 0);
    QCOMPARE(shop.n("select count(*) from SUnits where theName like '新单位%'"), 0);
    // The categories the rows would have created were undone with the products.
    QCOMPARE(shop.n("select count(*) from SType where theName like '新分类%'"), 0);
    QCOMPARE(shop.n("select count(*) from UKC"), 0);
    QCOMPARE(shop.n("select count(*) from SList"), 0);
}

void tst_import::stockNeedsAWarehouse()
{
    Shop shop;
    // true with an empty warehouse is refused before any row is written.
    const SheetImport::Outcome o =
        SheetImport::importProducts(shop.dm(), readOrFail(data("import_products.xls")), true, QString());
    QVERIFY(!o.ok);
    QCOMPARE(o.message, QStringLiteral("请选择 仓库名称！"));
    QCOMPARE(shop.n("select count(*) from SShop"), 2);
}

void tst_import::importsPartners()
{
    TestDb t;
    // A live partner whose name is in the sheet. The import must leave it as it is.
    const int existing = t.addPartner(QStringLiteral("已有单位"), QStringLiteral("供应商"));
    t.dm().mySQL("update SUnits set thePro='原联系人' where ID=?", {existing});
    // A deleted partner whose name is in the sheet.
    const int deleted = t.addPartner(QStringLiteral("大华批发"));
    t.dm().mySQL("update SUnits set theDel='是' where ID=?", {deleted});

    const SheetImport::Outcome o = SheetImport::importPartners(t.dm(), readOrFail(data("import_partners.xls")));
    QVERIFY(o.ok);
    // Of sheet rows 2 to 4, two are new (华联超市 and 大华批发) and 已有单位 is skipped as already present.
    QCOMPARE(o.imported, 2);
    QCOMPARE(o.skipped, 1);
    // Sheet row 5 is record 3, whose name is empty. Nothing after it is read, so 不会导入 is never
    // imported.
    QCOMPARE(o.stoppedAtRow, 5);   // the row without a name ends the import
    // A new partner gets these defaults: empty remark, the type 两者皆是, enabled, not deleted, and
    // both balances 0.
    QCOMPARE(t.dm().rows("select thePro,thePho,theAdd,Remark,thePY,theType,theState,theDel,theYS,theYF from SUnits "
                         "where theName='华联超市'"),
             (QVector<QVariantList>{{"张三", "13800000000", "北京", "", "HLCS", "两者皆是", "启用", "否", 0, 0}}));
    // The live partner of that name is left as it was; the deleted one does not count.
    QCOMPARE(t.dm().value("select thePro from SUnits where ID=?", {existing}).toString(), QStringLiteral("原联系人"));
    QCOMPARE(t.dm().value("select count(*) from SUnits where theName='已有单位'").toInt(), 1);
    // The deleted 大华批发 stays deleted, and a new live one is added.
    QCOMPARE(t.dm().value("select count(*) from SUnits where theName='大华批发' and theDel='否'").toInt(), 1);
    QCOMPARE(t.dm().value("select count(*) from SUnits where theName='不会导入'").toInt(), 0);
}

void tst_import::partnerImportRunsToTheEnd()
{
    TestDb t;
    // A name of 60 copies of one character, to be cut to 50.
    const QString longName = QString(60, QChar(0x5E97));
    // The columns are in the opposite order of the partner sheet's. The import finds them by name.
    const Sheet s = sheetOf({{"备注", "地址", "联系电话", "联系人", "单位名称"},
                             {"r", "a", "1", "p", longName},
                             {"", "", "", "", "  空格单位  "},
                             {"", "", "", "", "空格单位"}});
    const SheetImport::Outcome o = SheetImport::importPartners(t.dm(), s);
    QVERIFY(o.ok);
    // 0 means no row stopped the import.
    QCOMPARE(o.stoppedAtRow, 0);
    QCOMPARE(o.imported, 2);
    // The third record equals the second once both are trimmed.
    QCOMPARE(o.skipped, 1);  // the same name once its blanks are trimmed
    // The stored name is the first 50 characters.
    QCOMPARE(t.dm().value("select count(*) from SUnits where theName=?", {longName.left(50)}).toInt(), 1);
    // A missing column is told before any row.
    const SheetImport::Outcome m = SheetImport::importPartners(t.dm(), sheetOf({{"单位名称", "联系人"}, {"新单位", "x"}}));
    QVERIFY(!m.ok);
    // Only the three missing names, in that order and joined by "、", are expected in the message.
    QVERIFY(m.message.contains(QStringLiteral("联系电话、地址、备注")));
    QCOMPARE(t.dm().value("select count(*) from SUnits where theName='新单位'").toInt(), 0);
}

// The texts a label shows each time it is painted.
class PaintedTexts : public QObject {
public:
    // Every non-empty text the watched label had when a paint event reached it, in order.
    QStringList seen;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            // The filter is only installed on a QLabel, so the static_cast holds.
            const QString text = static_cast<QLabel *>(watched)->text();
            if (!text.isEmpty()) seen << text;
        }
        // Returns false so the label still paints.
        return false;
    }
};

// Five-digit row numbers widen the grid's left header; the window grows so
// that "备注" is still whole in sight at 1366 pixels.
void tst_import::longSheetShowsItsLastColumn()
{
    Shop shop;
    MsgSpy msgs;
    QByteArray rows = CraftedBook::inlineRow(1, {"商品编码", "商品分类", "商品名称", "规格", "单位", "采购单价", "销售单价",
                                                 "库存数量", "备注"});
    // Sheet rows 2 to 10001 make 10000 records. The last numbers have five digits.
    for (int r = 2; r <= 10001; ++r)
        rows += CraftedBook::inlineRow(r, {QStringLiteral("P%1").arg(r), "零食", "薯片", "袋", "袋", "1", "2", "", "备注"});
    QTemporaryDir dir;
    const QString file = dir.filePath("long.xlsx");
    QVERIFY(CraftedBook::writeZip(file, CraftedBook::xlsx(rows)));
    // Skips on a screen narrower than 1366 pixels, where the check below could not hold.
    if (QGuiApplication::primaryScreen()->availableGeometry().width() < 1366)
        QSKIP("needs a screen of 1366 pixels (ctest gives one)");
    frmShop_D w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The file dialog is answered with the path of the long workbook.
    msgs.answer = true;
    Msg::setAnswerText(file);
    w.Button1Click();
    QCOMPARE(w.grid()->model()->rowCount(), 10000);
    // Widening the window must not take it past 1366 pixels.
    QVERIFY(w.width() <= 1366);
    QTableView *g = w.grid();
    // Waits until the viewport has been laid out before measuring it.
    QTRY_VERIFY(g->viewport()->width() > 0);
    const int last = g->model()->columnCount() - 1;
    QCOMPARE(g->model()->headerData(last, Qt::Horizontal).toString(), QStringLiteral("备注"));
    // The right edge of the last column, 备注, must lie within the viewport.
    QTRY_VERIFY2(g->columnViewportPosition(last) + g->columnWidth(last) <= g->viewport()->width(),
                 qPrintable(QStringLiteral("%1 + %2 > %3")
                                .arg(g->columnViewportPosition(last))
                                .arg(g->columnWidth(last))
                                .arg(g->viewport()->width()) + QStringLiteral(" window %1 grid %2").arg(w.width()).arg(g->width())));
}

void tst_import::productScreen()
{
    Shop shop;
    MsgSpy msgs;
    frmShop_D w;
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("商品导入"));
    QCOMPARE(w.focusWidget(), w.openButton());
    QVERIFY(!w.importButton()->isEnabled());
    QCOMPARE(w.findChild<QLabel *>("Label1")->text(),
             QStringLiteral("打开的EXCEL文件的底部一定是Sheet1，表格头部顺序为商品编码、商品分类、商品名称、规格、单位、采购单价、"
                            "销售单价、库存数量、备注，可另加一列“商品条码”"));
    // No warehouse is chosen at first, and the fixture's one warehouse is offered.
    QCOMPARE(w.warehouse()->currentIndex(), -1);
    QCOMPARE(w.warehouse()->count(), 1);

    msgs.answer = true;
    Msg::setAnswerText(data("import_products.xlsx"));
    w.Button1Click();
    QCOMPARE(msgs.shown.last().kind, Msg::Kind::FileOpen);
    // The file dialog's filter must offer both *.xls and *.xlsx.
    QVERIFY(msgs.shown.last().text.contains("*.xls") && msgs.shown.last().text.contains("*.xlsx"));
    // The group's title gives the 7 records.
    QCOMPARE(w.dataGroup()->title(), QStringLiteral("EXCEL数据  共有 7 条数据"));
    QCOMPARE(w.grid()->model()->rowCount(), 7);
    QCOMPARE(w.grid()->columnWidth(2), 200);
    // The row header shows the sheet row, so the first record is numbered 2.
    QCOMPARE(w.grid()->model()->headerData(0, Qt::Vertical).toInt(), 2);
    // The model's column 1 holds the first record's code.
    QCOMPARE(w.grid()->model()->index(0, 1).data().toString(), QStringLiteral("P001"));
    QVERIFY(w.importButton()->isEnabled());

    // A file that cannot be read is told; the grid keeps the sheet.
    Msg::setAnswerText(data("tst_import.nothing"));
    w.Button1Click();
    QCOMPARE(msgs.shown.last().kind, Msg::Kind::Error);
    QCOMPARE(w.grid()->model()->rowCount(), 7);

    // Stock asked for without a warehouse.
    w.saveStock()->setChecked(true);
    w.BitBtn1Click();
    QCOMPARE(msgs.lastText(), QStringLiteral("请选择 仓库名称！"));
    // The refusal moves focus to the warehouse box.
    QCOMPARE(w.focusWidget(), w.warehouse());
    QCOMPARE(shop.n("select count(*) from SShop"), 2);

    // Choosing a warehouse ticks "保存库存".
    w.saveStock()->setChecked(false);
    w.warehouse()->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand, as if a user had
    // chosen the warehouse.
    emit w.warehouse()->activated(0);
    QVERIFY(w.saveStock()->isChecked());
    // While it runs the import says that the other seats' saves wait for it.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    PaintedTexts painted;
    w.statusLabel()->installEventFilter(&painted);
    w.BitBtn1Click();
    // Exactly one paint with text happened, so the label is painted during the import and not only
    // after it.
    QCOMPARE(painted.seen, QStringList{QStringLiteral("正在导入，导入完成前其他电脑不能保存单据…")});
    // The label is cleared once the import ends.
    QCOMPARE(w.statusLabel()->text(), QString());
    QCOMPARE(msgs.lastText(), QStringLiteral("成功导入数据 5 条！"));
    // A successful import closes the screen.
    QVERIFY(!w.isVisible());
    // P200 had no stock row, so 7 is the sheet's quantity.
    QCOMPARE(shop.stock(shop.p200), QStringLiteral("7"));
}

void tst_import::partnerScreenRealModalLoop()
{
    TestDb t;
    // With no handler, message boxes are real QMessageBoxes, which closeBox finds as the active
    // modal widget.
    Msg::setHandler(nullptr);
    frmUnits_D w;
    QStringList shown;
    // Records the text of the active message box and accepts it. It does nothing when no
    // QMessageBox is modal.
    auto closeBox = [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown << box->text();
            box->accept();
        }
    };
    // A zero timer runs once exec() below has started the dialog's event loop, so the steps run
    // inside that loop.
    QTimer::singleShot(0, &w, [&] {
        QVERIFY(w.openFile(data("import_partners.xls")));
        QCOMPARE(w.dataGroup()->title(), QStringLiteral("EXCEL数据  共有 5 条数据"));
        QCOMPARE(w.grid()->columnWidth(0), 120);
        // The import shows its box inside click(). This timer, started just before, closes the box
        // 50 ms later from within the box's own loop.
        QTimer::singleShot(50, &w, closeBox);
        w.importButton()->click();
        // The import stopped at the row without a name: the screen stays open.
        QTimer::singleShot(0, &w, [&] { w.reject(); });
    });
    // Closes whatever modal widget is open every 3 s, so a run that hangs still ends.
    QTimer guard;
    connect(&guard, &QTimer::timeout, [] {
        if (QWidget *m = QApplication::activeModalWidget()) m->close();
    });
    guard.start(3000);
    w.exec();
    // Exactly one box was shown: the stop at the nameless sheet row 5.
    QCOMPARE(shown, QStringList{QStringLiteral("表格第 5 行的 单位名称 为空，导入到此为止。\n此前的 3 条新单位已保存。")});
    QCOMPARE(w.result(), int(QDialog::Rejected));
    // The 3 partners before the stop stay saved, even though the import stopped.
    QCOMPARE(t.dm().value("select count(*) from SUnits").toInt(), 3);
}

// QTEST_MAIN builds a QApplication, which the screens and message boxes need.
QTEST_MAIN(tst_import)
#include "tst_import.moc"
