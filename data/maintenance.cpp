#include "maintenance.h"
#include "engine.h"

#include <QSqlQuery>

void optimizeDatabase(QSqlDatabase db)
{
    // The server keeps its statistics itself (autovacuum); its statements are
    // planned with the values of each run (prepareSession).
    if (!db.isOpen() || EngineInfo::onServer(db)) return;
    // The lists read their rows in their own order and stop at the page, a
    // limit the file's planner does not weigh: given statistics (sampled or
    // whole) it reads every document of ten years and sorts all their lines
    // instead, seconds for a first page. Every statement is made and tested for
    // a file without statistics, so the upkeep keeps the file without them,
    // removing those an earlier version gathered at its end (PRAGMA optimize),
    // and loads the plans' footing again for this connection.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select name from sqlite_master where type='table' and name like 'sqlite_stat%'"))) return;
    QStringList tables;
    while (q.next()) tables << q.value(0).toString();
    q.finish();
    if (tables.isEmpty()) return;
    for (const QString &t : tables) q.exec(QStringLiteral("delete from %1").arg(t));
    q.exec(QStringLiteral("ANALYZE sqlite_master"));
}
