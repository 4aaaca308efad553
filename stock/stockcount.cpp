// Saving, posting and deleting a stock count, each in one transaction.
#include "stockcount.h"

#include "data/dberror.h"
#include "data/dm.h"
#include "data/globals.h"
#include "data/numinput.h"
#include "data/oplog.h"
#include "data/shopoptions.h"
#include "data/transaction.h"
#include "data/words.h"
#include "master/barcodes.h"

#include <QSet>

namespace {

QString head() { return QString::fromLatin1(CountText::Head); }
QString lineTable() { return QString::fromLatin1(CountText::Lines); }
// In UPD, theYC "Yes" marks a count saved but not posted, and theDel "Yes" marks a deleted one.
// Both flags are tested against these words throughout.
QString no() { return QString::fromUtf8(Words::No); }
QString yes() { return QString::fromUtf8(Words::Yes); }
// The operation log's kind: the caption without its last "单", then the word.
QString logKind(const char *word) { return QString::fromUtf8(CountText::Caption).chopped(1) + QString::fromUtf8(word); }

// Expects the six SheetColumns first and the book quantity seventh. Every caller's select puts its
// book column directly after SheetColumns.
CountLine lineFrom(const QVariantList &r)
{
    CountLine l;
    l.sid = r[0].toInt();
    l.code = r[1].toString();
    l.name = r[2].toString();
    l.stand = r[3].toString();
    l.unit = r[4].toString();
    l.barcode = r[5].toString();
    l.book = Money::fromVariant(r[6]);
    return l;
}

// Its order fixes the indexes 0 to 5 read by lineFrom.
const char *const SheetColumns = "S.ID, S.theNum, S.theName, S.theStand, S.theUnit, S.theBarCode";

// Always returns false, so that a check can end with "return refuse(...)". A line of -1 means the
// refusal concerns no particular line.
bool refuse(CountRefusal *refused, CountRefusal::Field field, const QString &message, int line = -1)
{
    refused->field = field;
    refused->message = message;
    refused->line = line;
    return false;
}

QString lineLabel(const CountLine &l) { return l.code + QLatin1Char(' ') + l.name; }

// The checks of a save, inside its transaction. Reads the products of the
// lines (live or not) and gives their cost prices.
bool checkCount(frmDM &dm, const CountDoc &doc, CountRefusal *refused, QHash<int, Money> *costs)
{
    // The checks run in order and the first failure is the one reported. An empty sheet is checked
    // before the header fields.
    if (doc.lines.isEmpty())
        return refuse(refused, CountRefusal::Lines, QStringLiteral("盘点商品 不能为空！ 请先选择仓库生成盘点表，或扫描商品条码！"));
    if (doc.warehouse.isEmpty()) return refuse(refused, CountRefusal::Warehouse, QStringLiteral("请选择 仓库名称！"));
    if (doc.handler.isEmpty()) return refuse(refused, CountRefusal::Handler, QStringLiteral("请选择 经手人！"));
    if (doc.remark.size() > 100) return refuse(refused, CountRefusal::Document, QStringLiteral("备注 最多 100 个字！"));
    QList<int> sids;
    QSet<int> seen;
    for (int i = 0; i < doc.lines.size(); ++i) {
        const CountLine &l = doc.lines[i];
        // A product may appear only once. The index i lets the screen point at the second
        // occurrence.
        if (seen.contains(l.sid))
            return refuse(refused, CountRefusal::Lines, QStringLiteral("商品 %1 在盘点表中出现了两次！").arg(lineLabel(l)), i);
        seen.insert(l.sid);
        sids << l.sid;
        // What the key filter keeps out of the cell, checked again here.
        if (l.counted) {
            const NumInput::Reading r = NumInput::read(l.counted->toString(), NumInput::Quantity);
            if (!r.ok())
                return refuse(refused, CountRefusal::Lines,
                              r.message(QStringLiteral("商品 %1 的 盘点数量").arg(lineLabel(l))), i);
        }
        if (l.remark.size() > 100)
            return refuse(refused, CountRefusal::Lines, QStringLiteral("商品 %1 的 备注 最多 100 个字！").arg(lineLabel(l)), i);
    }
    QHash<int, bool> live;
    // A product with no SShop row gets no entry in live, so live.value gives false and the line is
    // refused as deleted, just like a product flagged theDel Yes.
    for (const QVariantList &r : dm.rowsOfIds(QStringLiteral("select ID, theCB, theDel from SShop where ID in (%1)"), {}, sids)) {
        // theCB is kept per product as the cost price. postCount uses it to value the differences.
        costs->insert(r[0].toInt(), Money::fromVariant(r[1]));
        live.insert(r[0].toInt(), r[2].toString() != yes());
    }
    for (int i = 0; i < doc.lines.size(); ++i)
        if (!live.value(doc.lines[i].sid))
            return refuse(refused, CountRefusal::Lines,
                          QStringLiteral("商品 %1 已被删除，请从盘点表中去掉！").arg(lineLabel(doc.lines[i])), i);
    return true;
}

// The header of a save: a new count under a new number, or the unposted one
// of that number brought up to date. Empty with *refused filled when the
// count was posted or deleted meanwhile.
QString writeHeader(frmDM &dm, const CountDoc &doc, CountRefusal *refused)
{
    // Shared by the insert and the update, and the order matters for both. The insert binds the
    // number, these seven values, then IName, theYC Yes (unposted) and theDel No, which makes 1 +
    // 7 + 3 = 11 placeholders.
    const QVariantList fields{G.WorkDate, doc.myDate, doc.warehouse, doc.category, doc.blind ? yes() : no(),
                              doc.handler, doc.remark};
    if (doc.num.isEmpty()) {
        return dm.insertNumbered(head(), QString::fromLatin1(CountText::Prefix), [&](const QString &n) {
            QVariantList binds{n};
            binds += fields;
            binds << G.LoginName << yes() << no();
            dm.mySQL(QStringLiteral("insert into UPD(theNum,theDate,myDate,WName,SType,theBlind,UName,Remark,IName,theYC,theDel) "
                                    "values(?,?,?,?,?,?,?,?,?,?,?)"),
                     binds);
        });
    }
    const auto h = dm.rowsToChange(QStringLiteral("select theYC, theDel from UPD where theNum=?"), {doc.num});
    if (h.size() != 1) {
        refuse(refused, CountRefusal::Document, QStringLiteral("单号 %1 已不存在！").arg(doc.num));
        return QString();
    }
    // Deletion is tested before posting, so a count that was posted and then deleted is reported
    // as deleted.
    if (h[0][1].toString() == yes()) {
        refuse(refused, CountRefusal::Document, QStringLiteral("单号 %1 已经删除，不能再保存！").arg(doc.num));
        return QString();
    }
    if (h[0][0].toString() != yes()) {
        refuse(refused, CountRefusal::Document, QStringLiteral("单号 %1 已经过账，不能再保存！").arg(doc.num));
        return QString();
    }
    QVariantList binds = fields;
    binds << doc.num;
    dm.mySQL(QStringLiteral("update UPD set theDate=?,myDate=?,WName=?,SType=?,theBlind=?,UName=?,Remark=? where theNum=?"), binds);
    // A save replaces every line. store then writes the lines again, or postCount writes them
    // itself with the stock, price and amount columns.
    dm.mySQL(QStringLiteral("delete from UPD_List where theNum=?"), {doc.num});
    return doc.num;
}

// An uncounted line is stored as null, not as 0. The SQL here then treats it as 0 through
// coalesce.
QVariant countedValue(const CountLine &l) { return l.counted ? l.counted->toVariant() : QVariant(); }

// Everything saveCount and postCount share: checks, header, and (unless the
// posting writes them itself) the lines.
QString store(frmDM &dm, const CountDoc &doc, CountRefusal *refused, bool writeLines, QHash<int, Money> *costs)
{
    *refused = CountRefusal{};
    if (!checkCount(dm, doc, refused, costs)) return QString();
    const QString num = writeHeader(dm, doc, refused);
    // An empty number means a refusal. postCount passes writeLines false because it writes the
    // lines with more columns itself.
    if (num.isEmpty() || !writeLines) return num;
    QVector<QVariantList> rows;
    rows.reserve(doc.lines.size());
    // theBH numbers the lines from 1 in sheet order. loadCount and deleteCount read the lines back
    // ordered by theBH and then ID.
    int bh = 0;
    for (const CountLine &l : doc.lines)
        rows << QVariantList{num, ++bh, l.sid, l.book.toVariant(), countedValue(l), l.remark};
    dm.insertRows(lineTable(), {QStringLiteral("theNum"), QStringLiteral("theBH"), QStringLiteral("SID"),
                                QStringLiteral("theBook"), QStringLiteral("theCount"), QStringLiteral("Remark")},
                  rows);
    return num;
}

} // namespace

