/*
 * A dialog for entering one stock count (盘点) of a warehouse, optionally limited to one product
 * category. The header group chooses warehouse, category, blind mode, handler, date and remark;
 * "生成盘点表" fills a CountSheetModel from countSheet, and each scan either counts a product through
 * the model or opens its counted cell for typing. "保存" stores the document through saveCount and
 * "过账" posts it through postCount, after showing the differences against the stock as it is now.
 * Two members carry state across all of this: m_num, empty until the first save or openCount, and
 * m_clean, a snapshot of the last saved or loaded state. Closing and printing compare m_clean
 * against a fresh snapshot to find unsaved changes.
 */
#include "frmpd_in.h"
#include "countprint.h"
#include "countsheetmodel.h"

#include "data/dberror.h"
#include "data/dm.h"
#include "data/globals.h"
#include "data/words.h"
#include "trade/frmfindshop.h"
#include "trade/lookup.h"
#include "trade/pickercaller.h"
#include "trade/pickerlist.h"
#include "ui/dialogbuttons.h"
#include "ui/keyfilter.h"
#include "ui/msg.h"
#include "ui/picklist.h"
#include "ui/taborder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The picker writes its choice into a line row as the line grids have it;
// here only the product's ID (cell 9 of row 1) is taken.
class ScanCaller : public PickerCaller {
public:
    // Presents the scanned text to frmFindShop as the only filled cell of a one-row line grid, and
    // catches the product ID the picker writes back.
    explicit ScanCaller(const QString &text) : m_text(text) {}
    // The code "pd" selects the caller rule whose idColumn setCell watches; scanned passes the
    // same code to findProducts.
    QString callerCode() const override { return QStringLiteral("pd"); }
    int lastRow() const override { return 1; }
    QString cell(int row, int column) const override { return row == 1 && column == 1 ? m_text : QString(); }
    void setCell(int row, int column, const QString &text) override
    {
        // Every cell other than the ID column is dropped. An ID text that is not a number gives 0,
        // which scanned treats as no choice.
        if (row == 1 && column == callerRule(callerCode())->idColumn()) m_sid = text.toInt();
    }
    // Stays 0 when the picker is closed without a choice.
    int taken() const { return m_sid; }

private:
    QString m_text;
    int m_sid = 0;
};

// The counted quantity is typed through the key filter of quantities.
class CountDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *w = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            // The Counted column gets the number key filter, and every other line-edit editor is
            // limited to 100 characters. Editors that are not QLineEdit are left as they are.
            if (index.column() == CountSheetModel::Counted) KeyFilter::install(edit, KeyFilter::Number);
            else edit->setMaxLength(100);
        }
        return w;
    }
};

QLabel *label(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setBuddy(buddy);
    return l;
}

} // namespace

