#pragma once
// "打印商品标签": price labels of the products chosen in a list, or of the
// lines of a purchase receipt, with the number of labels of each, and the
// shop's label layout (an A4 sheet of rows × columns, or a label printer).
// "预览", "导出PDF" and "打印" go the ways of every printed document
// (print/reportoutput.h); each first stores a changed layout as the shop's.
#include "labels.h"
#include "reportoutput.h"

#include <QDialog>
#include <QVector>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

class frmLabel : public QDialog {
    Q_OBJECT
public:
    explicit frmLabel(QWidget *parent = nullptr);

    // The labels of products, as many of each as given.
    void setItems(const QVector<LabelCopies> &items);
    // The lines of a purchase receipt: one label per unit received, or per
    // line, as chosen in the dialog.
    void setReceipt(const QVector<Labels::ReceiptLabelLine> &lines);
    // Reads the shop's layout into the fields. False after showing a database error.
    bool loadLayout();

    QTableWidget *grid() const { return m_grid; }
    int copiesColumn() const;

public slots:
    void previewClick();   // "预览"
    void pdfClick();       // "导出PDF"
    void printClick();     // "打印"
    // Esc and "退出" ask before what was typed is given up.
    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void fillGrid();
    void setCopies(Labels::PerReceipt per);
    void showLayout(const LabelLayout &layout);
    void followPrinterChoice();
    // The labels and the layout as typed, each number read with its rule.
    // False after saying what is wrong, with the focus on it.
    bool readItems(QVector<LabelCopies> *items);
    bool readLayout(LabelLayout *layout);
    bool run(const Print::Target &target);

    QTableWidget *m_grid;
    QRadioButton *m_perUnit, *m_perLine;
    QLineEdit *m_rows, *m_columns, *m_top, *m_bottom, *m_left, *m_right, *m_gapX, *m_gapY;
    QCheckBox *m_printer;
    QLineEdit *m_width, *m_height;
    QPushButton *m_preview, *m_pdf, *m_print, *m_quit;

    QVector<LabelItem> m_items;
    QVector<Money> m_quantities;   // of the receipt's lines; empty for products
    LabelLayout m_stored;          // the layout as last read or stored
    bool m_typed = false;
    bool m_filling = false;
};