// Only products that have a UKC row in the warehouse and are not deleted are included, ordered by
// code and then ID, with their stock as the book quantity. An empty category means all categories.
QVector<CountLine> countSheet(frmDM &dm, const QString &warehouse, const QString &category)
{
    QString sql = QStringLiteral("select %1, K.theCount from UKC K inner join SShop S on S.ID=K.SID "
                                 "where K.WName=? and S.theDel=?")
                      .arg(QLatin1String(SheetColumns));
    QVariantList binds{warehouse, no()};
    if (!category.isEmpty()) {
        sql += QStringLiteral(" and S.theType=?");
        binds << category;
    }
    sql += QStringLiteral(" order by S.theNum, S.ID");
    QVector<CountLine> out;
    const auto rows = dm.rows(sql, binds);
    out.reserve(rows.size());
    for (const QVariantList &r : rows) out << lineFrom(r);
    return out;
}

// The subselect gives a null book quantity when the product has no stock row in the warehouse. The
// function returns false when the product is missing or deleted.
bool countLineOf(frmDM &dm, const QString &warehouse, int sid, CountLine *line)
{
    const auto r = dm.rows(QStringLiteral("select %1, (select K.theCount from UKC K where K.WName=? and K.SID=S.ID) "
                                          "from SShop S where S.ID=? and S.theDel=?")
                               .arg(QLatin1String(SheetColumns)),
                           {warehouse, sid, no()});
    if (r.size() != 1) return false;
    *line = lineFrom(r[0]);
    return true;
}