// The order of the last steps matters: the defaults are set and the tally is drawn before m_clean
// is taken, so a dialog closed untouched asks nothing.
frmPD_In::frmPD_In(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QString::fromUtf8(CountText::Caption));
    setObjectName(QStringLiteral("frmPD_In"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMaximizeButtonHint);
    resize(1000, 640);

    auto *layout = new QVBoxLayout(this);
    // buildInfoGroup creates m_ware, m_type, m_blind, m_makeSheet, m_handler, m_date and m_remark,
    // so it must run before the connects and the tab chain below use them.
    layout->addWidget(buildInfoGroup());

    auto *scanRow = new QHBoxLayout;
    m_scan = new QLineEdit(this);
    m_scan->setObjectName(QStringLiteral("EditScan"));
    m_scan->setMaxLength(50);
    m_scan->setPlaceholderText(QStringLiteral("扫描条码，或录入商品编码、拼音首字母、名称后按回车"));
    m_typeCount = new QCheckBox(QStringLiteral("扫描后录入数量"), this);
    m_typeCount->setObjectName(QStringLiteral("CheckBoxTyped"));
    scanRow->addWidget(label(QStringLiteral("扫描商品："), m_scan, this));
    scanRow->addWidget(m_scan, 1);
    scanRow->addWidget(m_typeCount);
    layout->addLayout(scanRow);

    m_model = new CountSheetModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("StringGrid1"));
    m_grid->setModel(m_model);
    m_grid->setItemDelegate(new CountDelegate(m_grid));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);
    m_grid->setTabKeyNavigation(false);  // Tab leaves the grid
    m_grid->verticalHeader()->hide();
    // Thousands of rows: every row the same height, no measuring of contents.
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    // One width per model column, sized by ColumnCount, so a column added to CountSheetModel also
    // needs a width here.
    const int widths[CountSheetModel::ColumnCount] = {50, 130, 220, 90, 50, 80, 80, 80, 80, 120};
    for (int c = 0; c < CountSheetModel::ColumnCount; ++c) m_grid->setColumnWidth(c, widths[c]);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // The current-stock column stays hidden until BitBtn2Click fills it and shows it.
    m_grid->setColumnHidden(CountSheetModel::StockNow, true);
    // Enter and Delete in the grid are handled in eventFilter.
    m_grid->installEventFilter(this);
    layout->addWidget(m_grid, 1);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("LabelStatus"));
    // A long word never widens the window: it is cut at the window's edge
    // and read whole in its tool tip.
    m_status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_tally = new QLabel(this);
    m_tally->setObjectName(QStringLiteral("LabelTally"));
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_tally);
    bottom->addWidget(m_status, 1);
    m_save = new QPushButton(QStringLiteral("保存"), this);
    m_save->setObjectName(QStringLiteral("BitBtn1"));
    m_post = new QPushButton(QStringLiteral("过账"), this);
    m_post->setObjectName(QStringLiteral("BitBtn2"));
    m_print = new QPushButton(QStringLiteral("打印盘点表"), this);
    m_print->setObjectName(QStringLiteral("BitBtn3"));
    auto *quit = new QPushButton(QStringLiteral("退出"), this);
    quit->setObjectName(QStringLiteral("BitBtn4"));
    // Enter belongs to the scan box and the grid; a button is pressed by
    // Enter only when it has the focus itself.
    for (QPushButton *b : {m_save, m_post, m_print, quit}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        DialogButtons::pressOnEnter(b);
        bottom->addWidget(b);
    }
    layout->addLayout(bottom);

    connect(m_makeSheet, &QPushButton::clicked, this, &frmPD_In::ButtonSheetClick);
    connect(m_scan, &QLineEdit::returnPressed, this, &frmPD_In::scanned);
    connect(m_save, &QPushButton::clicked, this, &frmPD_In::BitBtn1Click);
    connect(m_post, &QPushButton::clicked, this, &frmPD_In::BitBtn2Click);
    connect(m_print, &QPushButton::clicked, this, &frmPD_In::BitBtn3Click);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_blind, &QCheckBox::toggled, this, [this] { applyBlind(); });
    // After a typed count the cursor goes back to the scan box.
    connect(m_grid->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this](QWidget *, QAbstractItemDelegate::EndEditHint) {
        if (m_typeCount->isChecked()) m_scan->setFocus();
    });
    // The model reports every change so that the tally line is redrawn, and a refused entry shows
    // in red with a beep.
    m_model->changed = [this] { linesChanged(); };
    m_model->refused = [this](const QString &message) { tell(message, true); };

    TabOrder::chain({m_ware, m_type, m_blind, m_makeSheet, m_handler, m_date, m_remark, m_scan, m_typeCount, m_grid,
                     m_save, m_post, m_print, quit});

    setPick(m_ware, G.UserCK);
    setPick(m_handler, G.UserJSR);
    m_date->setDate(QDate::fromString(G.WorkDate, QString::fromLatin1(DateFormat)));
    // With no rows yet, linesChanged leaves the header enabled.
    linesChanged();
    m_clean = snapshot();
    m_ware->setFocus();
}

