#pragma once
// The built-in templates of the printed documents, one per kind, and the
// datasets they read ("shop", "title", "header", "lines").
#include "printdata.h"
#include "report.h"

Report::Template documentTemplate(DocKind kind);
Report::DataSets documentDataSets(const PrintData &data);

// The pieces the built-in templates are made of, for a form of its own (the
// stock count's) printed in the same hand.
namespace DocLayout {

inline constexpr double PrintWidth = 190;   // mm between the margins
inline constexpr double RowHeight = 5;

struct Cell {
    QString text;
    double width;
    Report::Format format = Report::Format::Text;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
};

// A reference to a dataset's value: [dataset."field"].
QString ref(const char *field, const char *dataset = "header");
// The moment of printing: [Date] [Time].
QString now();
// A row of cells laid left to right from the left margin, framed or not.
Report::Band row(const QVector<Cell> &cells, bool frame = false);
// A caption followed by a header value.
Cell pair(const char *caption, const char *field, double width, Report::Format format = Report::Format::Text);
// A caption followed by the moment of printing.
Cell printedAt(const char *caption, double width);
// The shop's name and the document's title (datasets "shop" and "title"), large and centred.
Report::Band title();
// The shop's five lines under a document (telephone, address, …).
QVector<Report::Band> shopLines();

} // namespace DocLayout