// Blank or all-space text gives 0 without any lookup.
int productOfCode(frmDM &dm, const QString &text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? 0 : Barcode::holder(dm, t, 0).id;
}

QString saveCount(frmDM &dm, const CountDoc &doc, CountRefusal *refused)
{
    Transaction tx(dm.db());
    QHash<int, Money> costs;
    const QString num = store(dm, doc, refused, true, &costs);
    if (num.isEmpty()) return num;
    Money counted;
    // Logs the total counted quantity, with uncounted lines adding zero.
    for (const CountLine &l : doc.lines) counted += l.countedOrZero();
    OpLog::write(dm, logKind(OpLogWord::PreSaved), num, Money(), counted);
    tx.commit();
    return num;
}

CountPosting postCount(frmDM &dm, const CountDoc &doc, CountRefusal *refused)
{
    Transaction tx(dm.db());
    QHash<int, Money> costs;
    CountPosting p;
    const QString num = store(dm, doc, refused, false, &costs);
    // An empty p.num tells the caller that the posting was refused, with *refused filled in.
    if (num.isEmpty()) return p;
    p.num = num;

    // The stock of every product of the warehouse as it is now, with the
    // books held for writing: nothing moves it until this posting ends.
    const QHash<int, Money> stock = countStockNow(dm, doc);

    QVector<QVariantList> rows;
    QVector<frmDM::LedgerRow> ledger;
    rows.reserve(doc.lines.size());
    const QString gainWord = QString::fromUtf8(StockWord::CountGain), lossWord = QString::fromUtf8(StockWord::CountLoss);
    int bh = 0;
    for (const CountLine &l : doc.lines) {
        // A product with no stock row in the warehouse gets a default Money from QHash::value.
        const Money now = stock.value(l.sid);
        const Money price = costs.value(l.sid);
        // For example, a stock of 10, a count of 7 and a price of 2 give a difference of -3 and an
        // amount of -6. The result is a loss with moved = 3, and lossAmount rises by 6.
        const Money difference = l.differenceTo(now);
        const Money amount = difference * price;
        // Throws before anything is committed, so the whole posting is abandoned over one line.
        if (!amount.isStorable())
            throw DbError(QStringLiteral("商品 %1 的盘点差额金额超出范围，未过账。").arg(lineLabel(l)));
        rows << QVariantList{num,          ++bh,           l.sid, l.book.toVariant(), countedValue(l), l.remark,
                             now.toVariant(), price.toVariant(), amount.toVariant()};
        // A line without a difference is still stored with its stock, price and amount, but it
        // gives no ledger row and no stock change.
        if (difference.isZero()) continue;
        const bool gain = !difference.isNegative();
        const Money moved = gain ? difference : -difference;
        // A gain goes into the in column and a loss into the out column. The last field is the
        // counted quantity, which becomes the stock.
        ledger << frmDM::LedgerRow{gain ? gainWord : lossWord, num, doc.warehouse, l.sid, gain ? moved : Money(),
                                   gain ? Money() : moved, price, l.countedOrZero()};
        if (gain) {
            ++p.gains;
            p.gainCount += moved;
            p.gainAmount += amount;
        } else {
            ++p.losses;
            p.lossCount += moved;
            p.lossAmount -= amount;
        }
    }
    dm.insertRows(lineTable(), {QStringLiteral("theNum"), QStringLiteral("theBH"), QStringLiteral("SID"),
                                QStringLiteral("theBook"), QStringLiteral("theCount"), QStringLiteral("Remark"),
                                QStringLiteral("theKC"), QStringLiteral("thePrice"), QStringLiteral("theSum")},
                  rows);
    // Each stock that differs becomes the counted quantity (the lines hold
    // it beside the stock read above), in two statements whatever the size of
    // the count: the rows there are set, the missing ones made.
    if (!ledger.isEmpty()) {
        // Chooses the differing lines from the stored theKC, which is the same now value used
        // above, so the SQL touches exactly the lines that were given ledger rows.
        const QString differs = QStringLiteral("coalesce(L.theCount,0)<>L.theKC");
        dm.mySQL(QStringLiteral("update UKC set theCount=(select coalesce(L.theCount,0) from UPD_List L "
                                "where L.theNum=? and L.SID=UKC.SID) "
                                "where WName=? and SID in (select L.SID from UPD_List L where L.theNum=? and %1)")
                     .arg(differs),
                 {num, doc.warehouse, num});
        // Covers counted products that had no stock row in the warehouse, such as a scanned
        // product whose book quantity was null.
        dm.mySQL(QStringLiteral("insert into UKC(WName,SID,theCount) select ?, L.SID, coalesce(L.theCount,0) from UPD_List L "
                                "where L.theNum=? and %1 and not exists (select 1 from UKC K where K.WName=? and K.SID=L.SID)")
                     .arg(differs),
                 {doc.warehouse, num, doc.warehouse});
        dm.SaveSListRows(ledger);
    }
    // theYC No marks the count posted, and theDate becomes the posting's work date. Both loss sums
    // are stored as positive figures.
    dm.mySQL(QStringLiteral("update UPD set theYC=?, theDate=?, theBSSum=?, theBSCount=?, theBYSum=?, theBYCount=? where theNum=?"),
             {no(), G.WorkDate, p.lossAmount.toVariant(), p.lossCount.toVariant(), p.gainAmount.toVariant(),
              p.gainCount.toVariant(), num});
    // Logs the net amount and net quantity, gains minus losses.
    OpLog::write(dm, logKind(OpLogWord::Saved), num, p.gainAmount - p.lossAmount, p.gainCount - p.lossCount);
    tx.commit();
    return p;
}