// Builds the header group. A lookup that throws leaves its box as an empty plain combo; its
// currentIndex is then -1, so the sheet and the scan ask for a warehouse instead of using one.
QWidget *frmPD_In::buildInfoGroup()
{
    auto *box = new QGroupBox(QStringLiteral("盘点信息"), this);
    try {
        m_ware = sharedPickList(box, QStringLiteral("DBLookupComboBox1"), DM().DBComWare());
        m_handler = sharedPickList(box, QStringLiteral("DBLookupComboBox2"), DM().DBComStaff());
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        if (!m_ware) m_ware = new QComboBox(box);
        if (!m_handler) m_handler = new QComboBox(box);
    }
    // Every category, or one.
    m_type = new QComboBox(box);
    m_type->setObjectName(QStringLiteral("ComboBoxType"));
    // "全部" carries an empty string as its data, and that empty category is what countSheet
    // receives and what gather stores.
    m_type->addItem(QStringLiteral("全部"), QString());
    try {
        QSqlQueryModel *types = DM().DBComSType();
        // Column 0 of the category list serves as both the shown text and the data.
        for (int r = 0; r < types->rowCount(); ++r) {
            const QString name = types->data(types->index(r, 0)).toString();
            m_type->addItem(name, name);
        }
    } catch (const DbError &e) {
        Msg::error(this, e.text());
    }
    m_blind = new QCheckBox(QStringLiteral("盲盘（不显示账面数量）"), box);
    m_blind->setObjectName(QStringLiteral("CheckBoxBlind"));
    m_makeSheet = new QPushButton(QStringLiteral("生成盘点表"), box);
    m_makeSheet->setObjectName(QStringLiteral("ButtonSheet"));
    m_makeSheet->setAutoDefault(false);
    DialogButtons::pressOnEnter(m_makeSheet);
    m_date = new QDateEdit(box);
    m_date->setObjectName(QStringLiteral("DateTimePicker1"));
    m_date->setDisplayFormat(QString::fromLatin1(DateFormat));
    m_date->setCalendarPopup(true);
    m_remark = new QLineEdit(box);
    m_remark->setObjectName(QStringLiteral("Edit1"));
    m_remark->setMaxLength(100);

    auto *g = new QGridLayout(box);
    g->addWidget(label(QStringLiteral("仓库名称："), m_ware, box), 0, 0);
    g->addWidget(m_ware, 0, 1);
    g->addWidget(label(QStringLiteral("商品分类："), m_type, box), 0, 2);
    g->addWidget(m_type, 0, 3);
    g->addWidget(m_blind, 0, 4);
    g->addWidget(m_makeSheet, 0, 5);
    g->addWidget(label(QStringLiteral("经  手  人："), m_handler, box), 1, 0);
    g->addWidget(m_handler, 1, 1);
    g->addWidget(label(QStringLiteral("盘点日期："), m_date, box), 1, 2);
    g->addWidget(m_date, 1, 3);
    g->addWidget(label(QStringLiteral("备        注："), m_remark, box), 1, 4);
    g->addWidget(m_remark, 1, 5);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    g->setColumnStretch(5, 2);
    return box;
}

// Loads a saved count that has not been posted. An unknown number or a posted count is refused and
// leaves the dialog untouched. On success the header is locked (m_num is set), and m_clean marks
// the loaded document as unchanged.
bool frmPD_In::openCount(const QString &num)
{
    CountDoc doc;
    try {
        if (!loadCount(DM(), num, &doc) || doc.posted) {
            Msg::info(this, QStringLiteral("单号 %1 不是未过账的盘点单！").arg(num));
            return false;
        }
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        return false;
    }
    m_num = num;
    setWindowTitle(QString::fromUtf8(CountText::Caption) + QLatin1Char(' ') + num);
    setPick(m_ware, doc.warehouse);
    const int type = m_type->findData(doc.category);
    // A category that is no longer in the list falls back to "全部".
    m_type->setCurrentIndex(type < 0 ? 0 : type);
    m_blind->setChecked(doc.blind);
    setPick(m_handler, doc.handler);
    m_date->setDate(QDate::fromString(doc.myDate, QString::fromLatin1(DateFormat)));
    m_remark->setText(doc.remark);
    m_model->setLines(doc.lines);
    // Run after setLines, so that the hidden columns and the tally follow the loaded blind flag.
    applyBlind();
    lockHeader();
    m_clean = snapshot();
    m_scan->setFocus();
    return true;
}

