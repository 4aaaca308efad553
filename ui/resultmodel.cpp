/*
 * Holds a list's rows for the grid, one stored value per column, read from forward-only
 * statements. load() replaces every row; append() adds a page after them and keeps the key of the
 * last row read, so the next page can start after it. Both drop the cached sort ranks. data()
 * gives the shown text, the stored value and a sort value. sortRanks() turns a column into integer
 * ranks, kept per column until the rows change. numberOf(), stored() and shownText() are also used
 * by the export, so the sheet shows the grid's texts.
 */
#include "resultmodel.h"
#include "data/connection.h"
#include "data/dberror.h"
#include "data/money.h"

#include <QCollator>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <vector>

// Numeric types become Money directly; anything else goes through its text. Invalid, null or blank
// values return false without touching *out; text that does not parse returns false from ok.
bool numberOf(const QVariant &v, Money *out)
{
    if (!v.isValid() || v.isNull()) return false;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        *out = Money::fromVariant(v);
        return true;
    default: {
        const QString s = v.toString();
        if (s.trimmed().isEmpty()) return false;
        bool ok = false;
        *out = Money::fromString(s, &ok);
        return ok;
    }
    }
}

ResultModel::ResultModel(QObject *parent) : QAbstractTableModel(parent) {}

// Also forgets the rows and the paging key, because their stored values were laid out for the old
// columns.
void ResultModel::setColumns(const QList<ListColumn> &columns)
{
    dropSortRanks();
    beginResetModel();
    m_columns = columns;
    m_rows.clear();
    m_hasMore = false;
    m_lastKey.clear();
    endResetModel();
}

int ResultModel::columnOf(const QString &field) const
{
    // Field names match without regard to case, so "theNum" finds a column "THENUM"; the first
    // match wins.
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].field.compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// Reads every row, storing each column's value through stored(). The key fields' values of the
// last row go to *lastKey, which is left as it was when no row came.
QVector<QVector<QVariant>> ResultModel::read(QSqlDatabase db, const QString &sql, const QVariantList &binds,
                                              QVariantList *lastKey) const
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) throw DbError(q.lastError().text());
    for (int i = 0; i < binds.size(); ++i) q.bindValue(i, binds[i]);
    if (!q.exec()) throw DbError(q.lastError().text());

    const QSqlRecord rec = q.record();
    QVector<int> from(m_columns.size());
    for (int c = 0; c < m_columns.size(); ++c) {
        from[c] = rec.indexOf(m_columns[c].field);
        if (from[c] < 0) throw DbError(QStringLiteral("查询结果中没有字段 ") + m_columns[c].field);
    }
    // Key fields are looked up in the result by name, whether or not they are also grid columns.
    QVector<int> keyFrom(m_keyFields.size());
    for (int k = 0; k < m_keyFields.size(); ++k) {
        keyFrom[k] = rec.indexOf(m_keyFields[k]);
        if (keyFrom[k] < 0) throw DbError(QStringLiteral("查询结果中没有字段 ") + m_keyFields[k]);
    }
    QVector<QVector<QVariant>> rows;
    QVariantList key;
    while (q.next()) {
        key.clear();
        for (int k : keyFrom) key.append(q.value(k));
        QVector<QVariant> r(m_columns.size());
        for (int c = 0; c < m_columns.size(); ++c) {
            r[c] = stored(m_columns[c], q.value(from[c]));
        }
        rows.append(r);
    }
    // An error partway through throws instead of returning a partial page.
    if (q.lastError().isValid()) throw DbError(q.lastError().text());
    if (!rows.isEmpty() && lastKey) *lastKey = key;
    return rows;
}

void ResultModel::load(QSqlDatabase db, const QString &sql, const QVariantList &binds)
{
    QVariantList key;
    // The read comes before the reset, so a read that throws leaves the shown rows as they were.
    QVector<QVector<QVariant>> rows = readWithReconnect(db, [&] { return read(db, sql, binds, &key); });
    dropSortRanks();
    beginResetModel();
    m_rows = std::move(rows);
    m_lastKey = key;
    m_hasMore = false;
    endResetModel();
}

