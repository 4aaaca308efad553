/*
 * Builds the SQL text that creates, fills and keeps two running-total tables over the header and
 * lines table pairs of lineSumSources: ULineSum by header key and UProductSum by product and
 * price. The key values, the figure values and the counting condition are each built by one helper
 * as expressions over a named row. The grouped fills and the trigger statements both reuse these
 * helpers, so a row written by a fill and one written later by the engine land on the same key.
 * Parts sets both the order of the key columns after theTable and each column's theNulls bit. Each
 * statements function returns the CREATE TABLE first, then for each source a fill followed by the
 * engine's keeping statements.
 */
#include "linesums.h"

#include "sqlmoney.h"
#include "words.h"

namespace {

// Joins a row name and a column, so column("H", "theNum") gives "H.theNum"; the row may be a table
// alias or a trigger's new or old.
QString column(const QString &row, const char *name) { return row + QLatin1Char('.') + QLatin1String(name); }

struct KeyPart {
    const char *column;
    int bit;
    bool number;
};

// The header's columns the key holds, in key order after theTable.
const KeyPart Parts[] = {{"myDate", LineNullDate, false},      {"UID", LineNullPartner, true},
                         {"WName", LineNullWarehouse, false},  {"UName", LineNullHandler, false},
                         {"IName", LineNullClerk, false}};

} // namespace

// Built once on first call and shared. Each pair names a header table and its lines table, which
// are joined on theNum; both statements functions loop over it.
const QVector<LineSumSource> &lineSumSources()
{
    static const QVector<LineSumSource> s{
        {"UJH", "UJH_List"}, {"UXS", "UXS_List"}, {"UCG_O", "UCG_O_List"}, {"UXS_O", "UXS_O_List"}};
    return s;
}

// lineSumKeyValues must yield its eight expressions in this same order, since the fill lists the
// columns and the values side by side.
const QStringList &lineSumKeyColumns()
{
    static const QStringList c{QStringLiteral("theTable"), QStringLiteral("myDate"), QStringLiteral("UID"),
                               QStringLiteral("WName"),    QStringLiteral("UName"),  QStringLiteral("IName"),
                               QStringLiteral("theNulls"), QStringLiteral("theNum")};
    return c;
}

// Three columns against lineSumFigureValues' two expressions: theLines has no value per line, so
// the caller supplies count(*) or 1 for it.
const QStringList &lineSumFigureColumns()
{
    static const QStringList c{QStringLiteral("theCount"), QStringLiteral("theSum"), QStringLiteral("theLines")};
    return c;
}

// Only theDel is tested, so a header counts whatever else it holds.
QString lineSumCounts(const QString &row)
{
    // The word is the program's own constant, written into the engine's
    // triggers; it holds no quote.
    return QStringLiteral("%1='%2'").arg(column(row, "theDel"), QString::fromUtf8(Words::No));
}

// Example: for a header row H of UJH with myDate and WName NULL, this yields 'UJH',
// coalesce(H.myDate,''), coalesce(H.UID,0) and so on; the sum of cases then evaluates to 1+4=5,
// which keeps that group apart from one whose values really are ''.
QStringList lineSumKeyValues(const LineSumSource &s, const QString &row)
{
    QStringList values{QStringLiteral("'%1'").arg(QLatin1String(s.head))};
    QStringList nulls;
    for (const KeyPart &p : Parts) {
        values << QStringLiteral("coalesce(%1,%2)").arg(column(row, p.column), p.number ? QStringLiteral("0") : QStringLiteral("''"));
        nulls << QStringLiteral("case when %1 is null then %2 else 0 end").arg(column(row, p.column)).arg(p.bit);
    }
    // theNulls follows the five coalesced columns and theNum comes last, matching
    // lineSumKeyColumns; theNum has no bit because it is not among Parts.
    return values << QLatin1Char('(') + nulls.join(QLatin1Char('+')) + QLatin1Char(')')
                  << QStringLiteral("coalesce(%1,'')").arg(column(row, "theNum"));
}

// The coalesce makes a line without quantity or amount add 0. A bare NULL would make a group's sum
// NULL when all its lines lack the value, or make an upsert's addition NULL, against the columns'
// NOT NULL.
QStringList lineSumFigureValues(const QString &row)
{
    return {QStringLiteral("coalesce(%1,0)").arg(SqlMoney::units(column(row, "theCount"))),
            QStringLiteral("coalesce(%1,0)").arg(SqlMoney::units(column(row, "theSum")))};
}

// Matches col against Parts ignoring case and inserts col as given. lineSumGroup("S", "WName")
// gives case when (S.theNulls & 4) <> 0 then null else S.WName end. UID is also among Parts and
// gets bit 2 the same way; any other column comes back plain as alias.col.
QString lineSumGroup(const QString &alias, const QString &col)
{
    for (const KeyPart &p : Parts)
        if (col.compare(QLatin1String(p.column), Qt::CaseInsensitive) == 0)
            return QStringLiteral("case when (%1.theNulls & %2) <> 0 then null else %1.%3 end").arg(alias).arg(p.bit).arg(col);
    return alias + QLatin1Char('.') + col;
}

