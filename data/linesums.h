#pragma once
// The running totals of the trade lines (table ULineSum), which the purchase
// and sales statistics read instead of every line when they group and filter
// by what a document and its partner hold: number, date, partner, warehouse,
// handler, entry clerk.
//
// One row per document kind (its header table), business date (myDate),
// partner, warehouse, handler, entry clerk and document number (a row per
// document, ten lines in one on a shop's books), holding the lines of the
// documents not deleted with those values: the sums of quantity and amount
// in whole ten-thousandths (each line's value rounded as SqlMoney::units
// rounds it, so that the rows add up exactly as the statistics add the
// lines) and the number of lines. Pre-saved documents count like any other,
// as in the statistics. The engine keeps the table so (EngineInfo::lineSumKept)
// whoever writes the headers or the lines; a row left without lines is removed.
//
// The key columns are never NULL, so that one row stands for one group: a
// header's missing value is kept as '' (0 for the partner) with its bit set in
// theNulls, and a grouping gives NULL back for it (lineSumGroup). A filter on
// the value never matches the stand-in, as it never matches a NULL.
#include "engine.h"

#include <QString>
#include <QStringList>
#include <QVector>

struct LineSumSource {
    const char *head;  // "UJH"
    const char *lines; // "UJH_List"
};

const QVector<LineSumSource> &lineSumSources();

// The key columns of ULineSum, in the order of its key.
const QStringList &lineSumKeyColumns();

// Bits of theNulls.
enum LineSumNull { LineNullDate = 1, LineNullPartner = 2, LineNullWarehouse = 4, LineNullHandler = 8, LineNullClerk = 16 };

// The condition that a header row counts and its key values, as expressions
// over the header row named `row` ("new", "old", or an alias of the table).
QString lineSumCounts(const QString &row);
QStringList lineSumKeyValues(const LineSumSource &s, const QString &row);
// A line's quantity and amount in whole ten-thousandths (0 when empty), over the line row `row`.
QStringList lineSumFigureValues(const QString &row);
// The figure columns: theCount, theSum, theLines.
const QStringList &lineSumFigureColumns();

// A key column of ULineSum (alias `alias`) as the header held it: NULL where
// its bit is set. `column` is one of myDate, WName, UName, IName.
QString lineSumGroup(const QString &alias, const QString &column);

// The statements that make ULineSum, the triggers that keep it, and fill it
// from the documents already there (one grouped insert per source).
QStringList lineSumStatements(Engine e);

// The running totals of the trade lines by product and price over all time
// (table UProductSum): one row per document kind, product and line price,
// holding the lines of the documents not deleted, as ULineSum holds them.
// The statistics by the product's items or the line price without a filter
// of date, document or partner read it. A line without a product is kept
// under product 0, which no product has; one without a price under price 0
// with bit 1 of theNulls set.
//
// The statements that keep it for one source, as statements over the rows
// "new" and "old" that the engine wraps into its triggers
// (EngineInfo::productSumKept): what a line written adds, what a line removed
// takes off, what a header that starts or stops counting adds or takes off.
struct ProductSumWrites {
    QString lineAdded, lineRemoved, documentAdded, documentRemoved;
};
ProductSumWrites productSumWrites(const LineSumSource &s);
// The key values after theTable (product, price, theNulls) of the line row `row`.
QStringList productSumKeyValues(const QString &row);
// The statements that make UProductSum, keep it and fill it.
QStringList productSumStatements(Engine e);
