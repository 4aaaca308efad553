#pragma once
// The running totals of the documents by business day (table UDaySum), which
// the day, month and year reports read instead of every document header.
//
// One row per source table, business date, warehouse, handler, user and
// account, holding what the reports add up of the live documents with those
// values: each amount or quantity in whole ten-thousandths (exactly as
// SqlMoney::units rounds each document's value, so that the totals add up
// exactly) and the number of documents. A document counts while it is not
// deleted and, where it can be pre-saved, not pre-saved, and has a business
// date. The engine keeps the table so (EngineInfo::daySumKept) whoever writes
// the headers; a row whose documents are all gone is removed.
//
// The name columns are never NULL, so that one row stands for one group: a
// header's missing name is kept as '' with its bit set in theNulls (1
// warehouse, 2 handler, 4 user, 8 account), and a filter on a name takes only
// rows whose bit is clear, as a header's NULL matches no filter either.
// Sources without a warehouse (vouchers) or an account (losses, overages)
// keep '' there.
#include "engine.h"

#include <QString>
#include <QStringList>
#include <QVector>

struct DaySumSource {
    const char *table;
    QVector<const char *> figures;  // the header columns added up, in the order of F1 …
    bool preSave;                   // pre-saved documents ("预存") do not count
    bool warehouse;                 // has WName
    bool account;                   // has AName
};

// The figure columns of UDaySum: F1 … F4 in a source's order, then theDocs.
inline constexpr int DaySumFigureColumns = 4;

// The sources in the order the reports have always asked them.
const QVector<DaySumSource> &daySumSources();
// The stock counts (a later step): their posted losses and overages, amount
// and quantity of each, by the business date of the posting.
const DaySumSource &countDaySumSource();

// The key columns of UDaySum, in the order of its key.
const QStringList &daySumKeyColumns();

// Bits of theNulls.
enum DaySumNull { NullWarehouse = 1, NullHandler = 2, NullUser = 4, NullAccount = 8 };

// The condition that a header row counts, its key values and its figures
// (each in whole ten-thousandths), as expressions over the row named `row`
// ("new", "old", or the table's own name).
QString daySumCounts(const DaySumSource &s, const QString &row);
QStringList daySumKeyValues(const DaySumSource &s, const QString &row);
QStringList daySumFigureValues(const DaySumSource &s, const QString &row);
// The UDaySum columns a source's figures go to (F1 …), then theDocs.
QStringList daySumFigureColumns(const DaySumSource &s);

// The statements that make UDaySum, the triggers that keep it, and fill it
// from the headers already there (one grouped insert per source).
QStringList daySumStatements(Engine e);
// The same for the stock counts, on books that have UDaySum already.
QStringList countDaySumStatements(Engine e);