void frmPD_In::ButtonSheetClick()
{
    if (m_ware->currentIndex() < 0) {
        Msg::info(this, QStringLiteral("请选择 仓库名称！"));
        m_ware->setFocus();
        return;
    }
    // Regenerating over existing rows drops the quantities already counted, so the user is asked
    // first.
    if (m_model->rowCount() > 0
        && !Msg::ask(this, QStringLiteral("重新生成盘点表将清除已录入的盘点数量，要继续吗？"), QString(), true))
        return;
    QVector<CountLine> lines;
    try {
        // The wait cursor is restored on the success path and on the DbError path alike.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        lines = countSheet(DM(), m_ware->currentText(), m_type->currentData().toString());
        QApplication::restoreOverrideCursor();
    } catch (const DbError &e) {
        QApplication::restoreOverrideCursor();
        Msg::error(this, e.text());
        return;
    }
    m_model->setLines(lines);
    applyBlind();
    lockHeader();
    // An empty sheet is still accepted: takeProduct adds each scanned product as a new line.
    tell(lines.isEmpty() ? QStringLiteral("仓库 %1 中没有库存记录，可以直接扫描商品。").arg(m_ware->currentText())
                         : QStringLiteral("盘点表已生成，共 %1 种商品。").arg(lines.size()),
         false);
    m_scan->setFocus();
}

// Example: in a new dialog with no rows, warehouse and category stay editable. After a save, m_num
// is set and both are disabled even with zero lines. The sheet button is disabled by m_num alone,
// so an unsaved sheet can be regenerated.
void frmPD_In::lockHeader()
{
    // The sheet belongs to its warehouse and category; a saved count keeps them.
    const bool hasLines = m_model->rowCount() > 0 || !m_num.isEmpty();
    m_ware->setEnabled(!hasLines);
    m_type->setEnabled(!hasLines);
    m_makeSheet->setEnabled(m_num.isEmpty());
}

void frmPD_In::applyBlind()
{
    const bool blind = m_blind->isChecked();
    // Blind mode hides the book quantity and the difference, and linesChanged drops the gain and
    // loss counts from the tally.
    m_grid->setColumnHidden(CountSheetModel::Book, blind);
    m_grid->setColumnHidden(CountSheetModel::Difference, blind);
    linesChanged();
}

void frmPD_In::linesChanged()
{
    const CountSheetModel::Tally t = m_model->tally();
    // Example: 120 rows with 30 counted read "共 120 种商品，已盘 30 种".
    QString text = QStringLiteral("共 %1 种商品，已盘 %2 种").arg(m_model->rowCount()).arg(t.counted);
    if (!m_blind->isChecked()) text += QStringLiteral("；盘盈 %1 种，盘亏 %2 种").arg(t.gains).arg(t.losses);
    m_tally->setText(text);
    // The first line added by a scan locks the header, so the warehouse cannot change under
    // existing lines.
    if (m_model->rowCount() > 0 && m_ware->isEnabled()) lockHeader();
}

void frmPD_In::tell(const QString &text, bool bad)
{
    // A good message clears the red style left by an earlier bad one. The tool tip carries the
    // whole text, since the label may cut it off.
    m_status->setStyleSheet(bad ? QStringLiteral("color: #c00000;") : QString());
    m_status->setText(text);
    m_status->setToolTip(text);
    if (bad) QApplication::beep();
}

