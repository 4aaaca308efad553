/*
 * Sends documents to the preview window, the default printer or a PDF file, all through Pages.
 * reportPages wraps a report template and its datasets into a page layout plus a painting function
 * that holds its own copies of both. Those pages can then be painted again later, each time the
 * preview repaints or saves. Every path sets the device's page layout before painting and treats a
 * paint of zero pages as a failure, which it reports in a message box.
 */
#include "reportoutput.h"
#include "ui/msg.h"

#include <QAction>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QToolBar>

namespace Print {

namespace {
QString cannotWrite(const QString &path) { return QStringLiteral("无法写入文件：") + path; }
}

bool hasDefaultPrinter() { return !QPrinterInfo::defaultPrinter().isNull(); }

QString noPrinterText() { return QStringLiteral("没有可用的默认打印机，无法打印！"); }

Pages reportPages(const Report::Template &t, const Report::DataSets &data)
{
    // The lambda captures t and data by value, so the pages stay usable after the caller's
    // template and datasets are gone.
    return Pages{Report::pageLayout(t), [t, data](QPagedPaintDevice *device) { return Report::render(t, data, device); }};
}

bool writePdf(const Pages &pages, const QString &path, const QPageLayout &layout)
{
    QPdfWriter writer(path);
    writer.setCreator(Msg::appTitle());
    // The layout is set before painting, as Pages requires; success is judged by the number of
    // pages painted.
    writer.setPageLayout(layout);
    return pages.paint(&writer) > 0;
}

bool writePdf(const Report::Template &t, const Report::DataSets &data, const QString &path, const QPageLayout &layout)
{
    return writePdf(reportPages(t, data), path, layout);
}

QPrintPreviewDialog *createPreview(const Pages &pages, QWidget *parent)
{
    auto *dialog = new QPrintPreviewDialog(parent);
    // The dialog deletes itself when closed, so a caller that only execs it need not delete it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("打印预览"));
    // The printer starts with the document's layout; page set-up may change it, and paintRequested
    // repaints with whatever the printer then holds.
    dialog->printer()->setPageLayout(pages.layout);
    QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog,
                     [pages](QPrinter *printer) { pages.paint(printer); });

    auto *save = new QAction(QStringLiteral("保存为PDF"), dialog);
    save->setObjectName(QStringLiteral("actSavePdf"));
    QObject::connect(save, &QAction::triggered, dialog, [pages, dialog] {
        QString path = Msg::saveFile(dialog, QStringLiteral("保存为PDF"), QString(), QStringLiteral("PDF 文件 (*.pdf)"));
        if (path.isEmpty()) return;
        // A name without the extension gets ".pdf", e.g. "labels" becomes "labels.pdf"; "a.PDF" is
        // left as it is.
        if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) path += QStringLiteral(".pdf");
        // The saved file follows the page set-up chosen in the preview.
        if (!writePdf(pages, path, dialog->printer()->pageLayout())) Msg::error(dialog, cannotWrite(path));
    });
    // The action goes on the first tool bar found in the dialog; without one it is added to the
    // dialog itself, which still owns it.
    if (auto *bar = dialog->findChild<QToolBar *>()) {
        bar->addSeparator();
        bar->addAction(save);
    } else {
        dialog->addAction(save);
    }
    return dialog;
}

QPrintPreviewDialog *createPreview(const Report::Template &t, const Report::DataSets &data, QWidget *parent)
{
    return createPreview(reportPages(t, data), parent);
}

void picture(const QString &title, const QImage &picture, QWidget *parent)
{
    output(Report::picturePage(title, picture), {}, Target::preview(parent));
}

bool output(const Pages &pages, const Target &target)
{
    switch (target.kind()) {
    case Target::Preview: {
        QPrintPreviewDialog *dialog = createPreview(pages, target.parent());
        // exec blocks until the window closes; the preview counts as success because nothing has
        // failed by then.
        dialog->exec();
        return true;
    }
    case Target::Printer: {
        if (!hasDefaultPrinter()) {
            Msg::error(target.parent(), noPrinterText());
            return false;
        }
        // Each print goes to the printer that is the default at that moment, at high resolution,
        // on the document's own layout.
        QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
        printer.setPageLayout(pages.layout);
        if (pages.paint(&printer) > 0) return true;
        Msg::error(target.parent(), QStringLiteral("打印失败：") + printer.printerName());
        return false;
    }
    case Target::PdfFile:
        if (writePdf(pages, target.path(), pages.layout)) return true;
        Msg::error(target.parent(), cannotWrite(target.path()));
        return false;
    }
    // Reached by no kind of Target; it keeps every path returning a value.
    return false;
}

bool output(const Report::Template &t, const Report::DataSets &data, const Target &target)
{
    return output(reportPages(t, data), target);
}

} // namespace Print
