#pragma once
// Writes a screen's list into a new .xlsx workbook laid out by an ExportLayout:
// the merged title row, the header row with "序号", one row per record with its
// running number, the optional totals row, thin borders and size 9 over the
// body, the page orientation and the centred footer with the page numbers.
//
// The rows come from an ExportRows, read once from the first to the last and
// written as they come: the workbook is made in constant memory (each row goes
// to the sheet's temporary file when the next one starts), so a list of any
// length takes the memory of one row. A model's rows are read in the model's
// own row order, so handing in the view's sort proxy exports exactly what the
// user sees, sorted as shown; a long list is better read straight from its
// statement (ui/queryrows.h) than gathered into a model first.
#include "exportlayout.h"
#include "data/money.h"

#include <QDateTime>
#include <QString>
#include <functional>

class QAbstractItemModel;

namespace XlsxExport {

// The records of an export, read once, in order.
class ExportRows {
public:
    virtual ~ExportRows() = default;
    // How many records there are, for the progress.
    virtual int count() const = 0;
    // Moves to the next record (the first at the first call); false after the
    // last one, or when reading failed (error() then says why).
    virtual bool next() = 0;
    // The display text of the current record in the source's column `column`
    // (ExportColumn::column).
    virtual QString text(int column) const = 0;
    // For a number column (ExportColumn::number): the current record's value
    // when the source holds it as a number, the number its text shows; false
    // to have the text read instead (empty values, texts).
    virtual bool number(int column, Money *value) const
    {
        Q_UNUSED(column);
        Q_UNUSED(value);
        return false;
    }
    virtual QString error() const { return QString(); }
};

// The rows of a model, in its row order, as its display texts.
class ModelRows : public ExportRows {
public:
    explicit ModelRows(const QAbstractItemModel *model) : m_model(model) {}
    int count() const override;
    bool next() override;
    QString text(int column) const override;

private:
    const QAbstractItemModel *m_model;
    int m_row = -1;
};

// The program's export folder: AppPath + "Export/".
QString folder();

// A new file name in `folder` made of the title word and the time, e.g.
// "商品表_20121116_093012.xlsx"; a number is added when that name is taken.
QString fileName(const QString &folder, const QString &titleWord, const QDateTime &when);

// The centred page footer as the spreadsheet's page codes read it: the product
// name, the vendor's address when there is one, and "共&N页，第&P页".
QString footerText(const ExportLayout &layout);

// Writes the workbook to `path` (its folder must exist). Each data column's
// cells are the rows' display texts of that column: text columns stay text,
// number columns become numbers, and other columns become numbers only when the
// text is a plain number that reads back unchanged (so "0571" stays text).
// Returns false with the library's message in *error when the file cannot be
// written, or with the rows' error when reading them failed; no file is left then.
// `progress`, when given, hears (records written, records) now and then and at the end.
using Progress = std::function<void(int done, int total)>;
bool write(const QString &path, const ExportLayout &layout, ExportRows &rows, QString *error = nullptr,
           const Progress &progress = {});
bool write(const QString &path, const ExportLayout &layout, const QAbstractItemModel *model,
           QString *error = nullptr, const Progress &progress = {});

} // namespace XlsxExport
