#pragma once
// The stock count screen ("商品盘点单"). The clerk picks a warehouse (and a
// category, or all) and makes the sheet of its products; then scans: a
// scanner types a product's code or barcode followed by Enter into the scan
// box, and each scan adds 1 to that product's counted quantity (or, with
// "扫描后录入数量", puts the cursor on its counted quantity to type the count).
// A typed code, input code or name finds the product through the lookup of
// the entry screens. A product not on the sheet comes onto it.
//
// "保存" keeps the count unposted, to be continued later from 商品盘点管理;
// "过账" asks, showing the differences against the stock as it is now, and
// posts. A blind count hides the book quantities and differences while
// counting.
#include "stockcount.h"

#include <QDialog>
#include <functional>

class CountSheetModel;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

class frmPD_In : public QDialog {
    Q_OBJECT
public:
    explicit frmPD_In(QWidget *parent = nullptr);

    // Continues the unposted count of this number. False (and told) when
    // there is no such unposted count.
    bool openCount(const QString &num);

    QString countNum() const { return m_num; }
    CountSheetModel *sheet() const { return m_model; }
    QTableView *grid() const { return m_grid; }
    QLineEdit *scanBox() const { return m_scan; }
    QLabel *statusLabel() const { return m_status; }

public slots:
    void ButtonSheetClick();  // "生成盘点表"
    void scanned();           // Enter in the scan box
    void BitBtn1Click();      // "保存"
    void BitBtn2Click();      // "过账"
    void BitBtn3Click();      // "打印盘点表"
    // Delete on a line of the sheet: asks, then takes it off (a product
    // deleted meanwhile, or one scanned by mistake).
    void removeCurrentLine();
    // Esc, "退出" and the close button: with changes not saved, asks first.
    void reject() override;

signals:
    void saved(const QString &num);

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    QWidget *buildInfoGroup();
    void gather(CountDoc *doc) const;
    void showRefusal(const CountRefusal &r);
    void linesChanged();
    void applyBlind();
    void lockHeader();
    void goToRow(int row, bool typeCount);
    void tell(const QString &text, bool bad);
    QString snapshot() const;
    bool takeProduct(int sid, bool typeCount);

    QComboBox *m_ware = nullptr;      // DBLookupComboBox1
    QComboBox *m_type = nullptr;      // ComboBoxType
    QCheckBox *m_blind = nullptr;     // CheckBoxBlind
    QPushButton *m_makeSheet = nullptr; // ButtonSheet
    QComboBox *m_handler = nullptr;   // DBLookupComboBox2
    QDateEdit *m_date = nullptr;      // DateTimePicker1
    QLineEdit *m_remark = nullptr;    // Edit1
    QLineEdit *m_scan = nullptr;      // EditScan
    QCheckBox *m_typeCount = nullptr; // CheckBoxTyped
    QTableView *m_grid = nullptr;     // StringGrid1
    CountSheetModel *m_model = nullptr;
    QLabel *m_tally = nullptr;        // LabelTally
    QLabel *m_status = nullptr;       // LabelStatus
    QPushButton *m_save = nullptr;    // BitBtn1
    QPushButton *m_post = nullptr;    // BitBtn2
    QPushButton *m_print = nullptr;   // BitBtn3

    QString m_num;        // the count's number once saved
    QString m_clean;      // the screen as last saved or opened
};