DeleteResult deleteCount(frmDM &dm, const QString &num)
{
    Transaction tx(dm.db());
    const auto h = dm.rowsToChange(QStringLiteral("select WName, theYC, theDel, theBYSum-theBSSum, theBYCount-theBSCount "
                                                  "from UPD where theNum=?"),
                                   {num});
    if (h.size() != 1) return {DeleteOutcome::NotFound, QStringLiteral("该单据已不存在！")};
    if (h[0][2].toString() == yes()) return {DeleteOutcome::AlreadyDeleted, QStringLiteral("单号 %1 已经删除！").arg(num)};
    const QString warehouse = h[0][0].toString();
    // theYC anything but "Yes" counts as posted. Only a posted count has stock to take back.
    const bool posted = h[0][1].toString() != yes();
    QVector<StockMove> moves;
    if (posted) {
        const QString gainBack = QString::fromUtf8(StockWord::CountGainDeleted);
        const QString lossBack = QString::fromUtf8(StockWord::CountLossDeleted);
        // Re-reads each difference from the stock stored at posting, not from the stock now. Only
        // lines that differed are read, in sheet order.
        const auto lines = dm.rows(QStringLiteral("select SID, coalesce(theCount,0)-theKC, thePrice from UPD_List "
                                                  "where theNum=? and coalesce(theCount,0)<>theKC order by theBH, ID"),
                                   {num});
        for (const QVariantList &l : lines) {
            const Money difference = Money::fromVariant(l[1]);
            StockMove m;
            m.warehouse = warehouse;
            m.sid = l[0].toInt();
            m.in = difference.isNegative();   // a loss comes back in, a gain goes out again
            m.count = m.in ? -difference : difference;
            m.word = m.in ? lossBack : gainBack;
            m.price = Money::fromVariant(l[2]);
            moves << m;
        }
        // Unless negative stock is allowed, the deletion is refused when taking the gains back
        // would leave too little stock. This happens before any write, returning without commit.
        if (!currentShopOptions(dm).negativeStock) {
            const QString shortfall = stockShortfall(dm, moves, QStringLiteral("不能删除！"));
            if (!shortfall.isEmpty()) return {DeleteOutcome::Refused, shortfall};
        }
    }
    // The count is only flagged as deleted; its rows remain.
    dm.mySQL(QStringLiteral("update UPD set theDel=? where theNum=?"), {yes(), num});
    // For an unposted count, moves is empty.
    postStockMoves(dm, num, moves);
    // A posted count logs the net of its stored sums, while an unposted one logs zeros.
    OpLog::write(dm, QString::fromUtf8(OpLogWord::Delete), num, posted ? Money::fromVariant(h[0][3]) : Money(),
                 posted ? Money::fromVariant(h[0][4]) : Money(), QString::fromUtf8(CountText::Caption));
    tx.commit();
    return {DeleteOutcome::Deleted, QString()};
}