QStringList lineSumStatements(Engine e)
{
    // The three name columns share one text type; each holds '' where the header had NULL.
    const QString name = EngineInfo::textType(e, 20) + QStringLiteral(" NOT NULL");
    const QStringList cols{QStringLiteral("theTable %1 NOT NULL").arg(EngineInfo::textType(e, 8)),
                           QStringLiteral("myDate %1 NOT NULL").arg(EngineInfo::textType(e, 10)),
                           QStringLiteral("UID INT NOT NULL"),
                           QStringLiteral("WName ") + name,
                           QStringLiteral("UName ") + name,
                           QStringLiteral("IName ") + name,
                           QStringLiteral("theNulls INT NOT NULL"),
                           QStringLiteral("theNum %1 NOT NULL").arg(EngineInfo::textType(e, 15)),
                           QStringLiteral("theCount BIGINT NOT NULL DEFAULT 0"),
                           QStringLiteral("theSum BIGINT NOT NULL DEFAULT 0"),
                           QStringLiteral("theLines BIGINT NOT NULL DEFAULT 0"),
                           QStringLiteral("PRIMARY KEY (%1)").arg(lineSumKeyColumns().join(QLatin1Char(',')))};
    // The key is part of the table, as UDaySum's: a copy of the books that
    // drops and makes again their indexes leaves it be.
    QStringList out{QStringLiteral("CREATE TABLE ULineSum (%1)%2").arg(cols.join(QStringLiteral(", ")), EngineInfo::clusteredByKey(e))};
    for (const LineSumSource &s : lineSumSources()) {
        const QStringList figures = lineSumFigureValues(QStringLiteral("L"));
        QStringList group;
        // Groups on the raw header columns rather than the coalesced key. A NULL and a '' fall
        // into separate groups and also get different theNulls, so no two groups share a key.
        for (const KeyPart &p : Parts) group << column(QStringLiteral("H"), p.column);
        group << column(QStringLiteral("H"), "theNum");
        // The nine placeholders are filled in one multi-argument arg() call, which substitutes in
        // a single pass, so text inside an argument is never read as a placeholder. The INNER JOIN
        // leaves out headers without lines, and count(*) becomes theLines.
        out << QStringLiteral("INSERT INTO ULineSum(%1,%2) SELECT %3,sum(%4),sum(%5),count(*) FROM %6 H "
                              "INNER JOIN %7 L ON L.theNum=H.theNum WHERE %8 GROUP BY %9")
                   .arg(lineSumKeyColumns().join(QLatin1Char(',')), lineSumFigureColumns().join(QLatin1Char(',')),
                        lineSumKeyValues(s, QStringLiteral("H")).join(QLatin1Char(',')), figures[0], figures[1],
                        QLatin1String(s.head), QLatin1String(s.lines), lineSumCounts(QStringLiteral("H")),
                        group.join(QLatin1Char(',')));
        out << EngineInfo::lineSumKept(e, s);
    }
    return out;
}

