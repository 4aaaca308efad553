/*
 * Turns shop and receipt data into label contents and places those labels on paper. Codes are
 * sorted by the EAN-13 check digit, so EAN-13 is used only where the digits check out and Code 128
 * otherwise. LabelLayout works out the page, each label's size and each label's rectangle in
 * millimetres from the rows, columns, margins and gaps, or uses one label per page. It also checks
 * a typed layout before use. The layout is kept as one row of SLabel. Products and receipt lines
 * are read into LabelItems, with a receipt line's copies taken from its quantity.
 */
#include "labels.h"

#include "data/dm.h"
#include "data/transaction.h"
#include "data/words.h"

#include <QHash>

#include <cmath>

namespace Labels {

bool isEan13(const QString &code)
{
    // Only thirteen ASCII digits can pass; a full-width digit or a space fails the range test
    // below.
    if (code.size() != 13) return false;
    int sum = 0;
    for (int i = 0; i < 13; ++i) {
        const QChar c = code[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
        // From the left, odd places weigh 1 and even places 3; the check digit
        // makes the sum of all thirteen a multiple of ten.
        sum += (c.unicode() - '0') * (i % 2 ? 3 : 1);
    }
    // Example: 4006381333931 gives 4+0+0+18+3+24+1+9+3+9+9+9+1 = 90, so it is accepted.
    return sum % 10 == 0;
}

Symbology symbologyOf(const QString &code) { return isEan13(code) ? Symbology::Ean13 : Symbology::Code128; }

// A barcode made only of blanks counts as missing, so the trimmed product code is used instead.
QString labelCode(const QString &barcode, const QString &productCode)
{
    const QString b = barcode.trimmed();
    return b.isEmpty() ? productCode.trimmed() : b;
}

QString priceText(const Money &price) { return QStringLiteral("¥") + price.toPrintString(); }

qint64 labelCount(const QVector<LabelCopies> &items)
{
    qint64 n = 0;
    for (const LabelCopies &c : items) n += std::max(c.copies, 0);
    return n;
}

} // namespace Labels

namespace {

// The layout's lengths are Money values read as millimetres.
double mm(const Money &m) { return m.toDouble(); }

} // namespace

QSizeF LabelLayout::pageSize() const
{
    if (onePerPage) return QSizeF(mm(width), mm(height));
    return QSizeF(A4Width, A4Height);
}

QSizeF LabelLayout::labelSize() const
{
    if (onePerPage) return pageSize();
    // A zero or negative count is treated as 1 here, so a layout not yet checked never divides by
    // zero.
    const int c = std::max(columns, 1), r = std::max(rows, 1);
    // The A4 width is shared among the columns after the margins and gaps are taken out. For
    // example, 3 columns with 5 mm side margins and a 2 mm gap give (A4Width − 10 − 4) / 3 each.
    return QSizeF((A4Width - mm(left) - mm(right) - (c - 1) * mm(gapX)) / c,
                  (A4Height - mm(top) - mm(bottom) - (r - 1) * mm(gapY)) / r);
}

QRectF LabelLayout::labelRect(qint64 index) const
{
    const QSizeF size = labelSize();
    if (onePerPage) return QRectF(QPointF(0, 0), size);
    const int c = std::max(columns, 1);
    // Labels go across each row first. If a page holds 12 labels in 3 columns, index 19 is place
    // 7, which is row 2, column 1, on the second page.
    const int place = int(index % perPage());
    const int row = place / c, column = place % c;
    return QRectF(mm(left) + column * (size.width() + mm(gapX)), mm(top) + row * (size.height() + mm(gapY)),
                  size.width(), size.height());
}

int LabelLayout::pageCount(qint64 count) const
{
    if (count <= 0) return 0;
    // This rounds up. For example, 25 labels at 12 per page take 3 pages.
    return int((count + perPage() - 1) / perPage());
}

LabelLayout::Problem LabelLayout::check() const
{
    // Each refusal names the field that should take the focus.
    auto refuse = [](Problem::Field f, const QString &text) { return Problem{f, text}; };
    // A negative computed size is shown as 0.0 in the message.
    auto number = [](double v) { return QString::number(std::max(v, 0.0), 'f', 1); };
    if (onePerPage) {
        const struct {
            Problem::Field field;
            const char *caption;
            double value, min;
        } sides[] = {{Problem::Width, "标签宽度", mm(width), Labels::MinWidth},
                     {Problem::Height, "标签高度", mm(height), Labels::MinHeight}};
        for (const auto &s : sides) {
            if (s.value < s.min)
                return refuse(s.field, QStringLiteral("%1 不能小于 %2 毫米，请重新录入！").arg(QString::fromUtf8(s.caption)).arg(s.min));
            if (s.value > Labels::MaxSize)
                return refuse(s.field, QStringLiteral("%1 不能大于 %2 毫米，请重新录入！").arg(QString::fromUtf8(s.caption)).arg(Labels::MaxSize));
        }
        return Problem();
    }
    // Rows and columns are checked before labelSize is read, so its clamp to 1 never hides a zero
    // that was typed.
    if (rows < 1) return refuse(Problem::Rows, QStringLiteral("行数 不能小于 1，请重新录入！"));
    if (columns < 1) return refuse(Problem::Columns, QStringLiteral("列数 不能小于 1，请重新录入！"));
    const QSizeF size = labelSize();
    // A label that is too narrow is blamed on the columns field, and a label that is too short on
    // the rows field. The message also names the margins and gaps as other causes.
    if (size.width() < Labels::MinWidth)
        return refuse(Problem::Columns,
                      QStringLiteral("每张标签只有 %1 毫米宽（至少 %2 毫米），请减少 列数、左右边距 或 水平间距！")
                          .arg(number(size.width()))
                          .arg(Labels::MinWidth));
    if (size.height() < Labels::MinHeight)
        return refuse(Problem::Rows,
                      QStringLiteral("每张标签只有 %1 毫米高（至少 %2 毫米），请减少 行数、上下边距 或 垂直间距！")
                          .arg(number(size.height()))
                          .arg(Labels::MinHeight));
    return Problem();
}

bool LabelLayout::operator==(const LabelLayout &o) const
{
    return rows == o.rows && columns == o.columns && top == o.top && left == o.left && right == o.right
           && bottom == o.bottom && gapX == o.gapX && gapY == o.gapY && onePerPage == o.onePerPage
           && width == o.width && height == o.height;
}

namespace Labels {

namespace {

const char LayoutColumns[] = "theRows,theColumns,theTop,theLeft,theRight,theBottom,theGapX,theGapY,theOnePerPage,theWidth,theHeight";

QVariantList layoutValues(const LabelLayout &l)
{
    return {l.rows, l.columns, l.top.toVariant(), l.left.toVariant(), l.right.toVariant(), l.bottom.toVariant(),
            l.gapX.toVariant(), l.gapY.toVariant(), l.onePerPage ? 1 : 0, l.width.toVariant(), l.height.toVariant()};
}

LabelItem itemFrom(const QVariant &name, const QVariant &stand, const QVariant &price, const QVariant &barcode,
                   const QVariant &code)
{
    LabelItem i;
    i.name = name.toString();
    i.stand = stand.toString();
    i.price = Money::fromVariant(price);
    i.code = labelCode(barcode.toString(), code.toString());
    return i;
}

} // namespace

LabelLayout loadLayout(frmDM &dm)
{
    LabelLayout l;
    // Only the row with the lowest ID is read. An empty table gives LabelLayout's defaults.
    const auto r = dm.rows(QStringLiteral("select %1 from SLabel order by ID").arg(QLatin1String(LayoutColumns)));
    if (r.isEmpty()) return l;
    const QVariantList &v = r.first();
    // A value left NULL keeps its default.
    auto whole = [&v](int i, int def) { return v[i].isNull() ? def : v[i].toInt(); };
    auto length = [&v](int i, Money def) { return v[i].isNull() ? def : Money::fromVariant(v[i]); };
    l.rows = whole(0, l.rows);
    l.columns = whole(1, l.columns);
    l.top = length(2, l.top);
    l.left = length(3, l.left);
    l.right = length(4, l.right);
    l.bottom = length(5, l.bottom);
    l.gapX = length(6, l.gapX);
    l.gapY = length(7, l.gapY);
    // Unlike the other values, a NULL here means several labels per page, not the default.
    l.onePerPage = whole(8, 0) != 0;
    l.width = length(9, l.width);
    l.height = length(10, l.height);
    return l;
}

void saveLayout(frmDM &dm, const LabelLayout &layout)
{
    Transaction tr(dm.db());
    // The lowest-ID row is the one that gets updated, which is the same row loadLayout reads.
    const auto ids = dm.rowsToChange(QStringLiteral("select ID from SLabel order by ID"));
    // The values follow the order of LayoutColumns, and that order must match the columns in both
    // statements.
    QVariantList binds = layoutValues(layout);
    if (ids.isEmpty()) {
        dm.mySQL(QStringLiteral("insert into SLabel(%1) values(%2)")
                     .arg(QLatin1String(LayoutColumns), placeholders(binds.size())),
                 binds);
    } else {
        // The ID goes last to fill the "where ID=?" placeholder.
        binds << ids.first().first();
        dm.mySQL(QStringLiteral("update SLabel set theRows=?,theColumns=?,theTop=?,theLeft=?,theRight=?,theBottom=?,"
                                "theGapX=?,theGapY=?,theOnePerPage=?,theWidth=?,theHeight=? where ID=?"),
                 binds);
    }
    tr.commit();
}

QVector<LabelCopies> productLabels(frmDM &dm, const QList<int> &ids)
{
    QHash<int, LabelItem> found;
    // Products marked as deleted are left out. Columns 1 to 5 map to name, stand, price, barcode
    // and product code in itemFrom.
    const auto rows = dm.rowsOfIds(
        QStringLiteral("select ID, theName, theStand, theXS, theBarCode, theNum from SShop where theDel=? and ID in (%1)"),
        {QString::fromUtf8(Words::No)}, ids);
    for (const QVariantList &r : rows) found.insert(r[0].toInt(), itemFrom(r[1], r[2], r[3], r[4], r[5]));
    QVector<LabelCopies> out;
    // The result follows the order of `ids`, with one copy each. An ID that was not found is
    // dropped, and an ID given twice gives two entries.
    for (int id : ids) {
        const auto it = found.constFind(id);
        if (it != found.constEnd()) out << LabelCopies{*it, 1};
    }
    return out;
}

QVector<ReceiptLabelLine> receiptLabels(frmDM &dm, const QString &num)
{
    // The inner join drops lines whose product no longer exists. Lines come in theBH order, then
    // by ID.
    const auto rows = dm.rows(QStringLiteral("select S.theName, S.theStand, S.theXS, S.theBarCode, S.theNum, L.theCount "
                                             "from UJH_List L inner join SShop S on L.SID=S.ID "
                                             "where L.theNum=? order by L.theBH, L.ID"),
                              {num});
    QVector<ReceiptLabelLine> out;
    out.reserve(rows.size());
    for (const QVariantList &r : rows)
        out << ReceiptLabelLine{itemFrom(r[0], r[1], r[2], r[3], r[4]), Money::fromVariant(r[5])};
    return out;
}

int copiesOf(const Money &quantity, PerReceipt per)
{
    // An invalid, zero or negative quantity gives no labels.
    if (!quantity.isValid() || quantity.units() <= 0) return 0;
    if (per == PerReceipt::PerLine) return 1;
    // Part units are rounded up, so a quantity of 2.5 gives 3 labels. The result is capped at the
    // largest int.
    const qint64 whole = (quantity.units() + Money::Scale - 1) / Money::Scale;
    return int(std::min<qint64>(whole, std::numeric_limits<int>::max()));
}

} // namespace Labels
