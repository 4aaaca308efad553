/*
 * Feeds an export one row at a time from a forward-only query. start() runs the statement and
 * finds each column's field in the result by name. next() steps through the rows and closes the
 * query at the end. text() and number() turn the current row's value into the same text and number
 * the grid shows.
 */
#include "queryrows.h"
#include "data/connection.h"
#include "data/dberror.h"
#include "resultmodel.h"

#include <QSqlError>
#include <QSqlRecord>

QueryRows::QueryRows(QSqlDatabase db, const QString &sql, const QVariantList &binds, const QList<ListColumn> &columns,
                     int count)
    : m_db(db), m_sql(sql), m_binds(binds), m_columns(columns), m_count(count), m_query(db)
{
}

QueryRows::~QueryRows()
{
    // Releases the statement when the export stops before next() has reached the end.
    m_query.finish();
}

void QueryRows::start()
{
    readWithReconnect(m_db, [this] {
        m_query = QSqlQuery(m_db);
        // Read once from first to last: the engine hands over a row at a time
        // (the server driver asks for single rows) instead of the whole result.
        m_query.setForwardOnly(true);
        if (!m_query.prepare(m_sql)) throw DbError::fromSql(m_query.lastError(), m_db);
        for (int i = 0; i < m_binds.size(); ++i) m_query.bindValue(i, m_binds[i]);
        if (!m_query.exec()) throw DbError::fromSql(m_query.lastError(), m_db);
        return 0;
    });
    // Fields are matched by name, so the statement's column order does not matter; a column whose
    // field is missing stops the export before any row is written.
    const QSqlRecord rec = m_query.record();
    m_from.resize(m_columns.size());
    for (int c = 0; c < m_columns.size(); ++c) {
        m_from[c] = rec.indexOf(m_columns[c].field);
        if (m_from[c] < 0) {
            m_query.finish();
            throw DbError(QStringLiteral("查询结果中没有字段 ") + m_columns[c].field);
        }
    }
}

bool QueryRows::next()
{
    if (!m_query.isActive()) return false;
    if (m_query.next()) return true;
    // An error that ends the rows early is kept for error() rather than thrown.
    if (m_query.lastError().isValid()) m_error = m_query.lastError().text();
    m_query.finish();
    return false;
}

QString QueryRows::text(int column) const
{
    if (column < 0 || column >= m_columns.size()) return QString();
    const ListColumn &c = m_columns[column];
    return ResultModel::shownText(c, ResultModel::stored(c, m_query.value(m_from[column])));
}

bool QueryRows::number(int column, Money *value) const
{
    if (column < 0 || column >= m_columns.size() || !m_columns[column].isNumber()) return false;
    // The number the grid's text shows, without going through the text.
    return numberOf(ResultModel::stored(m_columns[column], m_query.value(m_from[column])), value);
}
