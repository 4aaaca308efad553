#pragma once
// Upkeep of the database file that the program does on its own.
#include <QSqlDatabase>

// Keeps the file's planner without statistics, the footing every statement
// of the program is planned and tested on: removes the statistics an earlier
// version or an outside tool gathered (ANALYZE, PRAGMA optimize). Meant for
// the end of the program, just before the connection is closed. Never fails:
// upkeep that cannot be done now is done at a later end.
void optimizeDatabase(QSqlDatabase db);