int ResultModel::append(QSqlDatabase db, const QString &sql, const QVariantList &binds)
{
    // Starts from the current key; m_lastKey is replaced only when the page brought rows.
    QVariantList key = m_lastKey;
    QVector<QVector<QVariant>> rows = readWithReconnect(db, [&] { return read(db, sql, binds, &key); });
    if (rows.isEmpty()) return 0;
    m_lastKey = key;
    dropSortRanks();
    // Inserting instead of resetting keeps the view's persistent indexes, such as its current row
    // and selection, valid.
    beginInsertRows(QModelIndex(), int(m_rows.size()), int(m_rows.size() + rows.size() - 1));
    m_rows += rows;
    endInsertRows();
    return int(rows.size());
}

bool ResultModel::canFetchMore(const QModelIndex &parent) const
{
    // More rows are offered only at the top level, and only when a page may follow and a fetch
    // function is set.
    return !parent.isValid() && m_hasMore && m_fetch;
}

void ResultModel::fetchMore(const QModelIndex &parent)
{
    if (canFetchMore(parent)) m_fetch();
}

void ResultModel::clear()
{
    dropSortRanks();
    beginResetModel();
    m_rows.clear();
    m_hasMore = false;
    m_lastKey.clear();
    endResetModel();
}

QVariant ResultModel::raw(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size()) return QVariant();
    return m_rows[row][column];
}

QVariant ResultModel::raw(int row, const QString &field) const
{
    return raw(row, columnOf(field));
}

QVariant ResultModel::stored(const ListColumn &column, const QVariant &read)
{
    // An exact sum arrives in ten-thousandths and is kept as its exact text.
    if (column.scaled && !read.isNull()) return Money::fromUnits(read.toLongLong()).toString();
    return read;
}

// Null shows as empty text. A listed shown word replaces the value whose stored text matches it. A
// number column shows the Money text, or the raw text when the value does not parse. Any other
// double goes through generalNumber.
QString ResultModel::shownText(const ListColumn &column, const QVariant &v)
{
    if (!v.isValid() || v.isNull()) return QString();
    if (!column.shownWords.isEmpty()) {
        const QString stored = v.toString();
        for (const auto &w : column.shownWords)
            if (w.first == stored) return w.second;
    }
    if (column.isNumber()) {
        Money m;
        if (numberOf(v, &m)) return m.toString();
        return v.toString();
    }
    if (v.typeId() == QMetaType::Double) return generalNumber(v.toDouble());
    return v.toString();
}

QString ResultModel::text(int row, int column) const
{
    if (column < 0 || column >= m_columns.size()) return QString();
    return shownText(m_columns[column], raw(row, column));
}

// Adds each row's value that reads as a number and skips null and blank ones. *any tells whether
// any row counted, so over no values a caller can show nothing instead of 0.
Money ResultModel::sum(int column, bool *any) const
{
    Money total;
    bool seen = false;
    for (int r = 0; r < m_rows.size(); ++r) {
        Money m;
        if (numberOf(raw(r, column), &m)) {
            total += m;
            seen = true;
        }
    }
    if (any) *any = seen;
    return total;
}

void ResultModel::dropSortRanks()
{
    m_ranks.clear();
}

