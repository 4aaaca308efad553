/*
 * Writes a list into a new workbook in the export folder behind a window-modal progress bar, then
 * tries to open the workbook and offers its folder. The model overload wraps the model in
 * ModelRows, and runStatement starts a QueryRows first. Both end in the rows overload, which
 * returns the path only when the file was written and the rows reported no error. The test hooks
 * open the file and folder when they are set, otherwise the desktop does. The no-program notice
 * shows once until resetNoProgramNotice clears it.
 */
#include "exportopen.h"
#include "export/xlsxexport.h"
#include "data/dberror.h"
#include "msg.h"
#include "queryrows.h"

#include <QAbstractItemModel>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QUrl>

namespace ExportOpen {

namespace {
Opener g_opener;
Opener g_folderOpener;
// Set the first time tellWritten finds the file could not be opened; later messages leave the
// notice out.
bool g_noProgramTold = false;

const char XlsxMime[] = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";

// Whether the desktop names a program for workbooks. The launcher (xdg-open)
// starts even when nothing handles the file and reports success, so the
// desktop's own table is asked first; without that table the launch decides.
bool desktopOpensWorkbooks()
{
    const QString mime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (mime.isEmpty()) return true;
    QProcess p;
    p.start(mime, {QStringLiteral("query"), QStringLiteral("default"), QString::fromLatin1(XlsxMime)});
    // A query still running after three seconds is killed and counts as yes, leaving the choice to
    // the launch.
    if (!p.waitForFinished(3000)) {
        p.kill();
        p.waitForFinished(1000);
        return true;
    }
    // Only a successful query with a non-blank answer names a program.
    return p.exitCode() == 0 && !p.readAllStandardOutput().trimmed().isEmpty();
}

bool openWithDesktop(const QString &path)
{
    if (!desktopOpensWorkbooks()) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool openFolderWithDesktop(const QString &dir)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(dir));
}
}

QString writtenText(const QString &path)
{
    return QStringLiteral("已导出到：\n") + QDir::toNativeSeparators(path);
}

QString noProgramText()
{
    return QStringLiteral("本机没有能打开 .xlsx 工作簿的程序（如 LibreOffice Calc），可把文件复制到有这类程序的电脑上打开。");
}

QString openFolderText()
{
    return QStringLiteral("要打开所在的文件夹吗？");
}

void tellWritten(QWidget *parent, const QString &path)
{
    const bool opened = g_opener ? g_opener(path) : openWithDesktop(path);
    QString text = writtenText(path) + QStringLiteral("\n\n");
    if (!opened && !g_noProgramTold) {
        g_noProgramTold = true;
        text += noProgramText() + QStringLiteral("\n\n");
    }
    text += openFolderText();
    if (!Msg::ask(parent, text, QStringLiteral("导出 Excel"), opened)) return;
    const QString dir = QFileInfo(path).absolutePath();
    const bool shown = g_folderOpener ? g_folderOpener(dir) : openFolderWithDesktop(dir);
    if (!shown) Msg::warning(parent, QStringLiteral("无法打开文件夹：") + QDir::toNativeSeparators(dir));
}

QString failureText()
{
    return QStringLiteral("无法创建Xls文件，请确认是否安装EXCEL");
}

QString run(QWidget *parent, const ExportLayout &layout, const QAbstractItemModel *model)
{
    XlsxExport::ModelRows rows(model);
    return run(parent, layout, rows);
}

QString run(QWidget *parent, const ExportLayout &layout, XlsxExport::ExportRows &rows)
{
    const QString dir = XlsxExport::folder();
    // Made first so the export folder need not exist yet; missing parent folders are made too.
    QDir().mkpath(dir);
    const QString path = XlsxExport::fileName(dir, layout.titleWord, QDateTime::currentDateTime());
    // A bar for the exports that take a while (a hundred thousand rows take
    // seconds); it shows itself only when the export runs past half a second.
    QProgressDialog bar(QStringLiteral("正在导出 %1，请稍候……").arg(layout.titleWord), QString(), 0, rows.count(),
                        parent);
    bar.setObjectName(QStringLiteral("ExportProgress"));
    bar.setWindowTitle(Msg::appTitle());
    bar.setWindowModality(Qt::WindowModal);
    bar.setCancelButton(nullptr);
    bar.setMinimumDuration(500);
    // The maximum is set from each report's total as well as the done count, since the writer's
    // total may differ from rows.count() used at creation.
    const bool written = XlsxExport::write(path, layout, rows, nullptr, [&bar](int done, int total) {
        bar.setMaximum(total);
        bar.setValue(done);
    });
    // reset hides the bar before any message box appears.
    bar.reset();
    // Checked before written, so a read failure shows the engine's own text, not failureText.
    if (!rows.error().isEmpty()) {
        // A workbook cut short by the engine is not left looking whole.
        QFile::remove(path);
        Msg::error(parent, rows.error());
        return QString();
    }
    if (!written) {
        Msg::error(parent, failureText());
        return QString();
    }
    tellWritten(parent, path);
    return path;
}

QString runStatement(QWidget *parent, const ExportLayout &layout, QSqlDatabase db, const QString &sql,
                     const QVariantList &binds, const QList<ListColumn> &columns, int count)
{
    QueryRows rows(db, sql, binds, columns, count);
    try {
        // Started before any file is made, so a statement the engine refuses leaves no workbook
        // behind.
        rows.start();
    } catch (const DbError &e) {
        Msg::error(parent, e.text());
        return QString();
    }
    return run(parent, layout, rows);
}

void setOpener(Opener opener) { g_opener = std::move(opener); }
void setFolderOpener(Opener opener) { g_folderOpener = std::move(opener); }
void resetNoProgramNotice() { g_noProgramTold = false; }

} // namespace ExportOpen
