#pragma once
// Where a report goes: the preview window (print, page set-up, save as PDF),
// straight to the default printer, or into a PDF file. Documents that paint
// themselves (the price labels) go the same ways as their pages.
#include "report.h"

#include <QPageLayout>
#include <QString>
#include <functional>

class QPrintPreviewDialog;
class QWidget;

namespace Print {

class Target {
public:
    enum Kind { Preview, Printer, PdfFile };

    static Target preview(QWidget *parent = nullptr) { return Target(Preview, QString(), parent); }
    static Target printer(QWidget *parent = nullptr) { return Target(Printer, QString(), parent); }
    static Target pdfFile(const QString &path, QWidget *parent = nullptr) { return Target(PdfFile, path, parent); }

    Kind kind() const { return m_kind; }
    QString path() const { return m_path; }
    QWidget *parent() const { return m_parent; }

private:
    Target(Kind kind, const QString &path, QWidget *parent) : m_kind(kind), m_path(path), m_parent(parent) {}
    Kind m_kind;
    QString m_path;
    QWidget *m_parent;
};

// A document as pages: the page layout it is printed on and its painting,
// which paints every page on a device whose page layout is already set and
// returns the number of pages (0 when the device could not be painted on).
struct Pages {
    QPageLayout layout;
    std::function<int(QPagedPaintDevice *)> paint;
};

// The pages of a report.
Pages reportPages(const Report::Template &t, const Report::DataSets &data);

// Whether the machine has a default printer, and what is said when it has none.
bool hasDefaultPrinter();
QString noPrinterText();

// Sends the report to the target. The preview returns when its window closes.
// Returns false, after saying why, when nothing could be printed or written.
bool output(const Report::Template &t, const Report::DataSets &data, const Target &target);
bool output(const Pages &pages, const Target &target);

// Previews a picture (a report's chart) under its title, to print or save as PDF.
void picture(const QString &title, const QImage &picture, QWidget *parent);

// Writes the report into a PDF file with the given page layout. False when the
// file cannot be written.
bool writePdf(const Report::Template &t, const Report::DataSets &data, const QString &path,
              const QPageLayout &layout);
bool writePdf(const Pages &pages, const QString &path, const QPageLayout &layout);

// The preview window of a report, not yet shown; deleted when closed. Its tool
// bar carries the action "保存为PDF" (objectName "actSavePdf").
QPrintPreviewDialog *createPreview(const Report::Template &t, const Report::DataSets &data, QWidget *parent);
QPrintPreviewDialog *createPreview(const Pages &pages, QWidget *parent);

} // namespace Print
