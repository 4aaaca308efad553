#include "periodreport.h"

#include "data/daysums.h"
#include "data/dm.h"
#include "data/sqlmoney.h"
#include "data/dberror.h"
#include "data/engine.h"
#include "data/words.h"
#include "ui/sqlcondition.h"

#include <QHash>
#include <QSqlError>

namespace {

// One source of the report (daysums.h: its table, the columns it sums, the
// filters it takes), the figure among the thirty each of its sums goes to, and
// the one its count of documents goes to (-1: not counted). Each adds to its
// figures, so that two sources can feed one.
struct Source {
    const DaySumSource *d;
    QVector<int> at;
    int docs;
};

// In the order the report has always asked them: the documents' own sums
// followed by their count. Then the stock counts: their posted losses and
// overages add to those of the loss and overage documents, amount and
// quantity; a count is not one more loss or overage document.
QVector<Source> sources()
{
    static const int first[] = {0, 5, 12, 17, 24, 27, 22, 10};
    QVector<Source> out;
    for (int i = 0; i < daySumSources().size(); ++i) {
        const DaySumSource &d = daySumSources()[i];
        QVector<int> at;
        for (int f = 0; f < d.figures.size(); ++f) at << first[i] + f;
        out << Source{&d, at, first[i] + int(d.figures.size())};
    }
    out << Source{&countDaySumSource(), {24, 25, 27, 28}, -1};
    return out;
}

QString keyFormat(PeriodUnit unit)
{
    switch (unit) {
    case PeriodUnit::Day: return QStringLiteral("yyyy-MM-dd");
    case PeriodUnit::Month: return QStringLiteral("yyyy-MM");
    case PeriodUnit::Year: break;
    }
    return QStringLiteral("yyyy");
}

QDate step(PeriodUnit unit, const QDate &d)
{
    switch (unit) {
    case PeriodUnit::Day: return d.addDays(1);
    case PeriodUnit::Month: return d.addMonths(1);
    case PeriodUnit::Year: break;
    }
    return d.addYears(1);
}

QStringList keysFrom(PeriodUnit unit, QDate d, int n)
{
    QStringList keys;
    const QString format = keyFormat(unit);
    for (int i = 0; i < n; ++i, d = step(unit, d)) keys << d.toString(format);
    return keys;
}

// The fixed conditions of a source and the filters it takes.
SqlCondition sourceCondition(const Source &s, const ReportFilters &f)
{
    QList<SqlCondition> parts{{QStringLiteral("theDel=?"), {QString::fromUtf8(Words::No)}}};
    if (s.d->preSave) parts << SqlCondition{QStringLiteral("theYC=?"), {QString::fromUtf8(Words::No)}};
    if (s.d->warehouse && f.warehouse) parts << SqlCondition{QStringLiteral("WName=?"), {*f.warehouse}};
    if (f.handler) parts << SqlCondition{QStringLiteral("UName=?"), {*f.handler}};
    if (f.user) parts << SqlCondition{QStringLiteral("IName=?"), {*f.user}};
    if (s.d->account && f.account) parts << SqlCondition{QStringLiteral("AName=?"), {*f.account}};
    return SqlCondition::all(parts);
}

// The same documents in the running totals: a name filter takes the rows
// whose header had that name, never those of a header without one.
SqlCondition totalsCondition(const Source &s, const ReportFilters &f)
{
    QList<SqlCondition> parts{{QStringLiteral("theTable=?"), {QLatin1String(s.d->table)}}};
    auto name = [&](const char *column, int nullBit, const QString &value) {
        parts << SqlCondition{QStringLiteral("%1=? and (theNulls&%2)=0").arg(QLatin1String(column)).arg(nullBit), {value}};
    };
    if (s.d->warehouse && f.warehouse) name("WName", NullWarehouse, *f.warehouse);
    if (f.handler) name("UName", NullHandler, *f.handler);
    if (f.user) name("IName", NullUser, *f.user);
    if (s.d->account && f.account) name("AName", NullAccount, *f.account);
    return SqlCondition::all(parts);
}

QString figureColumns(const Source &s)
{
    QStringList cols;
    for (const char *c : s.d->figures) cols << SqlMoney::sumUnits(QLatin1String(c));
    cols << QStringLiteral("count(*)");
    return cols.join(QLatin1Char(','));
}

QString totalsColumns(const Source &s)
{
    QStringList cols;
    for (const QString &c : daySumFigureColumns(*s.d)) cols << QStringLiteral("sum(%1)").arg(c);
    return cols.join(QLatin1Char(','));
}

// Adds one result row (the sums, then the count) to a report row.
void fill(ReportRow &row, const Source &s, const QVariantList &v, int from)
{
    const int n = int(s.d->figures.size());
    for (int i = 0; i < n; ++i) row.figures[s.at[i]] += SqlMoney::fromSum(v[from + i]);
    if (s.docs >= 0) row.figures[s.docs] += Money::fromUnits(v[from + n].toLongLong() * Money::Scale);
}

// What a period is matched by: the whole business date for a day, its first
// seven or four characters for a month or a year.
QString periodExpression(PeriodUnit unit)
{
    switch (unit) {
    case PeriodUnit::Day: return QStringLiteral("theDate");
    case PeriodUnit::Month: return QStringLiteral("substr(theDate,1,7)");
    case PeriodUnit::Year: break;
    }
    return QStringLiteral("substr(theDate,1,4)");
}

QVector<ReportRow> emptyRows(const QStringList &keys)
{
    QVector<ReportRow> rows(keys.size());
    for (int i = 0; i < keys.size(); ++i) rows[i].key = keys[i];
    return rows;
}

} // namespace

