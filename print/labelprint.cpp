#include "labelprint.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPagedPaintDevice>
#include <QPainter>

#include <zint.h>

#include <algorithm>
#include <memory>

namespace Labels {

namespace {

struct SymbolDeleter {
    void operator()(zint_symbol *s) const { ZBarcode_Delete(s); }
};

double clamp(double v, double lo, double hi) { return std::max(lo, std::min(v, hi)); }

// A font whose lines are about `mm` millimetres high on the painter's device.
QFont fontFor(double mm, bool bold)
{
    QFont font(fontFamily());
    font.setPointSizeF(std::max(mm / 1.25 * 72.0 / 25.4, 1.0));
    font.setBold(bold);
    return font;
}

// Draws `text` on one line in `rect`, cut short with "…" where it does not fit.
void drawLine(QPainter &p, const QRectF &rect, const QString &text, const QFont &font, Qt::Alignment align)
{
    if (text.isEmpty() || rect.width() <= 0) return;
    p.setFont(font);
    const QFontMetricsF fm(font, p.device());
    const QString shown = fm.elidedText(text, Qt::ElideRight, rect.width());
    p.drawText(rect, int(align | Qt::AlignVCenter) | Qt::TextSingleLine, shown);
}

QString itemName(const LabelItem &item)
{
    return item.code.isEmpty() ? item.name : item.code + QLatin1Char(' ') + item.name;
}

} // namespace

QString fontFamily()
{
    // The reports' font.
    static const QString family = Report::Template().fontFamily;
    return family;
}

Barcode encode(const QString &code)
{
    Barcode b;
    b.symbology = symbologyOf(code);
    if (code.isEmpty()) {
        b.error = QStringLiteral("No input data");
        return b;
    }
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol) {
        b.error = QStringLiteral("out of memory");
        return b;
    }
    symbol->symbology = b.symbology == Symbology::Ean13 ? BARCODE_EANX : BARCODE_CODE128;
    symbol->input_mode = UNICODE_MODE;
    // The digits are printed under the bars by the label itself, in its font.
    symbol->show_hrt = 0;
    symbol->output_options |= BARCODE_QUIET_ZONES;
    const QByteArray data = code.toUtf8();
    const int r = ZBarcode_Encode_and_Buffer_Vector(symbol.get(), reinterpret_cast<const unsigned char *>(data.constData()),
                                                    int(data.size()), 0);
    if (r >= ZINT_ERROR || !symbol->vector) {
        b.error = QString::fromLatin1(symbol->errtxt);
        if (b.error.isEmpty()) b.error = QStringLiteral("error %1").arg(r);
        return b;
    }
    b.size = QSizeF(symbol->vector->width, symbol->vector->height);
    for (const zint_vector_rect *rect = symbol->vector->rectangles; rect; rect = rect->next)
        b.bars << QRectF(rect->x, rect->y, rect->width, rect->height);
    if (b.bars.isEmpty() || b.size.isEmpty()) b.error = QStringLiteral("no bars");
    return b;
}

QStringList withoutBarcode(const QVector<LabelCopies> &items)
{
    QStringList out;
    QHash<QString, bool> refused;   // by code: a code is asked of libzint once
    for (const LabelCopies &c : items) {
        if (c.copies <= 0) continue;
        auto it = refused.find(c.item.code);
        if (it == refused.end()) it = refused.insert(c.item.code, !encode(c.item.code).ok());
        if (*it && !out.contains(itemName(c.item))) out << itemName(c.item);
    }
    return out;
}