// Selects the row's Counted cell. When typing is wanted, the editor opens on the next event-loop
// turn through a persistent index, so a row removed in between is skipped.
void frmPD_In::goToRow(int row, bool typeCount)
{
    const QModelIndex at = m_model->index(row, CountSheetModel::Counted);
    m_grid->setCurrentIndex(at);
    m_grid->scrollTo(at);
    if (typeCount) {
        // Opened once the scan's Enter has been handled, so that the key
        // that ends the scan is not taken by the editor.
        const QPersistentModelIndex cell(at);
        QTimer::singleShot(0, this, [this, cell] {
            if (!cell.isValid()) return;
            m_grid->setFocus();
            m_grid->edit(cell);
        });
    }
}

// A product not yet on the sheet is read by countLineOf for the current warehouse and appended.
// Without typing, the scan itself is counted through addOne. Returns false when countLineOf finds
// nothing or the database fails.
bool frmPD_In::takeProduct(int sid, bool typeCount)
{
    int row = m_model->rowOfProduct(sid);
    if (row < 0) {
        CountLine line;
        try {
            if (!countLineOf(DM(), m_ware->currentText(), sid, &line)) return false;
        } catch (const DbError &e) {
            Msg::error(this, e.text());
            return false;
        }
        row = m_model->addLine(line);
        tell(QStringLiteral("商品 %1 %2 不在盘点表中，已加入。").arg(line.code, line.name), false);
    } else {
        // Clears the message left by an earlier scan.
        tell(QString(), false);
    }
    if (!typeCount) m_model->addOne(row);
    goToRow(row, typeCount);
    return true;
}

// The lookup runs in order: a code on the sheet, then an exact code or barcode in the books, then
// the text search. A single hit is taken directly, several open the picker, and none gives a red
// message.
void frmPD_In::scanned()
{
    const QString text = m_scan->text().trimmed();
    // Selected first, so that after a failed lookup the text can be typed over.
    m_scan->selectAll();
    if (text.isEmpty()) return;
    // Checked before any lookup, because countLineOf reads the line for the chosen warehouse.
    if (m_ware->currentIndex() < 0) {
        tell(QStringLiteral("请先选择 仓库名称！"), true);
        return;
    }
    const bool typeCount = m_typeCount->isChecked();
    // A code or barcode on the sheet is found there; another product's exact
    // code or barcode in the books; anything else through the lookup.
    const int row = m_model->rowOfCode(text);
    if (row >= 0) {
        // Taken: the box is emptied for the next scan (after a typed count too).
        m_scan->clear();
        takeProduct(m_model->line(row).sid, typeCount);
        return;
    }
    int sid = 0;
    try {
        sid = productOfCode(DM(), text);
        if (!sid) {
            // Only the first page of hits is read here; the callback given to the picker reads
            // further pages for the same text.
            const QVector<ProductHit> hits = findProducts(DM(), QStringLiteral("pd"), text, {}, 0, PickerList::TextModel::Page);
            if (hits.size() == 1) {
                sid = hits.first().id;
            } else if (hits.size() > 1) {
                ScanCaller caller(text);
                frmFindShop dlg(this);
                dlg.setCaller(&caller);
                dlg.setList(hits, [text](int offset, int limit) {
                    return findProducts(DM(), QStringLiteral("pd"), text, {}, offset, limit);
                });
                dlg.exec();
                sid = caller.taken();
                // A cancelled picker leaves the text in the box and shows no message.
                if (!sid) {
                    m_scan->setFocus();
                    return;
                }
            }
        }
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        return;
    }
    // Reached when nothing was found or takeProduct could not read the product's line.
    if (!sid || !takeProduct(sid, typeCount)) {
        tell(QStringLiteral("没有找到商品：%1").arg(text), true);
        m_scan->setFocus();
        m_scan->selectAll();
        return;
    }
    m_scan->clear();
    // When typing a count, focus stays with the editor opened by goToRow, and the closeEditor hook
    // brings it back afterwards.
    if (!typeCount) m_scan->setFocus();
}

