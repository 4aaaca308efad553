#pragma once
// A product's barcode (SShop.theBarCode) besides its code: what a scanner
// types, and the live product that already holds a text as barcode or code.
//
// A barcode is printable ASCII without blanks (the characters "!" to "~"),
// 1 to 32 of them; letter case counts. A product without one holds NULL: the
// column's own default, so that products written before the column, or by
// any statement that leaves it out, read the same as one saved with an empty
// field. No product's barcode is ever compared with an empty text.
//
// Among live products a barcode names one product, and it names none by its
// code either: a scan must find exactly one product. The saves and the import
// decide this under the books' write lock (holder()); the unique index
// IX_SShop_LiveBarCode stands behind them.
#include <QString>

class frmDM;

namespace Barcode {

inline constexpr int MaxLength = 32;

// Printable ASCII without blanks, 1 to MaxLength characters.
bool valid(const QString &text);

// Why `text` is no barcode, for a message after the field's label:
// "“69 01”不是有效的条码（…）". Long texts are shown cut short.
QString invalidText(const QString &text);

// The live product, other than `exceptId`, holding `text`: as its barcode
// first, else as its code. Empty (id 0) when none does.
struct Holder {
    int id = 0;
    QString num, name;
    bool byCode = false;   // the text is that product's code, not its barcode
    bool found() const { return id != 0; }
};
Holder holder(frmDM &dm, const QString &text, int exceptId);
// The live product, other than `exceptId`, whose barcode is `text` (never by code).
Holder barcodeHolder(frmDM &dm, const QString &text, int exceptId);

// What `h` does with the text: "已被商品 P001 可乐 使用", "已被商品 P001 可乐
// 用作商品编码" (h.byCode), "已被其他商品使用" (none found).
QString heldText(const Holder &h);
// The refusal of barcode `barCode` that `h` holds:
// "商品条码 6901234567892 已被商品 P001 可乐 使用！", or "… 用作商品编码！"
// when it is that product's code.
QString takenText(const QString &barCode, const Holder &h);
// "已被商品 P002 雪碧 用作商品条码": a code that `h` holds as its barcode.
QString heldAsBarCodeText(const Holder &h);
// The refusal of a code that `h` holds as its barcode.
QString codeTakenText(const QString &code, const Holder &h);

} // namespace Barcode
