/*
 * Builds the SQL text that creates the UDaySum table, fills it from the document headers already
 * there and installs the engine triggers that keep it. sourceStatements joins one source's key
 * values, summed figures and counting condition into a single grouped INSERT … SELECT, then
 * appends EngineInfo::daySumKept for that source. daySumStatements creates the table and then
 * emits those statements for each entry of daySumSources; countDaySumStatements emits them only
 * for the stock-count source. The expression helpers take a row name, so the same text works
 * inside triggers ("new", "old") and over the table itself during the fill.
 */
#include "daysums.h"
#include "sqlmoney.h"
#include "words.h"

namespace {

// Qualifies a column by its row, e.g. column("new", "theDate") gives "new.theDate".
QString column(const QString &row, const char *name) { return row + QLatin1Char('.') + QLatin1String(name); }

// A name of the key: the header's value, '' where it has none (or no such column).
QString name(const QString &row, const char *col, bool has)
{
    // A source without the column gets the literal '' so that the key column still receives a
    // value, e.g. has=false for AName gives ''.
    return has ? QStringLiteral("coalesce(%1,'')").arg(column(row, col)) : QStringLiteral("''");
}

// Yields the bit only when the value is NULL; a source without the column yields 0, so its '' name
// never sets the bit.
QString nullBit(const QString &row, const char *col, bool has, int bit)
{
    return has ? QStringLiteral("case when %1 is null then %2 else 0 end").arg(column(row, col)).arg(bit) : QStringLiteral("0");
}

// The triggers that keep one source's totals, and the grouped insert of the
// documents already there.
QStringList sourceStatements(Engine e, const DaySumSource &s)
{
    // The grouping uses the raw columns, so a NULL name and a real '' form separate groups, and
    // they map to distinct keys through theNulls.
    QStringList out;
    const QString table = QLatin1String(s.table);
    QStringList sums;
    for (const QString &f : daySumFigureValues(s, table)) sums << QStringLiteral("sum(%1)").arg(f);
    // WName and AName are grouped only where the source has them; otherwise their key value is the
    // constant ''.
    QStringList group{QStringLiteral("theDate"), QStringLiteral("UName"), QStringLiteral("IName")};
    if (s.warehouse) group << QStringLiteral("WName");
    if (s.account) group << QStringLiteral("AName");
    // Columns are the seven key columns, then F1 … Fn and theDocs; values are the key expressions,
    // one sum per figure and count(*), so both lists have the same length.
    out << QStringLiteral("INSERT INTO UDaySum(%1,%2) SELECT %3,%4,count(*) FROM %5 WHERE %6 GROUP BY %7")
               .arg(daySumKeyColumns().join(QLatin1Char(',')), daySumFigureColumns(s).join(QLatin1Char(',')),
                    daySumKeyValues(s, table).join(QLatin1Char(',')), sums.join(QLatin1Char(',')), table,
                    daySumCounts(s, table), group.join(QLatin1Char(',')));
    // The triggers follow the fill in the list, so the statements must be run in this order.
    out << EngineInfo::daySumKept(e, s);
    return out;
}

} // namespace

const QVector<DaySumSource> &daySumSources()
{
    // Each entry gives the table, its figure columns in F1 … order (never more than
    // DaySumFigureColumns), preSave, warehouse and account. USK and UFK sum one figure, so their
    // rows keep F2 … F4 at the default 0.
    static const QVector<DaySumSource> s{
        {"UJH", {"theHJ", "theSJ", "theYF", "theCount"}, true, true, true},
        {"UCG_O", {"theHJ", "theSJ", "theYS", "theCount"}, false, true, true},
        {"UXS", {"theHJ", "theSJ", "theYS", "theCount"}, true, true, true},
        {"UXS_O", {"theHJ", "theSJ", "theYF", "theCount"}, false, true, true},
        {"UBS", {"theSum", "theCount"}, false, true, false},
        {"UBY", {"theSum", "theCount"}, false, true, false},
        {"USK", {"theSK"}, false, false, true},
        {"UFK", {"theFK"}, false, false, true},
    };
    return s;
}

const DaySumSource &countDaySumSource()
{
    // Four figures (loss and overage, amount and count each), pre-save check on, warehouse yes,
    // account no.
    static const DaySumSource s{"UPD", {"theBSSum", "theBSCount", "theBYSum", "theBYCount"}, true, true, false};
    return s;
}

QStringList countDaySumStatements(Engine e) { return sourceStatements(e, countDaySumSource()); }

