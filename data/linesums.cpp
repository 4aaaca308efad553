#include "linesums.h"

#include "sqlmoney.h"
#include "words.h"

namespace {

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

const QVector<LineSumSource> &lineSumSources()
{
    static const QVector<LineSumSource> s{
        {"UJH", "UJH_List"}, {"UXS", "UXS_List"}, {"UCG_O", "UCG_O_List"}, {"UXS_O", "UXS_O_List"}};
    return s;
}

const LineSumSource *lineSumSource(const QString &head)
{
    for (const LineSumSource &s : lineSumSources())
        if (head.compare(QLatin1String(s.head), Qt::CaseInsensitive) == 0) return &s;
    return nullptr;
}

const QStringList &lineSumKeyColumns()
{
    static const QStringList c{QStringLiteral("theTable"), QStringLiteral("myDate"), QStringLiteral("UID"),
                               QStringLiteral("WName"),    QStringLiteral("UName"),  QStringLiteral("IName"),
                               QStringLiteral("theNulls")};
    return c;
}

const QStringList &lineSumFigureColumns()
{
    static const QStringList c{QStringLiteral("theCount"), QStringLiteral("theSum"), QStringLiteral("theLines")};
    return c;
}

QString lineSumCounts(const QString &row)
{
    // The word is the program's own constant, written into the engine's
    // triggers; it holds no quote.
    return QStringLiteral("%1='%2'").arg(column(row, "theDel"), QString::fromUtf8(Words::No));
}

QStringList lineSumKeyValues(const LineSumSource &s, const QString &row)
{
    QStringList values{QStringLiteral("'%1'").arg(QLatin1String(s.head))};
    QStringList nulls;
    for (const KeyPart &p : Parts) {
        values << QStringLiteral("coalesce(%1,%2)").arg(column(row, p.column), p.number ? QStringLiteral("0") : QStringLiteral("''"));
        nulls << QStringLiteral("case when %1 is null then %2 else 0 end").arg(column(row, p.column)).arg(p.bit);
    }
    return values << QLatin1Char('(') + nulls.join(QLatin1Char('+')) + QLatin1Char(')');
}

QStringList lineSumFigureValues(const QString &row)
{
    return {QStringLiteral("coalesce(%1,0)").arg(SqlMoney::units(column(row, "theCount"))),
            QStringLiteral("coalesce(%1,0)").arg(SqlMoney::units(column(row, "theSum")))};
}

QString lineSumGroup(const QString &alias, const QString &col)
{
    for (const KeyPart &p : Parts)
        if (col.compare(QLatin1String(p.column), Qt::CaseInsensitive) == 0)
            return QStringLiteral("case when (%1.theNulls & %2) <> 0 then null else %1.%3 end").arg(alias).arg(p.bit).arg(col);
    return alias + QLatin1Char('.') + col;
}

QStringList lineSumStatements(Engine e)
{
    const QString name = EngineInfo::textType(e, 20) + QStringLiteral(" NOT NULL");
    const QStringList cols{QStringLiteral("theTable %1 NOT NULL").arg(EngineInfo::textType(e, 8)),
                           QStringLiteral("myDate %1 NOT NULL").arg(EngineInfo::textType(e, 10)),
                           QStringLiteral("UID INT NOT NULL"),
                           QStringLiteral("WName ") + name,
                           QStringLiteral("UName ") + name,
                           QStringLiteral("IName ") + name,
                           QStringLiteral("theNulls INT NOT NULL"),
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
        for (const KeyPart &p : Parts) group << column(QStringLiteral("H"), p.column);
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
