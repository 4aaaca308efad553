/*
 * Table model of a count sheet. It keeps the CountLines together with three hash indexes that map
 * product ID, code and barcode to a row. Every change to the lines refreshes the indexes through
 * remember. Differences are not stored: they are worked out on each read against against(), which
 * is the stock now once setStockNow has run and the book quantity before that. setLines drops the
 * stock now, so setStockNow must be called again after new lines are loaded. Edits report a
 * refusal through refused and a success through changed.
 */
#include "countsheetmodel.h"

#include "data/numinput.h"

#include <QBrush>
#include <QColor>

// A flat table: only the invisible root has rows and columns.
int CountSheetModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_lines.size()); }

int CountSheetModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant CountSheetModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, o, role);
    // The captions follow the order of the Column enum, one per column.
    static const char *const captions[ColumnCount] = {"序号", "商品编码", "商品名称", "规格", "单位",
                                                      "账面数量", "盘点数量", "差异数量", "当前库存", "备注"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(captions[section]) : QVariant();
}

Money CountSheetModel::against(int row) const
{
    const CountLine &l = m_lines[row];
    // A product absent from the stock-now map is compared against a default-constructed Money.
    return m_hasStockNow ? m_stockNow.value(l.sid) : l.book;
}

QVariant CountSheetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size()) return QVariant();
    const CountLine &l = m_lines[index.row()];
    const int c = index.column();
    if (role == Qt::TextAlignmentRole) {
        if (c == Seq || c == Book || c == Counted || c == Difference || c == StockNow)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant();
    }
    // A counted line's difference is coloured: one colour for a loss, another for a gain, none for
    // zero.
    if (role == Qt::ForegroundRole && c == Difference && l.counted) {
        const Money d = l.differenceTo(against(index.row()));
        if (d.isNegative()) return QBrush(QColor(0xc0, 0, 0));
        if (!d.isZero()) return QBrush(QColor(0, 0x60, 0xc0));
        return QVariant();
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole) return QVariant();
    switch (c) {
    // The running number is derived from the row, so removing a row renumbers every row below it.
    case Seq: return index.row() + 1;
    case Code: return l.code;
    case Name: return l.name;
    case Stand: return l.stand;
    case Unit: return l.unit;
    case Book: return l.book.toString();
    case Counted: return l.counted ? l.counted->toString() : QString();
    // Only a counted line shows its difference; the others are told apart by
    // their empty counted quantity.
    case Difference: return l.counted ? l.differenceTo(against(index.row())).toString() : QString();
    case StockNow: return m_hasStockNow ? m_stockNow.value(l.sid).toString() : QString();
    case Remark: return l.remark;
    default: return QVariant();
    }
}

Qt::ItemFlags CountSheetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.column() == Counted || index.column() == Remark) f |= Qt::ItemIsEditable;
    return f;
}

bool CountSheetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= m_lines.size()) return false;
    CountLine &l = m_lines[index.row()];
    const QString text = value.toString().trimmed();
    if (index.column() == Remark) {
        // The limit applies to the trimmed text. A refused remark leaves the old one in place.
        if (text.size() > 100) {
            if (refused) refused(QStringLiteral("备注 最多 100 个字！"));
            return false;
        }
        l.remark = text;
    } else if (index.column() == Counted) {
        // Clearing the text makes the line uncounted, so its difference shows empty and tally
        // skips it.
        if (text.isEmpty()) {
            l.counted.reset();
        } else {
            const NumInput::Reading r = NumInput::read(text, NumInput::Quantity);
            if (!r.ok()) {
                if (refused) refused(r.message(QStringLiteral("商品 %1 的 盘点数量").arg(l.code)));
                return false;
            }
            l.counted = r.value;
        }
    } else {
        return false;
    }
    // The whole row is reported because the difference and its colour depend on the counted
    // quantity.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), ColumnCount - 1));
    if (changed) changed();
    return true;
}

void CountSheetModel::remember(int row)
{
    const CountLine &l = m_lines[row];
    m_rowOfSid.insert(l.sid, row);
    // Empty codes and barcodes are not indexed, so an empty search text finds no row. A duplicate
    // key keeps the last row remembered.
    if (!l.code.isEmpty()) m_rowOfCode.insert(l.code, row);
    if (!l.barcode.isEmpty()) m_rowOfBarcode.insert(l.barcode, row);
}

void CountSheetModel::setLines(const QVector<CountLine> &lines)
{
    beginResetModel();
    m_lines = lines;
    m_rowOfSid.clear();
    m_rowOfCode.clear();
    m_rowOfBarcode.clear();
    m_stockNow.clear();
    // New lines start without stock now, so differences fall back to the book quantity until
    // setStockNow runs again.
    m_hasStockNow = false;
    for (int r = 0; r < m_lines.size(); ++r) remember(r);
    endResetModel();
    if (changed) changed();
}

int CountSheetModel::rowOfCode(const QString &text) const
{
    const int row = m_rowOfCode.value(text, -1);
    // The code is checked first: if one line's code equals another line's barcode, the code match
    // wins.
    return row >= 0 ? row : m_rowOfBarcode.value(text, -1);
}

int CountSheetModel::addLine(const CountLine &line)
{
    const int row = int(m_lines.size());
    // No duplicate check: a product added twice leaves rowOfProduct pointing at the newer row.
    beginInsertRows(QModelIndex(), row, row);
    m_lines << line;
    remember(row);
    endInsertRows();
    if (changed) changed();
    return row;
}

void CountSheetModel::removeLine(int row)
{
    if (row < 0 || row >= m_lines.size()) return;
    beginRemoveRows(QModelIndex(), row, row);
    m_lines.remove(row);
    m_rowOfSid.clear();
    m_rowOfCode.clear();
    m_rowOfBarcode.clear();
    // The indexes are rebuilt because every row after the removed one moves up by one. For
    // example, removing row 2 of 5 turns the old rows 3 and 4 into rows 2 and 3.
    for (int r = 0; r < m_lines.size(); ++r) remember(r);
    endRemoveRows();
    // The running numbers below it move up.
    if (row < m_lines.size()) emit dataChanged(index(row, Seq), index(int(m_lines.size()) - 1, Seq));
    if (changed) changed();
}

void CountSheetModel::addOne(int row)
{
    CountLine &l = m_lines[row];
    // An uncounted line starts from zero, so it ends at one whole quantity.
    const Money next = l.countedOrZero() + Money::fromUnits(Money::Scale);
    // A quantity is kept within what a line may hold.
    if (!NumInput::read(next.toString(), NumInput::Quantity).ok()) {
        if (refused) refused(QStringLiteral("商品 %1 的 盘点数量 已达上限！").arg(l.code));
        return;
    }
    l.counted = next;
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
    if (changed) changed();
}

void CountSheetModel::setStockNow(const QHash<int, Money> &stock)
{
    m_stockNow = stock;
    m_hasStockNow = true;
    // Every cell is reported because the stock-now column, the differences and their colours all
    // change.
    if (!m_lines.isEmpty()) emit dataChanged(index(0, 0), index(int(m_lines.size()) - 1, ColumnCount - 1));
}

CountSheetModel::Tally CountSheetModel::tally() const
{
    Tally t;
    for (int r = 0; r < m_lines.size(); ++r) {
        const CountLine &l = m_lines[r];
        // Only counted lines are tallied. A zero difference counts as neither a gain nor a loss.
        if (!l.counted) continue;
        ++t.counted;
        const Money d = l.differenceTo(against(r));
        if (d.isNegative()) ++t.losses;
        else if (!d.isZero()) ++t.gains;
    }
    return t;
}
