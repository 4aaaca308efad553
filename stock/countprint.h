#pragma once
// The stock count on paper, in the hand of the printed documents
// (print/doclayouts.h) and through their print path: the posted count with
// its differences ("商品盘点单"), and the sheet to count on by hand
// ("商品盘点表": the products in sheet order with an empty column for the
// counted quantity, the book quantities only when asked for and never for a
// blind count).
#include "print/reportoutput.h"

#include <QString>
#include <functional>

class frmDM;
class QWidget;

// From the screens: to the print preview over `parent` (or where
// setCountPrintTarget sends it).
void printCountDocument(const QString &num, QWidget *parent);
void printCountSheet(const QString &num, bool withBook, QWidget *parent);

// Whether the sheet is printed with the book quantities: never for a blind
// count, else as the clerk answers "盘点表上要打印账面数量吗？".
bool sheetWithBook(bool blind, QWidget *parent);

// To any target. A count not posted prints its lines without the columns of
// the posting; a number that matches no live count prints the empty form.
// False, after saying why, when nothing was printed.
bool printCountDocument(frmDM &dm, const QString &num, const Print::Target &target);
bool printCountSheet(frmDM &dm, const QString &num, bool withBook, const Print::Target &target);

// Where the screens' prints go. The default is the preview; tests put a PDF
// file here. Pass nullptr for the default.
using CountPrintTarget = std::function<Print::Target(QWidget *parent)>;
void setCountPrintTarget(CountPrintTarget target);
