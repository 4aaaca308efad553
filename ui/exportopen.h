#pragma once
// The "Excel" button's work: write the list into a new workbook in the export
// folder and open it with the desktop's program for spreadsheets, then say where
// the workbook was written and offer to open its folder. When the file cannot be
// written, the standard error box says "无法创建Xls文件，请确认是否安装EXCEL".
// When no program on this machine opens workbooks, the clerk is told so once
// (per run of the program) beside the path.
#include "export/exportlayout.h"
#include "export/xlsxexport.h"
#include "listcolumn.h"

#include <QList>
#include <QSqlDatabase>
#include <QVariantList>

#include <QString>
#include <functional>

class QAbstractItemModel;
class QWidget;

namespace ExportOpen {

// The message shown when the workbook cannot be made or shown.
QString failureText();

// Writes the workbook and opens it. Returns the file's path, or an empty text
// after showing the failure message (or the rows' own error when reading
// them failed part-way).
QString run(QWidget *parent, const ExportLayout &layout, const QAbstractItemModel *model);
QString run(QWidget *parent, const ExportLayout &layout, XlsxExport::ExportRows &rows);
// Writes the rows of a list's statement as they are read (QueryRows): `sql`
// with its values, read for the fields of the list's `columns`; `count` rows
// for the progress. A statement the engine refuses is shown as its error.
QString runStatement(QWidget *parent, const ExportLayout &layout, QSqlDatabase db, const QString &sql,
                     const QVariantList &binds, const QList<ListColumn> &columns, int count);

// After a workbook was written: opens it when a program can, says where it is
// and opens its folder when the clerk wants.
void tellWritten(QWidget *parent, const QString &path);

// The texts of that message.
QString writtenText(const QString &path);
QString noProgramText();
QString openFolderText();

// Test hooks: replace opening the file and its folder with the desktop's
// programs. An opener returns false when nothing could open the file. Pass
// nullptr to restore.
using Opener = std::function<bool(const QString &path)>;
void setOpener(Opener opener);
void setFolderOpener(Opener opener);
// Forgets that the clerk was told there is no program for workbooks.
void resetNoProgramNotice();

} // namespace ExportOpen
