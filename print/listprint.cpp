/*
 * Turns a list screen into a printable report and sends it to the preview. listTemplate reads the
 * grid's visible columns and their pixel widths and scales them to a landscape page. It builds a
 * title-and-date band, a caption band and a master band whose fields read dataset "list" by column
 * position, then copies every row of the sort proxy into that dataset as display text. The totals
 * line under the grid and an optional chart are added last. printList first has the screen read
 * all its rows, then builds the template and previews it; attachListPrint hangs that same print
 * call on the chart panel and on the list's pop-up menu.
 */
#include "listprint.h"
#include "reportoutput.h"
#include "ui/chartpanel.h"
#include "ui/listscreen.h"
#include "ui/resultmodel.h"
#include "ui/sortheader.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QLabel>
#include <QTableView>

#include <algorithm>

namespace Print {

namespace {

// The dataset name is used twice: rows are stored under it and every master field expression names
// it, so both must stay the same string.
const char ListSet[] = "list";

// The words under the grid (count, totals and the screen's own), in their order.
QString totalsLine(const ListScreen *screen)
{
    QStringList parts;
    // The totals are found through the count label's parent widget: every QLabel in that widget's
    // layout is taken, so labels the screen adds there are printed too; without a parent or layout
    // the line is empty and no footer is made.
    QWidget *bottom = screen->countLabel()->parentWidget();
    QLayout *lay = bottom ? bottom->layout() : nullptr;
    for (int i = 0; lay && i < lay->count(); ++i) {
        auto *label = qobject_cast<QLabel *>(lay->itemAt(i)->widget());
        // Hidden labels and labels that are blank after trimming are skipped, so a total not shown
        // on screen is not printed.
        if (label && !label->isHidden() && !label->text().trimmed().isEmpty()) parts << label->text().trimmed();
    }
    // Parts are joined by four spaces, e.g. "日志数量：12    金额合计：300.00".
    return parts.join(QStringLiteral("    "));
}

} // namespace

Report::Template listTemplate(const ListScreen *screen, const QString &title, const QImage &chart,
                              Report::DataSets *data)
{
    const QTableView *grid = screen->grid();
    const SortProxy *proxy = screen->sortProxy();
    const QList<ListColumn> &cols = screen->resultModel()->columns();

    QVector<int> shown;
    double px = 0;
    // Only columns visible in the grid are printed; px adds up their widths, each counted as at
    // least 20 pixels so a squeezed column still gets room.
    for (int c = 0; c < cols.size(); ++c) {
        if (grid->isColumnHidden(c)) continue;
        shown << c;
        px += std::max(grid->columnWidth(c), 20);
    }

    Report::Template t;
    t.paper = QSizeF(297, 210);
    const double width = t.paper.width() - 2 * t.margin;
    // Millimetres of paper per screen pixel; it is zero when no column is shown, which also makes
    // shrink zero and leaves the font at its floor of 6.
    const double perPx = px > 0 ? width / px : 0;
    // A list wider than the page is printed smaller, as much as its columns
    // shrink against the screen, so that what fits a column on the screen
    // fits it on paper (at least six pixels high: the day report's thirty
    // columns still read).
    const double screenMm = 25.4 / 96;
    // Example: columns totalling 1400 px on a 260 mm printable width give perPx ≈ 0.186, shrink ≈
    // 0.70 and fontPx ≈ 8.4; 800 px gives perPx 0.325, above screenMm, so shrink stays 1 and
    // fontPx stays 12.
    const double shrink = std::min(1.0, perPx / screenMm);
    t.fontPx = std::max(6.0, 12 * shrink);

    Report::Band head;
    head.height = 9;
    head.bold = true;
    head.fontPx = 15;
    // The title takes all but the last 60 mm; the right 60 mm hold the expression "[Date]".
    head.fields << Report::Field{0, width - 60, title, Report::Format::Text, Qt::AlignLeft | Qt::AlignVCenter, false}
                << Report::Field{width - 60, 60, QStringLiteral("[Date]"), Report::Format::Text,
                                 Qt::AlignRight | Qt::AlignVCenter, false};
    Report::Band captions;
    // Caption and row heights shrink with the font but keep floors of 4 mm and 3.5 mm.
    captions.height = std::max(4.0, 6 * shrink);
    captions.bold = true;
    t.master.height = std::max(3.5, 5.5 * shrink);

    DataSet rows;
    double left = 0;
    for (int i = 0; i < shown.size(); ++i) {
        const int c = shown[i];
        // Each column's print width is its screen width (at least 20 px) times perPx, so the
        // widths add up to the printable width and keep the grid's proportions.
        const double w = std::max(grid->columnWidth(c), 20) * perPx;
        // Fields are named by their position among the shown columns (c0, c1, …), so the second
        // shown column reads [list."c1"] whatever its database name.
        const QString field = QStringLiteral("c%1").arg(i);
        rows.fields << field;
        captions.fields << Report::Field{left, w, cols[c].caption, Report::Format::Text, Qt::AlignCenter, true};
        t.master.fields << Report::Field{left, w, QStringLiteral("[%1.\"%2\"]").arg(QLatin1String(ListSet), field),
                                         Report::Format::Text, cols[c].alignment(), true};
        left += w;
    }
    t.pageHeader << head << captions;

    // Rows come from the sort proxy, so the print keeps the grid's order and filtering, and each
    // cell is its display text, formatted as on screen.
    for (int r = 0; r < proxy->rowCount(); ++r) {
        QVariantList row;
        row.reserve(shown.size());
        for (int c : shown) row << proxy->index(r, c).data(Qt::DisplayRole).toString();
        rows.rows << row;
    }
    t.masterDataSet = QString::fromLatin1(ListSet);
    data->insert(t.masterDataSet, rows);

    const QString totals = totalsLine(screen);
    if (!totals.isEmpty()) {
        Report::Band foot;
        foot.height = 7;
        foot.fields << Report::Field{0, width, totals, Report::Format::Text, Qt::AlignLeft | Qt::AlignVCenter, false};
        t.footer << foot;
    }
    // A null chart adds no picture.
    if (!chart.isNull()) t.pictures << chart;
    return t;
}

bool printList(ListScreen *screen, const QString &title, const QImage &chart)
{
    // Nothing is built when the remaining rows cannot be read.
    if (!screen->fetchAll()) return false;
    Report::DataSets data;
    const Report::Template t = listTemplate(screen, title, chart, &data);
    return output(t, data, Target::preview(screen));
}

void attachListPrint(ListScreen *screen, ChartPanel *chart)
{
    // The image is taken when printing starts, and only while the chart panel is visible; the same
    // lambda serves the chart's print call and the menu item.
    auto print = [screen, chart] {
        // Like the list's other items, it waits for rows.
        if (screen->isEmpty()) return;
        printList(screen, screen->windowTitle(), chart->isHidden() ? QImage() : chart->image());
    };
    chart->setPrinter(print);
    QAction *item = screen->popupMenu()->addAction(QStringLiteral("打印报表 &R"));
    item->setObjectName(QStringLiteral("R1"));
    QObject::connect(item, &QAction::triggered, screen, print);
}

} // namespace Print
