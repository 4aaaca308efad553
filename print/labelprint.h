#pragma once
// Painting price labels (print/labels.h) with their barcodes, drawn by libzint
// as bars that the painter fills, so that a PDF keeps them sharp at any
// resolution. A code that libzint refuses (a character Code 128 cannot hold)
// leaves its label without bars: the label still shows the code as text, and
// the caller is told which products those were.
#include "labels.h"
#include "reportoutput.h"

#include <QPageLayout>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <QVector>

class QPagedPaintDevice;
class QPainter;

namespace Labels {

// A barcode as libzint lays it out: its bars and the size of the whole
// symbol with its quiet zones, in libzint's units (two to the narrowest bar).
struct Barcode {
    Symbology symbology = Symbology::Code128;
    QVector<QRectF> bars;
    QSizeF size;
    QString error;   // libzint's refusal; no bars then
    bool ok() const { return error.isEmpty() && !bars.isEmpty(); }
};

// The barcode of a code: EAN-13 for a valid EAN-13, else Code 128. An empty
// code is refused without asking libzint.
Barcode encode(const QString &code);

// The products among `items` whose labels would print without a barcode,
// each once as "code name".
QStringList withoutBarcode(const QVector<LabelCopies> &items);

// The font of the labels' texts, the program's Chinese font.
QString fontFamily();

// The paper of a layout: the page size, no margins (the layout's own margins
// are measured from the paper's edge).
QPageLayout pageLayout(const LabelLayout &layout);

struct Painted {
    int pages = 0;
    QStringList withoutBarcode;   // as withoutBarcode() gives them
};

// Paints the labels, each as often as its copies say, on a device whose page
// layout is already set, at their places on the paper whatever margins the
// device keeps. No pages for no labels.
Painted paint(const QVector<LabelCopies> &items, const LabelLayout &layout, QPagedPaintDevice *device);

// One label in `rect` (device pixels, `pxPerMm` of them to a millimetre):
// nothing it shows leaves the rectangle.
void paintLabel(QPainter &painter, const QRectF &rect, const QSizeF &pxPerMm, const LabelItem &item,
                const Barcode &barcode);

// The labels as pages for the preview, the printer or a PDF file (print/reportoutput.h).
Print::Pages pages(const QVector<LabelCopies> &items, const LabelLayout &layout);

} // namespace Labels