int periodCount(PeriodUnit unit, const QDate &from, const QDate &to)
{
    const qint64 days = from.daysTo(to);
    if (days < 0) return 0;
    switch (unit) {
    case PeriodUnit::Day: return int(days + 1);
    // Whole months are days / 30.4375 (= 487 / 16), whole years days / 365.25
    // (= 1461 / 4), truncated; worked in whole numbers so that no rounding
    // can move a border.
    case PeriodUnit::Month: return int(days * 16 / 487 + 2);
    case PeriodUnit::Year: break;
    }
    return int(days * 4 / 1461 + 2);
}

QStringList periodKeys(PeriodUnit unit, const QDate &from, const QDate &to)
{
    return keysFrom(unit, from, periodCount(unit, from, to));
}

const QStringList &reportColumns()
{
    static const QStringList c = QStringLiteral("CG1,CG2,CG3,CG4,CG5,CT1,CT2,CT3,CT4,CT5,FK1,FK2,XS1,XS2,XS3,XS4,XS5,"
                                                "XT1,XT2,XT3,XT4,XT5,SK1,SK2,BS1,BS2,BS3,BY1,BY2,BY3")
                                     .split(QLatin1Char(','));
    return c;
}

const QStringList &reportCaptions()
{
    static const QStringList c = QStringLiteral("采购合计,采购实付,采购应付,采购数量,采购单,采退合计,采退实收,采退应收,采退数量,采退单,"
                                                "付款金额,付款单,销售合计,销售实收,销售应收,销售数量,销售单,"
                                                "销退合计,销退实付,销退应付,销退数量,销退单,收款金额,收款单,"
                                                "报损合计,报损数量,报损单,报溢合计,报溢数量,报溢单")
                                     .split(QLatin1Char(','));
    return c;
}

QVector<ReportRow> computeReport(frmDM &dm, PeriodUnit unit, const QDate &from, const QDate &to,
                                 const ReportFilters &filters)
{
    const QStringList keys = periodKeys(unit, from, to);
    QVector<ReportRow> rows = emptyRows(keys);
    if (keys.isEmpty()) return rows;
    QHash<QString, int> at;
    for (int i = 0; i < keys.size(); ++i) at.insert(keys[i], i);

    // The documents are read from their running totals by day (daysums.h),
    // which hold exactly what the headers would give. Every business date of
    // a period lies between the first key and the key after the last one (as
    // text: "2013-01-31" < "2013-02"), so the range is read along the totals'
    // key (source, date); the grouping then sorts the rows into periods, and
    // only groups that are exactly a period's key are taken, as the
    // period-by-period query matches them.
    const QString first = keys.first();
    const QString after = keysFrom(unit, from, keys.size() + 1).last();
    const QString group = periodExpression(unit);
    for (const Source &s : sources()) {
        const SqlCondition c = totalsCondition(s, filters);
        QVariantList binds = c.binds;
        binds << first << after;
        const auto result = dm.rows(QStringLiteral("select %1,%2 from UDaySum where %3 and theDate>=? and theDate<? group by %1")
                                        .arg(group, totalsColumns(s), c.sql),
                                    binds);
        for (const QVariantList &v : result) {
            const auto it = at.constFind(v[0].toString());
            if (it != at.constEnd()) fill(rows[it.value()], s, v, 1);
        }
    }
    return rows;
}

QVector<ReportRow> computeReportPerPeriod(frmDM &dm, PeriodUnit unit, const QDate &from, const QDate &to,
                                          const ReportFilters &filters)
{
    QVector<ReportRow> rows = emptyRows(periodKeys(unit, from, to));
    const QString period = periodExpression(unit);
    for (ReportRow &row : rows) {
        for (const Source &s : sources()) {
            const SqlCondition c = sourceCondition(s, filters);
            QVariantList binds{row.key};
            binds += c.binds;
            const auto result = dm.rows(QStringLiteral("select %1 from %2 where %3=? and %4")
                                            .arg(figureColumns(s), QLatin1String(s.d->table), period, c.sql),
                                        binds);
            fill(row, s, result.first(), 0);
        }
    }
    return rows;
}

void storeReport(frmDM &dm, const QVector<ReportRow> &rows, const std::function<void(int)> &progress)
{
    // The rows go to the seat's own UBB, kept together but without the books'
    // write lock: a report never waits for another seat's save.
    QSqlDatabase db = dm.db();
    EngineInfo::ownScratchTable(db, QStringLiteral("UBB"));
    if (!db.transaction()) throw DbError::fromSql(db.lastError(), db);
    try {
        dm.mySQL(QStringLiteral("delete from UBB"));
        int written = 0;
        for (const ReportRow &r : rows) {
            QStringList figures;
            figures.reserve(ReportFigures);
            for (const Money &m : r.figures) figures << m.toString();
            dm.SaveBB(r.key, figures);
            if (progress) progress(++written);
        }
    } catch (...) {
        db.rollback();
        throw;
    }
    if (!db.commit()) {
        const DbError e = DbError::fromSql(db.lastError(), db);
        db.rollback();
        throw e;
    }
}