void frmPD_In::gather(CountDoc *doc) const
{
    doc->num = m_num;
    doc->myDate = m_date->date().toString(QString::fromLatin1(DateFormat));
    // With no choice made (index -1), the warehouse and handler are sent empty, and saveCount or
    // postCount can refuse them through CountRefusal.
    doc->warehouse = m_ware->currentIndex() < 0 ? QString() : m_ware->currentText();
    doc->category = m_type->currentData().toString();
    doc->blind = m_blind->isChecked();
    doc->handler = m_handler->currentIndex() < 0 ? QString() : m_handler->currentText();
    doc->remark = m_remark->text();
    doc->lines = m_model->lines();
}

// Puts focus on the field named by the refusal. A line index outside the model only focuses the
// grid.
void frmPD_In::showRefusal(const CountRefusal &r)
{
    Msg::info(this, r.message);
    switch (r.field) {
    case CountRefusal::Warehouse: m_ware->setFocus(); break;
    case CountRefusal::Handler: m_handler->setFocus(); break;
    case CountRefusal::Lines:
        if (r.line >= 0 && r.line < m_model->rowCount()) goToRow(r.line, false);
        m_grid->setFocus();
        break;
    default: m_scan->setFocus(); break;
    }
}

// saveCount returns an empty number on refusal and fills refused with the reason. A later save
// passes the number kept in m_num through doc.num. On success the header is locked and m_clean is
// refreshed.
void frmPD_In::BitBtn1Click()
{
    CountDoc doc;
    gather(&doc);
    CountRefusal refused;
    QString num;
    try {
        num = saveCount(DM(), doc, &refused);
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        return;
    }
    if (num.isEmpty()) {
        showRefusal(refused);
        return;
    }
    m_num = num;
    setWindowTitle(QString::fromUtf8(CountText::Caption) + QLatin1Char(' ') + num);
    lockHeader();
    m_clean = snapshot();
    tell(QStringLiteral("已保存，单号 %1（未过账，可在 商品盘点管理 中继续盘点）。").arg(num), false);
    emit saved(num);
}

// The differences are taken against countStockNow rather than the book quantity stored on the
// sheet. For example, a line with book 10 whose stock is now 12 counts in moved. A cancelled
// confirmation leaves the current-stock column shown and filled.
void frmPD_In::BitBtn2Click()
{
    CountDoc doc;
    gather(&doc);
    // The differences as the posting will take them: against the stock now.
    QHash<int, Money> now;
    try {
        now = countStockNow(DM(), doc);
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        return;
    }
    m_model->setStockNow(now);
    m_grid->setColumnHidden(CountSheetModel::StockNow, false);
    int gains = 0, losses = 0, moved = 0, notCounted = 0;
    for (const CountLine &l : doc.lines) {
        const Money stock = now.value(l.sid);
        if (stock != l.book) ++moved;
        if (!l.counted) ++notCounted;
        const Money d = l.differenceTo(stock);
        if (d.isNegative()) ++losses;
        else if (!d.isZero()) ++gains;
    }
    linesChanged();
    QString question = QStringLiteral("过账后各商品的库存将改为盘点数量：盘盈 %1 种，盘亏 %2 种。").arg(gains).arg(losses);
    if (moved > 0)
        question += QStringLiteral("\n其中 %1 种商品的库存在生成盘点表后有变动，差异按当前库存计算（见“当前库存”列）。").arg(moved);
    if (notCounted > 0) question += QStringLiteral("\n有 %1 种商品未盘点，按盘点数量 0 过账。").arg(notCounted);
    question += QStringLiteral("\n\n确认过账吗？过账后不能再修改。");
    if (!Msg::ask(this, question, QStringLiteral("过账"), true)) return;

    CountRefusal refused;
    CountPosting p;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // An empty number means refused, with the reason in refused.
        p = postCount(DM(), doc, &refused);
        QApplication::restoreOverrideCursor();
    } catch (const DbError &e) {
        QApplication::restoreOverrideCursor();
        Msg::error(this, e.text());
        return;
    }
    if (p.num.isEmpty()) {
        showRefusal(refused);
        return;
    }
    m_num = p.num;
    // The posted state becomes the clean state before the dialog closes with accept.
    m_clean = snapshot();
    emit saved(p.num);
    // Each two-string arg fills two placeholders at once: %3 with %4, and %6 with %7.
    Msg::info(this, QStringLiteral("盘点单 %1 已过账：盘盈 %2 种，数量 %3，金额 %4；盘亏 %5 种，数量 %6，金额 %7。")
                        .arg(p.num)
                        .arg(p.gains)
                        .arg(p.gainCount.toString(), p.gainAmount.toString())
                        .arg(p.losses)
                        .arg(p.lossCount.toString(), p.lossAmount.toString()));
    accept();
}

