#pragma once
// A list's rows read straight from its statement for an export: a forward-only
// query whose rows are turned into the grid's texts one at a time as the
// engine gives them, so that nothing but the current row is held however long
// the list is. The statement stays open for the export alone; nothing is left
// open on the connection once it is done (or given up).
#include "export/xlsxexport.h"
#include "listcolumn.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantList>
#include <QVector>

class QueryRows : public XlsxExport::ExportRows {
public:
    // `columns` are the list's column table: an export column's number is a
    // place in it, read from the statement's field of that column's name.
    // `count` is the number of rows the list found (for the progress).
    QueryRows(QSqlDatabase db, const QString &sql, const QVariantList &binds, const QList<ListColumn> &columns,
              int count);
    ~QueryRows() override;

    // Runs the statement. Throws DbError when the engine refuses it or a
    // column's field is missing.
    void start();

    int count() const override { return m_count; }
    bool next() override;
    QString text(int column) const override;
    bool number(int column, Money *value) const override;
    QString error() const override { return m_error; }

private:
    QSqlDatabase m_db;
    QString m_sql;
    QVariantList m_binds;
    QList<ListColumn> m_columns;
    int m_count;
    QSqlQuery m_query;
    QVector<int> m_from;
    QString m_error;
};