// Builds four statement texts over the trigger rows new and old for one source. The two line
// statements touch only the written line's key; the two document statements touch every line of
// the header.
ProductSumWrites productSumWrites(const LineSumSource &s)
{
    const QString head = QLatin1String(s.head), lines = QLatin1String(s.lines);
    const QString table = QStringLiteral("'%1'").arg(head);
    // Shared ON CONFLICT tail: when the key is already present, the figures are added to its
    // totals instead of failing on the primary key; excluded names the row that was to be
    // inserted.
    const QString upsert = QStringLiteral(" ON CONFLICT(theTable,SID,thePrice,theNulls) DO UPDATE SET "
                                          "theCount=UProductSum.theCount+excluded.theCount, "
                                          "theSum=UProductSum.theSum+excluded.theSum, theLines=UProductSum.theLines+excluded.theLines;");
    const QStringList added = lineSumFigureValues(QStringLiteral("new")), removed = lineSumFigureValues(QStringLiteral("old")),
                      each = lineSumFigureValues(QStringLiteral("L"));
    const QString counts = lineSumCounts(QStringLiteral("H"));
    // lineAdded inserts one row with theLines 1 only when new's header passes lineSumCounts; for a
    // deleted header the SELECT yields no row and nothing changes.
    ProductSumWrites w;
    // A line counts when its header does.
    w.lineAdded = QStringLiteral("INSERT INTO UProductSum(theTable,SID,thePrice,theNulls,theCount,theSum,theLines) "
                                 "SELECT %1,%2,%3,1 FROM %4 H WHERE H.theNum=new.theNum AND %5")
                      .arg(table, productSumKeyValues(QStringLiteral("new")).join(QLatin1Char(',')), added.join(QLatin1Char(',')),
                           head, counts)
                  + upsert;
    // lineRemoved takes the line off its key only if its header counts, then drops the row if no
    // lines remain. Example: a key holding 3 lines keeps 2, while one holding 1 goes to 0 and is
    // deleted.
    const QStringList key = productSumKeyValues(QStringLiteral("old"));
    const QString line = QStringLiteral("theTable=%1 AND SID=%2 AND thePrice=%3 AND theNulls=%4").arg(table, key[0], key[1], key[2]);
    w.lineRemoved = QStringLiteral("UPDATE UProductSum SET theCount=theCount-%1, theSum=theSum-%2, theLines=theLines-1 "
                                   "WHERE %3 AND EXISTS (SELECT 1 FROM %4 H WHERE H.theNum=old.theNum AND %5); "
                                   "DELETE FROM UProductSum WHERE %3 AND theLines=0;")
                        .arg(removed[0], removed[1], line, head, counts);
    // A document's lines, product and price by product and price.
    const QStringList byLine = productSumKeyValues(QStringLiteral("L"));
    // documentAdded sums all of new's lines by product key and upserts each group; unlike
    // lineAdded, it has no lineSumCounts test of its own.
    const QString group = byLine.join(QLatin1Char(','));
    w.documentAdded = QStringLiteral("INSERT INTO UProductSum(theTable,SID,thePrice,theNulls,theCount,theSum,theLines) "
                                     "SELECT %1,%2,sum(%3),sum(%4),count(*) FROM %5 L WHERE L.theNum=new.theNum GROUP BY %2")
                          .arg(table, group, each[0], each[1], lines)
                      + upsert;
    // Groups old's lines into X (K product, P price, Z null bit, C and M figures, N lines), takes
    // each group off its row with UPDATE … FROM, then deletes rows of this source left with no
    // lines among the document's products. %1, %6 and %8 each appear twice and are filled in one
    // call.
    w.documentRemoved = QStringLiteral("UPDATE UProductSum SET theCount=UProductSum.theCount-X.C, theSum=UProductSum.theSum-X.M, "
                                       "theLines=UProductSum.theLines-X.N FROM (SELECT %1 AS K, %2 AS P, %3 AS Z, sum(%4) AS C, "
                                       "sum(%5) AS M, count(*) AS N FROM %6 L WHERE L.theNum=old.theNum GROUP BY %7) X "
                                       "WHERE UProductSum.theTable=%8 AND UProductSum.SID=X.K AND UProductSum.thePrice=X.P "
                                       "AND UProductSum.theNulls=X.Z; "
                                       "DELETE FROM UProductSum WHERE theTable=%8 AND theLines=0 AND SID IN "
                                       "(SELECT %1 FROM %6 L WHERE L.theNum=old.theNum);")
                            .arg(byLine[0], byLine[1], byLine[2], each[0], each[1], lines, group, table);
    return w;
}

// Example: a line with SID NULL and thePrice 12.5 gives 0, 12.5, 0; one with SID 7 and no price
// gives 7, 0, 1, which the third value keeps apart from a real price of 0.
QStringList productSumKeyValues(const QString &row)
{
    return {QStringLiteral("coalesce(%1.SID,0)").arg(row), QStringLiteral("coalesce(%1.thePrice,0)").arg(row),
            QStringLiteral("(case when %1.thePrice is null then 1 else 0 end)").arg(row)};
}

QStringList productSumStatements(Engine e)
{
    QStringList out{QStringLiteral("CREATE TABLE UProductSum (theTable %1 NOT NULL, SID INT NOT NULL, thePrice %2 NOT NULL, "
                                   "theNulls INT NOT NULL, theCount BIGINT NOT NULL DEFAULT 0, theSum BIGINT NOT NULL DEFAULT 0, "
                                   "theLines BIGINT NOT NULL DEFAULT 0, PRIMARY KEY (theTable,SID,thePrice,theNulls))%3")
                        .arg(EngineInfo::textType(e, 8), EngineInfo::moneyType(e), EngineInfo::clusteredByKey(e))};
    // Per source, a grouped fill over the lines of counting headers, then the engine's keeping
    // statements; '%1' serves both as theTable's value and as the header table's name.
    for (const LineSumSource &s : lineSumSources()) {
        const QStringList each = lineSumFigureValues(QStringLiteral("L"));
        const QString group = productSumKeyValues(QStringLiteral("L")).join(QLatin1Char(','));
        out << QStringLiteral("INSERT INTO UProductSum(theTable,SID,thePrice,theNulls,theCount,theSum,theLines) "
                              "SELECT '%1',%2,sum(%3),sum(%4),count(*) FROM %1 H INNER JOIN %5 L ON L.theNum=H.theNum "
                              "WHERE %6 GROUP BY %2")
                   .arg(QLatin1String(s.head), group, each[0], each[1], QLatin1String(s.lines), lineSumCounts(QStringLiteral("H")));
        out << EngineInfo::productSumKept(e, s);
    }
    return out;
}
