#pragma once
// The stock count ("商品盘点单"): the products of one warehouse (perhaps of one
// category) with their book quantity, counted by hand or with a scanner.
//
// A count is saved unposted as often as the counting takes (another day,
// another seat: it is continued from its number), then posted once. Posting
// reads the stock of every product again inside its transaction and sets it
// to the counted quantity; the difference against that stock, not against the
// book quantity on the sheet, is written to the ledger ("盘点盈余" in,
// "盘点亏损" out) at the product's cost price then, so that goods sold between
// the counting and the posting are not counted twice. A product not counted
// counts 0. Deleting a posted count takes its differences back; deleting an
// unposted one only marks it deleted.
#include "data/docposting.h"
#include "data/money.h"

#include <QHash>
#include <QString>
#include <QVector>
#include <optional>

class frmDM;

struct CountLine {
    int sid = 0;
    QString code, name, stand, unit, barcode;  // as the sheet shows them
    Money book;                      // the stock when the product came on the sheet
    std::optional<Money> counted;    // empty while not counted
    QString remark;
    // Of a posted count: the stock at posting, the cost price then and the
    // amount of the difference.
    Money stock, price, amount;

    Money countedOrZero() const { return counted.value_or(Money()); }
    // Counted (0 when not counted) less `against`: the book quantity on the
    // sheet, or the stock at posting.
    Money differenceTo(const Money &against) const { return countedOrZero() - against; }
};

struct CountDoc {
    QString num;            // empty until first saved
    QString myDate;         // count date "yyyy-MM-dd"
    QString warehouse;
    QString category;       // empty: every category
    bool blind = false;     // book quantities hidden while counting
    QString handler;
    QString remark;
    bool posted = false;
    QVector<CountLine> lines;
};

// The sheet of a new count: every live product with a stock row in the
// warehouse (of the category, when one is given), in code order, with its
// stock as the book quantity.
QVector<CountLine> countSheet(frmDM &dm, const QString &warehouse, const QString &category = QString());

// One product for the sheet (a scan of a product not on it): its stock in the
// warehouse is its book quantity (0 without a stock row). False when there is
// no such live product.
bool countLineOf(frmDM &dm, const QString &warehouse, int sid, CountLine *line);

// The live product a scanned or typed text names exactly, as its barcode or
// its code (master/barcodes.h). 0 when there is none.
int productOfCode(frmDM &dm, const QString &text);

struct CountRefusal {
    enum Field { None, Lines, Warehouse, Handler, Document } field = None;
    QString message;
    int line = -1;          // index of a refused line
    bool ok() const { return field == None; }
};

// Saves the count unposted: a new one under a new number (doc.num empty) or
// the lines of an unposted one replaced. Checks, in one transaction: a
// warehouse, a handler, every line's product live and once, every counted
// quantity a quantity; an unposted count that another seat posted or deleted
// meanwhile is refused. Returns the number, or empty with *refused filled.
// Throws DbError; nothing is left behind then.
QString saveCount(frmDM &dm, const CountDoc &doc, CountRefusal *refused);

// Saves the count as saveCount does and posts it in the same transaction.
struct CountPosting {
    QString num;
    int gains = 0, losses = 0;     // lines counted above / below the stock
    Money gainCount, gainAmount;   // quantity and amount found
    Money lossCount, lossAmount;   // quantity and amount missing
};
CountPosting postCount(frmDM &dm, const CountDoc &doc, CountRefusal *refused);

// Deletes the count with this number: a posted one has its differences taken
// back with their ledger rows ("盘点盈余删除", "盘点亏损删除"), refused while
// negative stock is not allowed and that would take a stock below zero.
// Throws DbError; nothing is left behind then.
DeleteResult deleteCount(frmDM &dm, const QString &num);

// A stored count with its lines in sheet order. False when there is none.
bool loadCount(frmDM &dm, const QString &num, CountDoc *doc);

// The stock now of the count's products in its warehouse (for the question
// before posting, which shows the differences as posting will take them).
QHash<int, Money> countStockNow(frmDM &dm, const CountDoc &doc);

// The kind's words.
namespace CountText {
inline constexpr const char *Caption = "商品盘点单";
inline constexpr const char *Head = "UPD";
inline constexpr const char *Lines = "UPD_List";
inline constexpr const char *Prefix = "PD";
} // namespace CountText