// Ranks are 0 for an empty value, then 1 upwards for distinct numbers in ascending order, then
// texts in collation order after the last number; equal values share a rank. For example, a number
// column holding null, 5, 3, 5, "a" gives ranks 0, 2, 1, 2, 3.
const QVector<int> &ResultModel::sortRanks(int column) const
{
    auto found = m_ranks.constFind(column);
    if (found != m_ranks.constEnd()) return *found;

    const int n = int(m_rows.size());
    QVector<int> rank(n, 0);   // 0: empty
    // A column out of range caches all zeros, so every row ties.
    if (column < 0 || column >= m_columns.size()) return *m_ranks.insert(column, rank);

    // Numbers by value; the rest by the text the grid shows.
    const bool numberColumn = m_columns[column].isNumber();
    std::vector<qint64> numbers;
    QVector<qint64> numberAt(n);
    QVector<QString> textAt(n);
    std::vector<int> textRows;
    for (int r = 0; r < n; ++r) {
        const QVariant &v = m_rows[r][column];
        if (!v.isValid() || v.isNull()) continue;
        Money m;
        // In a number column, a value that does not read as a number still sorts, as text after
        // every number.
        if (numberColumn && numberOf(v, &m)) {
            numberAt[r] = m.units();
            numbers.push_back(m.units());
            rank[r] = 1;
        } else {
            textAt[r] = text(r, column);
            textRows.push_back(r);
            rank[r] = 2;
        }
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());

    // The texts in the order QString::localeAwareCompare gives them, through
    // the collator's keys; texts that collate equal share a place. A row with
    // the text of the row before it (lists come ordered by category, unit, …)
    // shares its key.
    QCollator collator;
    std::vector<QCollatorSortKey> keys;
    keys.reserve(textRows.size());
    QVector<int> keyOf(n, -1);
    int previous = -1;
    for (int r : textRows) {
        // Only neighbouring rows are compared, so a text repeated in a run costs a single collator
        // key.
        if (previous >= 0 && textAt[r] == textAt[previous]) {
            keyOf[r] = keyOf[previous];
        } else {
            keyOf[r] = int(keys.size());
            keys.push_back(collator.sortKey(textAt[r]));
        }
        previous = r;
    }
    auto collates = [&](int a, int b) {
        // An empty text goes first, as localeAwareCompare puts it.
        const bool ea = textAt[a].isEmpty(), eb = textAt[b].isEmpty();
        // An empty text goes before any other text; two empty texts compare equal.
        if (ea || eb) return ea && !eb;
        // Rows sharing a key compare equal without asking the collator.
        return keyOf[a] != keyOf[b] && keys[keyOf[a]].compare(keys[keyOf[b]]) < 0;
    };
    std::sort(textRows.begin(), textRows.end(), collates);
    QVector<int> place(n, 0);
    for (int i = 0, p = 0; i < int(textRows.size()); ++i) {
        // The place grows only where sorted neighbours differ. For example, "b", "a", "b" sort to
        // a, b, b and get places 0, 1, 1.
        if (i > 0 && collates(textRows[i - 1], textRows[i])) ++p;
        place[textRows[i]] = p;
    }

    const int firstText = 1 + int(numbers.size());
    for (int r = 0; r < n; ++r) {
        if (rank[r] == 1)
            rank[r] = 1 + int(std::lower_bound(numbers.begin(), numbers.end(), numberAt[r]) - numbers.begin());
        else if (rank[r] == 2)
            rank[r] = firstText + place[r];
    }
    return *m_ranks.insert(column, rank);
}

int ResultModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ResultModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant ResultModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid()) return QVariant();
    const int r = index.row(), c = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return text(r, c);
    case Qt::EditRole:
        // Editors get the stored value itself, not its shown text.
        return raw(r, c);
    case Qt::TextAlignmentRole:
        return int(m_columns[c].alignment());
    // A number sorts by its Money units as a qlonglong, so 10 comes after 9 instead of before it
    // as text would. Null gives an invalid value, and anything else sorts by its shown text.
    case SortRole: {
        const QVariant v = raw(r, c);
        if (!v.isValid() || v.isNull()) return QVariant();
        if (m_columns[c].isNumber()) {
            Money m;
            if (numberOf(v, &m)) return QVariant::fromValue<qlonglong>(m.units());
        }
        return text(r, c);
    }
    default:
        return QVariant();
    }
}

QVariant ResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and sections out of range get the base class's answer.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole) return m_columns[section].caption;
    // The field behind a title, so a title click can be mapped back to its field.
    if (role == FieldRole) return m_columns[section].field;
    return QVariant();
}