const QStringList &daySumKeyColumns()
{
    // This order is both the order of the primary key and the order in which daySumKeyValues
    // returns its expressions.
    static const QStringList c{QStringLiteral("theTable"), QStringLiteral("theDate"), QStringLiteral("WName"),
                               QStringLiteral("UName"), QStringLiteral("IName"), QStringLiteral("AName"),
                               QStringLiteral("theNulls")};
    return c;
}

QString daySumCounts(const DaySumSource &s, const QString &row)
{
    // The words are the program's own constants, written into the engine's
    // triggers; they hold no quote.
    const QString no = QString::fromUtf8(Words::No);
    // Over row "new", this gives new.theDel equal to the No word, and new.theDate is not null.
    QString c = QStringLiteral("%1='%2' and %3 is not null").arg(column(row, "theDel"), no, column(row, "theDate"));
    // Only sources that can be pre-saved also require theYC to be the No word.
    if (s.preSave) c += QStringLiteral(" and %1='%2'").arg(column(row, "theYC"), no);
    return c;
}

QStringList daySumKeyValues(const DaySumSource &s, const QString &row)
{
    // The NULL bits are added, e.g. a header with NULL UName and NULL AName in an account source
    // gives (0+2+0+8) = 10.
    const QString nulls = QStringList{nullBit(row, "WName", s.warehouse, NullWarehouse), nullBit(row, "UName", true, NullHandler),
                                      nullBit(row, "IName", true, NullUser), nullBit(row, "AName", s.account, NullAccount)}
                              .join(QLatin1Char('+'));
    // theTable is the source table's name as a quoted literal; the remaining values follow
    // daySumKeyColumns one for one.
    return {QStringLiteral("'%1'").arg(QLatin1String(s.table)), column(row, "theDate"), name(row, "WName", s.warehouse),
            name(row, "UName", true), name(row, "IName", true), name(row, "AName", s.account),
            QLatin1Char('(') + nulls + QLatin1Char(')')};
}

QStringList daySumFigureValues(const DaySumSource &s, const QString &row)
{
    QStringList v;
    // Each figure is rounded to whole ten-thousandths by SqlMoney::units, and NULL becomes 0 so
    // that a missing amount adds nothing.
    for (const char *f : s.figures) v << QStringLiteral("coalesce(%1,0)").arg(SqlMoney::units(column(row, f)));
    return v;
}

QStringList daySumFigureColumns(const DaySumSource &s)
{
    QStringList cols;
    // A source with two figures gives F1, F2, theDocs.
    for (int i = 1; i <= s.figures.size(); ++i) cols << QStringLiteral("F%1").arg(i);
    return cols << QStringLiteral("theDocs");
}

QStringList daySumStatements(Engine e)
{
    const QString name = EngineInfo::textType(e, 20) + QStringLiteral(" NOT NULL");
    QStringList cols{QStringLiteral("theTable %1 NOT NULL").arg(EngineInfo::textType(e, 8)),
                     QStringLiteral("theDate %1 NOT NULL").arg(EngineInfo::textType(e, 10)),
                     QStringLiteral("WName ") + name, QStringLiteral("UName ") + name, QStringLiteral("IName ") + name,
                     QStringLiteral("AName ") + name, QStringLiteral("theNulls INT NOT NULL")};
    // The table always has four figure columns whatever the sources need; the ones a source leaves
    // unused stay 0.
    for (int i = 1; i <= DaySumFigureColumns; ++i) cols << QStringLiteral("F%1 BIGINT NOT NULL DEFAULT 0").arg(i);
    cols << QStringLiteral("theDocs BIGINT NOT NULL DEFAULT 0");
    // The key is part of the table, not an index of its own: what drops and
    // makes again the books' indexes (a copy of the books) leaves it be, and
    // the triggers' upserts always find it.
    cols << QStringLiteral("PRIMARY KEY (%1)").arg(daySumKeyColumns().join(QLatin1Char(',')));
    // EngineInfo::clusteredByKey adds an engine-specific suffix after the column list.
    QStringList out{QStringLiteral("CREATE TABLE UDaySum (%1)%2").arg(cols.join(QStringLiteral(", ")), EngineInfo::clusteredByKey(e))};
    // Only the sources of daySumSources are included; the stock-count source comes from
    // countDaySumStatements.
    for (const DaySumSource &s : daySumSources()) out << sourceStatements(e, s);
    return out;
}
