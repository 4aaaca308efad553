#pragma once
// A list screen printed as it shows: its title and the date on every page, the
// column titles under them, each row as the grid shows it (in the order shown,
// hidden columns left out), the count and totals line after the last row, and
// the screen's chart on a page of its own after the table.
#include "report.h"

class ChartPanel;
class ListScreen;
class QImage;

namespace Print {

// The template of the list and its rows (dataset "list"). The paper lies
// landscape; the columns share its width in the proportions of the grid.
Report::Template listTemplate(const ListScreen *screen, const QString &title, const QImage &chart,
                              Report::DataSets *data);

// Reads the rows not read yet and previews the list (print, page set-up, PDF).
// Returns false, after saying why, when the rows could not be read.
bool printList(ListScreen *screen, const QString &title, const QImage &chart);

// Gives a list with a chart its printing: "打印报表 &R" in the list's pop-up
// menu and "打印 &P" in the chart's both print the list, followed by the chart
// while it is shown.
void attachListPrint(ListScreen *screen, ChartPanel *chart);

} // namespace Print