QPageLayout pageLayout(const LabelLayout &layout)
{
    const QSizeF size = layout.pageSize();
    // A label taller than wide is still its own size: the page is not turned.
    return QPageLayout(QPageSize(size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch), QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void paintLabel(QPainter &p, const QRectF &rect, const QSizeF &pxPerMm, const LabelItem &item, const Barcode &barcode)
{
    p.save();
    p.setClipRect(rect);
    const double wMm = rect.width() / pxPerMm.width(), hMm = rect.height() / pxPerMm.height();
    const double pad = clamp(std::min(wMm, hMm) * 0.06, 0.5, 2.0);
    // In millimetres inside the padding.
    const double w = wMm - 2 * pad, h = hMm - 2 * pad;
    auto area = [&](double x, double y, double width, double height) {
        return QRectF(rect.left() + (pad + x) * pxPerMm.width(), rect.top() + (pad + y) * pxPerMm.height(),
                      width * pxPerMm.width(), height * pxPerMm.height());
    };

    const double nameH = clamp(h * 0.2, 2.2, 6);
    const double priceH = clamp(h * 0.22, 2.5, 8);
    const double digitsH = clamp(h * 0.12, 1.6, 3.5);
    const double gap = clamp(h * 0.03, 0.2, 1);

    p.setPen(Qt::black);
    drawLine(p, area(0, 0, w, nameH), item.name, fontFor(nameH, true), Qt::AlignLeft);

    // The price on the right, the 规格 in what is left of the line.
    const QString price = priceText(item.price);
    const QFont priceFont = fontFor(priceH, true);
    const double priceW = std::min(QFontMetricsF(priceFont, p.device()).horizontalAdvance(price) / pxPerMm.width(), w);
    drawLine(p, area(w - priceW, nameH, priceW, priceH), price, priceFont, Qt::AlignRight);
    drawLine(p, area(0, nameH, std::max(w - priceW - 1, 0.0), priceH), item.stand, fontFor(std::min(priceH, nameH), false),
             Qt::AlignLeft);

    // The barcode with its digits under it at the foot of the label: as wide
    // as the label, its narrowest bar at most two thirds of a millimetre (two
    // of libzint's units), its bars as high as the room left but no higher
    // than three fifths of their width.
    const double barsW = barcode.ok() ? std::min(w, barcode.size.width() / 3) : w;
    const double barsH = std::min(std::max(h - nameH - priceH - digitsH - 2 * gap, 0.0), barsW * 0.6);
    const double digitsTop = h - digitsH;
    if (barcode.ok() && barsH > 0) {
        const QRectF bars = area((w - barsW) / 2, digitsTop - gap - barsH, barsW, barsH);
        const double sx = bars.width() / barcode.size.width(), sy = bars.height() / barcode.size.height();
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        for (const QRectF &bar : barcode.bars)
            p.drawRect(QRectF(bars.left() + bar.x() * sx, bars.top() + bar.y() * sy, bar.width() * sx, bar.height() * sy));
        p.setBrush(Qt::NoBrush);
        p.setPen(Qt::black);
    }
    drawLine(p, area(0, digitsTop, w, digitsH), item.code, fontFor(digitsH, false), Qt::AlignHCenter);
    p.restore();
}

Painted paint(const QVector<LabelCopies> &items, const LabelLayout &layout, QPagedPaintDevice *device)
{
    Painted out;
    if (Labels::labelCount(items) == 0) return out;
    QPainter p;
    if (!p.begin(device)) return out;
    p.setRenderHint(QPainter::Antialiasing, false);
    const QSizeF pxPerMm(device->logicalDpiX() / 25.4, device->logicalDpiY() / 25.4);
    // The painter starts at the printable area's corner; the labels are
    // placed from the paper's.
    const QPointF origin = device->pageLayout().paintRect(QPageLayout::Millimeter).topLeft();
    qint64 index = 0;
    int page = 0;
    out.pages = 1;
    QHash<QString, Barcode> barcodes;
    for (const LabelCopies &c : items) {
        if (c.copies <= 0) continue;
        auto it = barcodes.find(c.item.code);
        if (it == barcodes.end()) it = barcodes.insert(c.item.code, encode(c.item.code));
        if (!it->ok() && !out.withoutBarcode.contains(itemName(c.item))) out.withoutBarcode << itemName(c.item);
        for (int n = 0; n < c.copies; ++n, ++index) {
            if (layout.pageOf(index) != page) {
                device->newPage();
                page = layout.pageOf(index);
                ++out.pages;
            }
            const QRectF mm = layout.labelRect(index).translated(-origin);
            const QRectF rect(mm.left() * pxPerMm.width(), mm.top() * pxPerMm.height(), mm.width() * pxPerMm.width(),
                              mm.height() * pxPerMm.height());
            paintLabel(p, rect, pxPerMm, c.item, *it);
        }
    }
    p.end();
    return out;
}

Print::Pages pages(const QVector<LabelCopies> &items, const LabelLayout &layout)
{
    return Print::Pages{pageLayout(layout),
                        [items, layout](QPagedPaintDevice *device) { return paint(items, layout, device).pages; }};
}

} // namespace Labels