// Printing works from the saved count. A new or changed document is saved first, and if that save
// is refused (no number, or the snapshot still differs) nothing is printed.
void frmPD_In::BitBtn3Click()
{
    // The sheet printed is the saved count's: unsaved changes are saved first.
    if (m_num.isEmpty() || snapshot() != m_clean) {
        BitBtn1Click();
        if (m_num.isEmpty() || snapshot() != m_clean) return;
    }
    printCountSheet(m_num, sheetWithBook(m_blind->isChecked(), this), this);
}

// Asks, removes the row, then keeps the cursor at the same row or at the new last row. For
// example, removing row 4 of 5 moves the cursor to row 3. The line reference is used only before
// removeLine.
void frmPD_In::removeCurrentLine()
{
    const QModelIndex at = m_grid->currentIndex();
    if (!at.isValid() || at.row() >= m_model->rowCount()) return;
    const CountLine &l = m_model->line(at.row());
    if (!Msg::ask(this, QStringLiteral("从盘点表中去掉商品 %1 %2 吗？").arg(l.code, l.name), QString(), true)) return;
    const int row = at.row();
    m_model->removeLine(row);
    if (m_model->rowCount() > 0) m_grid->setCurrentIndex(m_model->index(std::min(row, m_model->rowCount() - 1), at.column()));
    m_grid->setFocus();
}

// Joins the header fields and each line's product ID, counted quantity ("-" when none) and remark
// with "|". Book and current stock are left out, so refreshing them is not a change.
QString frmPD_In::snapshot() const
{
    CountDoc doc;
    gather(&doc);
    QStringList s{doc.myDate, doc.warehouse, doc.category, doc.blind ? QStringLiteral("1") : QStringLiteral("0"), doc.handler,
                  doc.remark};
    for (const CountLine &l : doc.lines)
        s << QStringLiteral("%1:%2:%3").arg(l.sid).arg(l.counted ? l.counted->toString() : QStringLiteral("-"), l.remark);
    return s.join(QLatin1Char('|'));
}

// Also reached through Esc, the close button and "退出"; it asks only when the snapshot differs from
// m_clean.
void frmPD_In::reject()
{
    const bool unsaved = snapshot() != m_clean;
    if (unsaved && !Msg::ask(this, QStringLiteral("放弃本单据吗？"), QString(), true)) return;
    QDialog::reject();
}

bool frmPD_In::eventFilter(QObject *obj, QEvent *e)
{
    // In the grid, Enter on a counted quantity opens it for typing (not the
    // dialog's default button); Esc goes back to the scan box first.
    if (obj == m_grid && e->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            const QModelIndex at = m_grid->currentIndex();
            // Enter on the Remark column edits the remark; on any other column it edits the
            // counted quantity.
            if (at.isValid()) m_grid->edit(m_model->index(at.row(), at.column() == CountSheetModel::Remark
                                                                        ? CountSheetModel::Remark
                                                                        : CountSheetModel::Counted));
            // The key is consumed even when no cell is current, so it never reaches a dialog
            // button.
            return true;
        }
        if (k->key() == Qt::Key_Delete) {
            // The question opens once the key is done with.
            QTimer::singleShot(0, this, &frmPD_In::removeCurrentLine);
            return true;
        }
    }
    // Every other key and event goes on to QDialog.
    return QDialog::eventFilter(obj, e);
}
