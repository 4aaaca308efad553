#pragma once
// Price labels: what a label shows, where the labels lie on the paper, and
// the shop's label layout kept in the books (SLabel, one row; none means the
// defaults). The painting is print/labelprint.h.
//
// A label shows the product's name, its 规格, its sales price and a barcode
// of its code: the product's barcode when it has one, else its product code.
// A valid EAN-13 is printed as EAN-13, anything else as Code 128.
//
// Two ways of printing: an A4 sheet of rows × columns of labels inside the
// sheet's margins with gaps between them, filled row by row, a new sheet when
// one is full; or a label printer, one label per page of the label's size.
// Lengths are millimetres.
#include "data/money.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>

class frmDM;

struct LabelItem {
    QString name;
    QString stand;   // 规格
    Money price;
    QString code;    // what the barcode holds
};

// One product's labels: how many of them to print.
struct LabelCopies {
    LabelItem item;
    int copies = 1;
};

enum class Symbology { Ean13, Code128 };

namespace Labels {

// Whether `code` is an EAN-13: thirteen digits whose last is the check digit
// of the twelve before it.
bool isEan13(const QString &code);
// EAN-13 for a valid EAN-13, else Code 128.
Symbology symbologyOf(const QString &code);

// The code on a product's label: its barcode (blanks around it dropped) when
// it has one, else its product code.
QString labelCode(const QString &barcode, const QString &productCode);

// "¥12.50": the price with two decimals, as printed documents show prices.
QString priceText(const Money &price);

// The total number of labels (copies of every item).
qint64 labelCount(const QVector<LabelCopies> &items);

} // namespace Labels

struct LabelLayout {
    static constexpr double A4Width = 210;
    static constexpr double A4Height = 297;

    int rows = 8;
    int columns = 3;
    Money top, left, right, bottom;   // margins of the sheet
    Money gapX, gapY;                 // between two labels side by side, one above the other
    bool onePerPage = false;          // a label printer
    Money width = Money::fromUnits(50 * Money::Scale);   // label size of the label printer
    Money height = Money::fromUnits(30 * Money::Scale);

    // The paper: A4 portrait, or the label itself.
    QSizeF pageSize() const;
    // The size of one label (on the sheet worked out from the sheet).
    QSizeF labelSize() const;
    int perPage() const { return onePerPage ? 1 : rows * columns; }
    // The page (from 0) and the place on its page of the n-th label (from 0).
    int pageOf(qint64 index) const { return int(index / perPage()); }
    QRectF labelRect(qint64 index) const;
    // The number of pages `count` labels take.
    int pageCount(qint64 count) const;

    // Why the layout cannot be printed: the labels of the sheet too small
    // (too many rows or columns for its margins and gaps: told at the rows or
    // the columns), a label printer's label too small or too large.
    struct Problem {
        enum Field { None, Rows, Columns, Width, Height } field = None;
        QString message;
        bool ok() const { return field == None; }
    };
    Problem check() const;

    bool operator==(const LabelLayout &o) const;
    bool operator!=(const LabelLayout &o) const { return !(*this == o); }
};

namespace Labels {

// The smallest label a layout may have: the name, the price and a barcode
// that a scanner still reads need that much room.
inline constexpr double MinWidth = 20;
inline constexpr double MinHeight = 12;
// The largest label of a label printer.
inline constexpr double MaxSize = 500;
// The most labels printed at once.
inline constexpr int MaxLabels = 20000;

// The shop's layout as the books hold it (the defaults without a row).
// Throws DbError.
LabelLayout loadLayout(frmDM &dm);
// Stores the layout as the shop's one row, in one transaction. Throws
// DbError; nothing is changed then.
void saveLayout(frmDM &dm, const LabelLayout &layout);

// The labels of live products, one each, in the order of `ids` (IDs of
// products deleted meanwhile left out). Throws DbError.
QVector<LabelCopies> productLabels(frmDM &dm, const QList<int> &ids);

// The lines of a purchase receipt with their quantities, in line order.
struct ReceiptLabelLine {
    LabelItem item;
    Money quantity;
};
QVector<ReceiptLabelLine> receiptLabels(frmDM &dm, const QString &num);
// The labels of a receipt: one per unit received (a fractional quantity
// rounds up, nothing for none), or one per line.
enum class PerReceipt { PerUnit, PerLine };
int copiesOf(const Money &quantity, PerReceipt per);

} // namespace Labels