// Loads posted counts as well as unposted ones, and d.posted tells them apart. The inner join
// leaves out lines whose product row no longer exists.
bool loadCount(frmDM &dm, const QString &num, CountDoc *doc)
{
    const auto h = dm.rows(QStringLiteral("select myDate, WName, SType, theBlind, UName, Remark, theYC from UPD "
                                          "where theNum=? and theDel=?"),
                           {num, no()});
    if (h.size() != 1) return false;
    CountDoc d;
    d.num = num;
    d.myDate = h[0][0].toString();
    d.warehouse = h[0][1].toString();
    d.category = h[0][2].toString();
    d.blind = h[0][3].toString() == yes();
    d.handler = h[0][4].toString();
    d.remark = h[0][5].toString();
    d.posted = h[0][6].toString() != yes();
    const auto lines = dm.rows(QStringLiteral("select %1, L.theBook, L.theCount, L.Remark, L.theKC, L.thePrice, L.theSum "
                                              "from UPD_List L inner join SShop S on S.ID=L.SID where L.theNum=? "
                                              "order by L.theBH, L.ID")
                                   .arg(QLatin1String(SheetColumns)),
                               {num});
    d.lines.reserve(lines.size());
    for (const QVariantList &r : lines) {
        CountLine l = lineFrom(r);
        // A null count leaves counted unset, so the line stays uncounted.
        if (!r[7].isNull()) l.counted = Money::fromVariant(r[7]);
        l.remark = r[8].toString();
        l.stock = Money::fromVariant(r[9]);
        l.price = Money::fromVariant(r[10]);
        l.amount = Money::fromVariant(r[11]);
        d.lines << l;
    }
    *doc = d;
    return true;
}

// Gives every product with a stock row in the warehouse, keyed by SID. Products without a row are
// absent.
QHash<int, Money> countStockNow(frmDM &dm, const CountDoc &doc)
{
    QHash<int, Money> out;
    for (const QVariantList &r : dm.rows(QStringLiteral("select SID, theCount from UKC where WName=?"), {doc.warehouse}))
        out.insert(r[0].toInt(), Money::fromVariant(r[1]));
    return out;
}
