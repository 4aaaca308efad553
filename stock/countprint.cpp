/*
 * Reads one stock count from the books and prints it either as the posted count document or as the
 * sheet to count on by hand. readCount builds the header, lines and sums data sets; for a count
 * not yet posted it blanks every figure that only a posting gives. print reads the data, then
 * blanks the book quantities where the sheet must not show them. It picks one of two templates and
 * passes the named sets "title", "header", "lines", "sums" and "shop" to Print::output. The
 * templates' cells refer to these names through ref, so the names and the field names must match.
 * The screen entry points send their output through screenTarget.
 */
#include "countprint.h"

#include "data/dberror.h"
#include "data/dm.h"
#include "data/money.h"
#include "data/words.h"
#include "print/doclayouts.h"
#include "print/printdata.h"
#include "stockcount.h"
#include "ui/msg.h"

namespace {

using namespace DocLayout;
using Report::Band;
using Report::Format;

const Qt::Alignment Right = Qt::AlignRight | Qt::AlignVCenter;
const Qt::Alignment Centre = Qt::AlignCenter;

CountPrintTarget &printTarget()
{
    // A function-local static is built on first use, so setCountPrintTarget and screenTarget
    // always reach the same object.
    static CountPrintTarget target;
    return target;
}

Print::Target screenTarget(QWidget *parent)
{
    // An empty std::function, including one assigned from nullptr, tests false, so the preview is
    // the default target.
    return printTarget() ? printTarget()(parent) : Print::Target::preview(parent);
}

// The flags in UPD are stored as these words; readCount filters on theDel and tests theYC and
// theBlind by comparing text.
QString no() { return QString::fromUtf8(Words::No); }
QString yes() { return QString::fromUtf8(Words::Yes); }

// What a printed count reads: the live count's header and its lines in sheet
// order with the difference of each worked out exactly, and their sums.
struct CountPrint {
    DataSet header;
    DataSet lines;
    DataSet sums;
    bool posted = false;
    bool blind = false;
};

// A number that matches no count with theDel set to the "no" word returns at once. The result then
// has empty sets, posted and blind false, and no line fields at all.
CountPrint readCount(frmDM &dm, const QString &num)
{
    CountPrint p;
    p.header = openDataSet(dm,
                           QString::fromLatin1("theNum,myDate,theDate,WName,SType,theBlind,UName,IName,Remark,"
                                               "theBSSum,theBSCount,theBYSum,theBYCount,theYC")
                               .split(QLatin1Char(',')),
                           QStringLiteral("from UPD where theNum=? and theDel=?"), {num, no()});
    if (p.header.isEmpty()) return p;
    // Any theYC other than the "yes" word counts as posted, so an empty or missing flag does too.
    p.posted = p.header.value(0, QStringLiteral("theYC")).toString() != yes();
    p.blind = p.header.value(0, QStringLiteral("theBlind")).toString() == yes();
    // The figures of a posting are no figures before it.
    if (!p.posted)
        for (const char *f : {"theBSSum", "theBSCount", "theBYSum", "theBYCount"})
            p.header.rows[0][p.header.fields.indexOf(QLatin1String(f))] = QVariant();

    // The aliases keep the plain field names that the templates refer to. Sorting by theBH and
    // then by ID keeps sheet order and breaks ties by line ID.
    const DataSet read = openDataSet(dm,
                                     {QStringLiteral("L.theBH as theBH"), QStringLiteral("S.theNum as theNum"),
                                      QStringLiteral("S.theName as theName"), QStringLiteral("S.theStand as theStand"),
                                      QStringLiteral("S.theUnit as theUnit"), QStringLiteral("L.theBook as theBook"),
                                      QStringLiteral("L.theCount as theCount"), QStringLiteral("L.theKC as theKC"),
                                      QStringLiteral("L.thePrice as thePrice"), QStringLiteral("L.theSum as theSum"),
                                      QStringLiteral("L.Remark as Remark")},
                                     QStringLiteral("from UPD_List L inner join SShop S on S.ID=L.SID "
                                                    "where L.theNum=? order by L.theBH, L.ID"),
                                     {num});
    p.lines.fields = read.fields;
    // theDiff is the one extra field. Both branches below append exactly one value to each row so
    // that rows stay as long as the field list.
    p.lines.fields << QStringLiteral("theDiff");
    const int counted = read.fields.indexOf(QStringLiteral("theCount"));
    const int stock = read.fields.indexOf(QStringLiteral("theKC"));
    const int price = read.fields.indexOf(QStringLiteral("thePrice"));
    const int amount = read.fields.indexOf(QStringLiteral("theSum"));
    Money diffs, amounts;
    // Each row is taken by value, so changes to it reach only the copy that goes into p.lines.
    for (QVariantList r : read.rows) {
        if (p.posted) {
            // The difference is the counted quantity minus the stock at posting. For example,
            // counted 8 against theKC 10 gives -2. The summed amount is the stored theSum of each
            // line, not a product computed here.
            const Money diff = Money::fromVariant(r[counted]) - Money::fromVariant(r[stock]);
            diffs += diff;
            amounts += Money::fromVariant(r[amount]);
            r << diff.toString();
        } else {
            // Before posting, stock, price and amount are cleared, and an empty theDiff keeps the
            // row length.
            r[stock] = r[price] = r[amount] = QVariant();
            r << QVariant();
        }
        p.lines.rows << r;
    }
    p.sums.fields = QStringList{QStringLiteral("theDiff"), QStringLiteral("theSum")};
    // sums always has its two fields but has a row only when the count is posted. Before that, the
    // footer's total cells find nothing to show.
    if (p.posted) p.sums.rows << QVariantList{diffs.toString(), amounts.toString()};
    return p;
}

DataSet titleSet(const QString &title)
{
    // A one-row set that holds the title in theName; print stores it under "title".
    DataSet t;
    t.fields << QStringLiteral("theName");
    t.rows << QVariantList{title};
    return t;
}

Band headerRow()
{
    return row({pair("盘点日期：", "myDate", 45), pair("仓库名称：", "WName", 50), pair("商品分类：", "SType", 45),
                pair("单号：", "theNum", 50)});
}

// Cell i takes width widths[i], so widths must hold at least as many entries as texts.
Band captions(const QVector<const char *> &texts, const QVector<double> &widths)
{
    QVector<Cell> cells;
    for (int i = 0; i < texts.size(); ++i) cells << Cell{QString::fromUtf8(texts[i]), widths[i], Format::Text, Centre};
    return row(cells, true);
}

Cell lineCell(const char *field, double width, Format format = Format::Text, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    return Cell{ref(field, "lines"), width, format, align};
}

// The posted count: every line with its book quantity, the counted one, the
// stock it was posted against, the difference, the cost price and the amount.
Report::Template documentLayout()
{
    // Twelve widths match the twelve captions and the twelve master cells by index. The footer's
    // blank cell spans w[1] through w[7], so the totals fall under the difference and amount
    // columns.
    const QVector<double> w{8, 16, 30, 14, 8, 14, 14, 18, 14, 14, 18, 22};
    Report::Template t;
    t.fileName = QStringLiteral("Print/pd.rf3");
    t.pageHeader << title() << headerRow()
                 << captions({"序号", "商品编码", "商品名称", "规格", "单位", "账面数量", "盘点数量", "过账时库存",
                              "差异数量", "成本价", "差异金额", "备注"},
                             w);
    t.masterDataSet = QStringLiteral("lines");
    // Short names for the two numeric formats, local to this function.
    const Format G = Format::General, T = Format::Thousands;
    t.master = row({lineCell("theBH", w[0], Format::Text, Centre), lineCell("theNum", w[1]), lineCell("theName", w[2]),
                    lineCell("theStand", w[3]), lineCell("theUnit", w[4]), lineCell("theBook", w[5], G, Right),
                    lineCell("theCount", w[6], G, Right), lineCell("theKC", w[7], G, Right),
                    lineCell("theDiff", w[8], G, Right), lineCell("thePrice", w[9], T, Right),
                    lineCell("theSum", w[10], T, Right), lineCell("Remark", w[11])},
                   true);
    t.footer << row({Cell{QStringLiteral("合计"), w[0], Format::Text, Centre},
                     Cell{QString(), w[1] + w[2] + w[3] + w[4] + w[5] + w[6] + w[7]},
                     Cell{ref("theDiff", "sums"), w[8], G, Right}, Cell{QString(), w[9]},
                     Cell{ref("theSum", "sums"), w[10], T, Right}, Cell{QString(), w[11]}},
                    true)
             << row({pair("盘亏数量：", "theBSCount", 45, G), pair("盘亏金额：", "theBSSum", 50, T),
                     pair("盘盈数量：", "theBYCount", 45, G), pair("盘盈金额：", "theBYSum", 50, T)})
             << row({pair("经手人：", "UName", 45), pair("录单人：", "IName", 50), pair("过账日期：", "theDate", 45),
                     printedAt("打印：", 50)})
             << row({pair("备注：", "Remark", PrintWidth)}) << shopLines();
    return t;
}

// The sheet to count on: the counted quantity left empty for the pen.
Report::Template sheetLayout(bool withBook)
{
    Report::Template t;
    t.fileName = QStringLiteral("Print/pdb.rf3");
    t.pageHeader << title() << headerRow();
    t.masterDataSet = QStringLiteral("lines");
    if (withBook) {
        // With the book column: eight columns. The counted column is a cell with no field, left
        // blank for the pen.
        const QVector<double> w{10, 25, 50, 25, 12, 20, 20, 28};
        t.pageHeader << captions({"序号", "商品编码", "商品名称", "规格", "单位", "账面数量", "盘点数量", "备注"}, w);
        t.master = row({lineCell("theBH", w[0], Format::Text, Centre), lineCell("theNum", w[1]),
                        lineCell("theName", w[2]), lineCell("theStand", w[3]), lineCell("theUnit", w[4]),
                        lineCell("theBook", w[5], Format::General, Right), Cell{QString(), w[6]},
                        lineCell("Remark", w[7])},
                       true);
    } else {
        // Without the book column: seven columns, the blank counted column widened to take its
        // place.
        const QVector<double> w{10, 25, 55, 28, 12, 25, 35};
        t.pageHeader << captions({"序号", "商品编码", "商品名称", "规格", "单位", "盘点数量", "备注"}, w);
        t.master = row({lineCell("theBH", w[0], Format::Text, Centre), lineCell("theNum", w[1]),
                        lineCell("theName", w[2]), lineCell("theStand", w[3]), lineCell("theUnit", w[4]),
                        Cell{QString(), w[5]}, lineCell("Remark", w[6])},
                       true);
    }
    t.footer << row({Cell{QStringLiteral("盘点人："), 45}, Cell{QStringLiteral("复核人："), 45}, pair("经手人：", "UName", 45),
                     printedAt("打印：", 55)})
             << row({pair("备注：", "Remark", PrintWidth)});
    return t;
}

// sheet selects the counting sheet rather than the document. withBook is consulted only for
// sheets.
bool print(frmDM &dm, const QString &num, const Print::Target &target, bool sheet, bool withBook)
{
    Report::DataSets sets;
    CountPrint p;
    try {
        p = readCount(dm, num);
        sets.insert(QStringLiteral("shop"), PrintUnit(dm));
    } catch (const DbError &e) {
        Msg::error(target.parent(), e.text());
        return false;
    }
    // The book quantity is blanked for any sheet of a blind count, even when withBook is true, and
    // for any sheet printed without the book. The document never blanks it.
    if (sheet && (p.blind || !withBook)) {
        // No book quantity leaves for the counting floor unless asked for.
        const int book = p.lines.fields.indexOf(QStringLiteral("theBook"));
        for (QVariantList &r : p.lines.rows) r[book] = QVariant();
    }
    sets.insert(QStringLiteral("title"), titleSet(sheet ? QStringLiteral("商品盘点表") : QString::fromUtf8(CountText::Caption)));
    sets.insert(QStringLiteral("header"), p.header);
    sets.insert(QStringLiteral("lines"), p.lines);
    sets.insert(QStringLiteral("sums"), p.sums);
    // A blind count always gets the seven-column sheet. The book cells are already empty in that
    // case, so the layout and the data agree.
    return Print::output(sheet ? sheetLayout(withBook && !p.blind) : documentLayout(), sets, target);
}

} // namespace

void setCountPrintTarget(CountPrintTarget target) { printTarget() = std::move(target); }

bool printCountDocument(frmDM &dm, const QString &num, const Print::Target &target)
{
    // The document always prints with the book quantity, so withBook is passed as false and never
    // read.
    return print(dm, num, target, false, false);
}

bool printCountSheet(frmDM &dm, const QString &num, bool withBook, const Print::Target &target)
{
    return print(dm, num, target, true, withBook);
}

// The bool result is dropped here.
void printCountDocument(const QString &num, QWidget *parent) { printCountDocument(DM(), num, screenTarget(parent)); }

void printCountSheet(const QString &num, bool withBook, QWidget *parent)
{
    printCountSheet(DM(), num, withBook, screenTarget(parent));
}

// The && short-circuits, so the question is never asked for a blind count.
bool sheetWithBook(bool blind, QWidget *parent)
{
    return !blind && Msg::ask(parent, QStringLiteral("盘点表上要打印账面数量吗？"), QStringLiteral("打印盘点表"));
}
