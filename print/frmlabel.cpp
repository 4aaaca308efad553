/*
 * A dialog for printing product labels. A grid lists the products with an editable copies column,
 * plus a received-quantity column when filled from a receipt, and layout fields in millimetres sit
 * below it. setItems or setReceipt fill the grid through fillGrid, and m_filling keeps the code's
 * own cell writes from counting as typing. loadLayout fetches the stored layout and showLayout
 * puts it in the fields. Each button goes through run, which reads and checks copies and layout,
 * stores a changed layout, builds the pages and sends them to preview, printer or PDF. m_typed is
 * set by user edits, cleared after successful output, and makes closing ask first.
 */
#include "frmlabel.h"

#include "data/dberror.h"
#include "data/dm.h"
#include "data/numinput.h"
#include "labelprint.h"
#include "ui/dialogbuttons.h"
#include "ui/keyfilter.h"
#include "ui/msg.h"
#include "ui/taborder.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The copies column is not in this enum; its index depends on whether a quantity column is shown
// (see copiesColumn).
enum Column { NameColumn, StandColumn, PriceColumn, CodeColumn, QuantityColumn };

// The header and the error messages use the same caption, so a message names the column as the
// user sees it.
const char CopiesCaption[] = "张数";

// The editor of a copies cell takes digits only; what is pasted is read again
// with its rule before printing.
class CopiesDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The digit filter is installed only when the default editor is a QLineEdit; any other editor
    // is returned unchanged.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *edit = qobject_cast<QLineEdit *>(editor)) KeyFilter::install(edit, KeyFilter::Digits);
        return editor;
    }
};

// ItemIsEditable is left out, so the grid's edit triggers open an editor only on copies cells.
QTableWidgetItem *fixedItem(const QString &text, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *it = new QTableWidgetItem(text);
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    it->setTextAlignment(align);
    return it;
}

QString cm(const Money &m) { return m.toString(); }

} // namespace

frmLabel::frmLabel(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLabel"));
    setWindowTitle(QStringLiteral("打印商品标签"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    resize(820, 560);

    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Any key starts editing, so typing a number on the current copies cell replaces it directly.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);
    // Tab leaves the grid for the next widget in the tab chain instead of moving between cells.
    m_grid->setTabKeyNavigation(false);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->setItemDelegate(new CopiesDelegate(m_grid));
    // itemChanged also fires on setText from code, so m_filling guards the typed flag.
    connect(m_grid, &QTableWidget::itemChanged, this, [this] {
        if (!m_filling) m_typed = true;
    });

    // The choice of a receipt's labels, shown with a receipt only.
    m_perUnit = new QRadioButton(QStringLiteral("每件一张"), this);
    m_perUnit->setObjectName(QStringLiteral("RadioPerUnit"));
    m_perLine = new QRadioButton(QStringLiteral("每行一张"), this);
    m_perLine->setObjectName(QStringLiteral("RadioPerLine"));
    m_perUnit->setChecked(true);
    auto *per = new QButtonGroup(this);
    per->addButton(m_perUnit);
    per->addButton(m_perLine);
    // clicked fires only on user clicks. The refill runs under m_filling, so choosing a radio
    // button overwrites typed copies without marking the screen as typed.
    connect(m_perUnit, &QRadioButton::clicked, this, [this] { setCopies(Labels::PerReceipt::PerUnit); });
    connect(m_perLine, &QRadioButton::clicked, this, [this] { setCopies(Labels::PerReceipt::PerLine); });
    m_perUnit->hide();
    m_perLine->hide();
    auto *perRow = new QHBoxLayout;
    perRow->addWidget(m_perUnit);
    perRow->addWidget(m_perLine);
    perRow->addStretch();

    // Rows and columns accept digits only; margins, gaps and sizes use the Number filter.
    // textEdited fires only on user edits, so showLayout's setText calls leave m_typed alone.
    auto edit = [this](const char *name, int maxLength) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(maxLength);
        e->setMaximumWidth(80);
        KeyFilter::install(e, name == QLatin1String("EditRows") || name == QLatin1String("EditColumns")
                                  ? KeyFilter::Digits
                                  : KeyFilter::Number);
        connect(e, &QLineEdit::textEdited, this, [this] { m_typed = true; });
        return e;
    };
    m_rows = edit("EditRows", 4);
    m_columns = edit("EditColumns", 4);
    m_top = edit("EditTop", 10);
    m_bottom = edit("EditBottom", 10);
    m_left = edit("EditLeft", 10);
    m_right = edit("EditRight", 10);
    m_gapX = edit("EditGapX", 10);
    m_gapY = edit("EditGapY", 10);
    m_printer = new QCheckBox(QStringLiteral("标签打印机（每页一张）"), this);
    m_printer->setObjectName(QStringLiteral("CheckPrinter"));
    // clicked is used rather than toggled, so showLayout's setChecked neither marks typing nor
    // comes back here; it calls followPrinterChoice itself.
    connect(m_printer, &QCheckBox::clicked, this, [this] {
        m_typed = true;
        followPrinterChoice();
    });
    m_width = edit("EditWidth", 10);
    m_height = edit("EditHeight", 10);

    auto *layoutBox = new QGroupBox(QStringLiteral("标签排版（毫米）"), this);
    auto *g = new QGridLayout(layoutBox);
    // Each caption takes an even grid column with its field just to the right; stretching column 8
    // keeps them packed to the left.
    auto place = [g, layoutBox](int row, int col, const QString &caption, QWidget *w) {
        auto *label = new QLabel(caption, layoutBox);
        label->setBuddy(w);
        g->addWidget(label, row, col * 2);
        g->addWidget(w, row, col * 2 + 1);
    };
    place(0, 0, QStringLiteral("行数"), m_rows);
    place(0, 1, QStringLiteral("列数"), m_columns);
    place(1, 0, QStringLiteral("上边距"), m_top);
    place(1, 1, QStringLiteral("下边距"), m_bottom);
    place(1, 2, QStringLiteral("左边距"), m_left);
    place(1, 3, QStringLiteral("右边距"), m_right);
    place(2, 0, QStringLiteral("水平间距"), m_gapX);
    place(2, 1, QStringLiteral("垂直间距"), m_gapY);
    g->addWidget(m_printer, 3, 0, 1, 2);
    place(3, 1, QStringLiteral("标签宽度"), m_width);
    place(3, 2, QStringLiteral("标签高度"), m_height);
    g->setColumnStretch(8, 1);

    m_preview = new QPushButton(QStringLiteral("预览"), this);
    m_preview->setObjectName(QStringLiteral("BitBtn1"));
    m_pdf = new QPushButton(QStringLiteral("导出PDF"), this);
    m_pdf->setObjectName(QStringLiteral("BitBtn3"));
    m_print = new QPushButton(QStringLiteral("打印"), this);
    m_print->setObjectName(QStringLiteral("BitBtn4"));
    m_quit = new QPushButton(QStringLiteral("退出"), this);
    m_quit->setObjectName(QStringLiteral("BitBtn2"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {m_preview, m_pdf, m_print, m_quit}) {
        // Enter in the grid or a field is theirs; on a button it presses it.
        b->setAutoDefault(false);
        DialogButtons::pressOnEnter(b);
        buttons->addWidget(b);
    }
    connect(m_preview, &QPushButton::clicked, this, &frmLabel::previewClick);
    connect(m_pdf, &QPushButton::clicked, this, &frmLabel::pdfClick);
    connect(m_print, &QPushButton::clicked, this, &frmLabel::printClick);
    connect(m_quit, &QPushButton::clicked, this, &frmLabel::reject);

    auto *outer = new QVBoxLayout(this);
    outer->addWidget(m_grid, 1);
    outer->addLayout(perRow);
    outer->addWidget(layoutBox);
    outer->addLayout(buttons);

    TabOrder::chain({m_grid, m_perUnit, m_perLine, m_rows, m_columns, m_top, m_bottom, m_left, m_right, m_gapX, m_gapY,
                     m_printer, m_width, m_height, m_preview, m_pdf, m_print, m_quit});
    // The fields first show whatever m_stored holds at construction, until loadLayout replaces it.
    showLayout(m_stored);
}

// With quantities the copies column shifts one to the right: column 4 without them, column 5 with
// them.
int frmLabel::copiesColumn() const { return m_quantities.isEmpty() ? QuantityColumn : QuantityColumn + 1; }

// Clearing m_quantities before fillGrid removes the quantity column. It also makes setCopies do
// nothing, since the per-receipt choice applies only to receipts.
void frmLabel::setItems(const QVector<LabelCopies> &items)
{
    m_items.clear();
    m_quantities.clear();
    for (const LabelCopies &c : items) m_items << c.item;
    fillGrid();
    m_filling = true;
    // The prefilled counts are written under m_filling, so a freshly filled screen closes without
    // asking.
    for (int r = 0; r < items.size(); ++r) m_grid->item(r, copiesColumn())->setText(QString::number(items[r].copies));
    m_filling = false;
    m_perUnit->hide();
    m_perLine->hide();
}

// Each receipt starts on one label per unit, whatever was chosen for the previous one.
void frmLabel::setReceipt(const QVector<Labels::ReceiptLabelLine> &lines)
{
    m_items.clear();
    m_quantities.clear();
    for (const Labels::ReceiptLabelLine &l : lines) {
        m_items << l.item;
        m_quantities << l.quantity;
    }
    fillGrid();
    m_perUnit->show();
    m_perLine->show();
    m_perUnit->setChecked(true);
    setCopies(Labels::PerReceipt::PerUnit);
}

// clear() drops items and header labels, so a refill never keeps cells or captions from the
// previous fill.
void frmLabel::fillGrid()
{
    m_filling = true;
    QStringList captions{QStringLiteral("商品名称"), QStringLiteral("规格"), QStringLiteral("售价"),
                         QStringLiteral("条码")};
    if (!m_quantities.isEmpty()) captions << QStringLiteral("入库数量");
    captions << QString::fromUtf8(CopiesCaption);
    m_grid->clear();
    m_grid->setColumnCount(captions.size());
    m_grid->setHorizontalHeaderLabels(captions);
    m_grid->setRowCount(m_items.size());
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    for (int r = 0; r < m_items.size(); ++r) {
        const LabelItem &i = m_items[r];
        m_grid->setItem(r, NameColumn, fixedItem(i.name));
        m_grid->setItem(r, StandColumn, fixedItem(i.stand));
        m_grid->setItem(r, PriceColumn, fixedItem(Labels::priceText(i.price), right));
        m_grid->setItem(r, CodeColumn, fixedItem(i.code));
        if (!m_quantities.isEmpty()) m_grid->setItem(r, QuantityColumn, fixedItem(m_quantities[r].toString(), right));
        auto *copies = new QTableWidgetItem(QString());
        copies->setTextAlignment(right);
        m_grid->setItem(r, copiesColumn(), copies);
    }
    // Widths come from widths[min(c, 4)], but the copies column always gets 60. So without
    // quantities column 4 is 60 wide, and with quantities column 4 is 80 and column 5 is 60.
    const int widths[] = {200, 110, 80, 130, 80, 60};
    for (int c = 0; c < m_grid->columnCount(); ++c)
        m_grid->setColumnWidth(c, c == copiesColumn() ? 60 : widths[std::min(c, 4)]);
    if (m_items.size() > 0) m_grid->setCurrentCell(0, copiesColumn());
    m_filling = false;
}

// Runs over m_quantities, so it only touches grids filled by setReceipt; Labels::copiesOf turns
// each received quantity into a count for the chosen mode.
void frmLabel::setCopies(Labels::PerReceipt per)
{
    m_filling = true;
    for (int r = 0; r < m_quantities.size(); ++r)
        m_grid->item(r, copiesColumn())->setText(QString::number(Labels::copiesOf(m_quantities[r], per)));
    m_filling = false;
}

// On a database error the message is shown and the fields keep what they showed before.
bool frmLabel::loadLayout()
{
    try {
        m_stored = Labels::loadLayout(DM());
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        return false;
    }
    showLayout(m_stored);
    return true;
}

// setText and setChecked emit no textEdited or clicked, so showing a layout never marks the screen
// as typed.
void frmLabel::showLayout(const LabelLayout &l)
{
    m_rows->setText(QString::number(l.rows));
    m_columns->setText(QString::number(l.columns));
    m_top->setText(cm(l.top));
    m_bottom->setText(cm(l.bottom));
    m_left->setText(cm(l.left));
    m_right->setText(cm(l.right));
    m_gapX->setText(cm(l.gapX));
    m_gapY->setText(cm(l.gapY));
    m_printer->setChecked(l.onePerPage);
    m_width->setText(cm(l.width));
    m_height->setText(cm(l.height));
    followPrinterChoice();
}

// A label printer uses only width and height; sheet printing uses rows, columns, margins and gaps.
// Only the fields of the current mode stay enabled.
void frmLabel::followPrinterChoice()
{
    const bool printer = m_printer->isChecked();
    for (QLineEdit *e : {m_rows, m_columns, m_top, m_bottom, m_left, m_right, m_gapX, m_gapY}) e->setEnabled(!printer);
    m_width->setEnabled(printer);
    m_height->setEnabled(printer);
}

// This runs on every show, so reopening the dialog returns focus to the first copies cell.
void frmLabel::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The first input: the number of labels of the first product.
    if (m_grid->rowCount() > 0) {
        m_grid->setCurrentCell(0, copiesColumn());
        m_grid->setFocus();
    }
}

// Reading stops at the first copies cell that does not read as a count. The message names its row
// (r + 1) and the column caption, and the cell gets focus.
bool frmLabel::readItems(QVector<LabelCopies> *items)
{
    items->clear();
    for (int r = 0; r < m_items.size(); ++r) {
        const NumInput::Reading read = NumInput::read(m_grid->item(r, copiesColumn())->text(), NumInput::Count);
        if (!read.ok()) {
            Msg::info(this, read.message(NumInput::cellLabel(r + 1, QString::fromUtf8(CopiesCaption))));
            m_grid->setCurrentCell(r, copiesColumn());
            m_grid->setFocus();
            return false;
        }
        *items << LabelCopies{m_items[r], read.whole};
    }
    // Zero labels in total, or more than Labels::MaxLabels, is refused even when every cell reads
    // correctly.
    const qint64 count = Labels::labelCount(*items);
    if (count == 0) {
        Msg::info(this, QStringLiteral("张数 都为零，没有要打印的标签！"));
        m_grid->setFocus();
        return false;
    }
    if (count > Labels::MaxLabels) {
        Msg::info(this, QStringLiteral("一次最多打印 %1 张标签（现有 %2 张），请减少 张数！").arg(Labels::MaxLabels).arg(count));
        m_grid->setFocus();
        return false;
    }
    return true;
}

bool frmLabel::readLayout(LabelLayout *layout)
{
    *layout = m_stored;
    const bool printer = m_printer->isChecked();
    bool ok = true;
    // The fields in use are read strictly, naming the field; those of the
    // other way of printing are kept as typed when they read, else as stored.
    auto refuse = [this, &ok](QLineEdit *e, const QString &text) {
        Msg::info(this, text);
        e->setFocus();
        e->selectAll();
        ok = false;
    };
    auto whole = [&](QLineEdit *e, const char *caption, int *out, bool used) {
        // After the first refusal the later fields are skipped, so only one message appears and
        // focus stays on the first bad field.
        if (!ok) return;
        const NumInput::Reading r = NumInput::read(e->text(), NumInput::Count);
        if (r.ok()) *out = r.whole;
        else if (used) refuse(e, r.message(QString::fromUtf8(caption)));
    };
    auto length = [&](QLineEdit *e, const char *caption, Money *out, bool used, bool emptyIsZero) {
        if (!ok) return;
        const NumInput::Reading r = NumInput::read(e->text(), NumInput::Amount, emptyIsZero);
        if (r.ok()) *out = r.value;
        else if (used) refuse(e, r.message(QString::fromUtf8(caption)));
    };
    layout->onePerPage = printer;
    whole(m_rows, "行数", &layout->rows, !printer);
    whole(m_columns, "列数", &layout->columns, !printer);
    // Empty margins and gaps read as zero; label width and height get false here, so an empty
    // width or height does not read.
    length(m_top, "上边距", &layout->top, !printer, true);
    length(m_bottom, "下边距", &layout->bottom, !printer, true);
    length(m_left, "左边距", &layout->left, !printer, true);
    length(m_right, "右边距", &layout->right, !printer, true);
    length(m_gapX, "水平间距", &layout->gapX, !printer, true);
    length(m_gapY, "垂直间距", &layout->gapY, !printer, true);
    length(m_width, "标签宽度", &layout->width, printer, false);
    length(m_height, "标签高度", &layout->height, printer, false);
    if (!ok) return false;
    // Only after every field reads is the layout checked as a whole. The problem's field decides
    // which widget gets focus along with its message.
    const LabelLayout::Problem problem = layout->check();
    switch (problem.field) {
    case LabelLayout::Problem::None: return true;
    case LabelLayout::Problem::Rows: refuse(m_rows, problem.message); break;
    case LabelLayout::Problem::Columns: refuse(m_columns, problem.message); break;
    case LabelLayout::Problem::Width: refuse(m_width, problem.message); break;
    case LabelLayout::Problem::Height: refuse(m_height, problem.message); break;
    }
    return false;
}

bool frmLabel::run(const Print::Target &target)
{
    QVector<LabelCopies> items;
    LabelLayout layout;
    // Copies are read before layout, so a copies error is reported first and the layout is not
    // read at all.
    if (!readItems(&items) || !readLayout(&layout)) return false;
    // Products whose codes cannot become barcodes are only listed; their labels still print
    // without a barcode.
    const QStringList refused = Labels::withoutBarcode(items);
    if (!refused.isEmpty())
        Msg::info(this, QStringLiteral("以下商品的编码无法印成条码，它们的标签上没有条码：\n") + refused.join(QLatin1Char('\n')));
    QString path = target.path();
    // A PDF target arrives with an empty path; cancelling the file dialog stops here, before any
    // layout is stored.
    if (target.kind() == Print::Target::PdfFile) {
        path = Msg::saveFile(this, QStringLiteral("导出PDF"), QString(), QStringLiteral("PDF 文件 (*.pdf)"));
        if (path.isEmpty()) return false;
        if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) path += QStringLiteral(".pdf");
    }
    // The layout printed with becomes the shop's; a layout that cannot be
    // stored still prints.
    if (layout != m_stored) {
        try {
            Labels::saveLayout(DM(), layout);
            m_stored = layout;
        } catch (const DbError &e) {
            Msg::error(this, e.text());
        }
    }
    const Print::Pages pages = Labels::pages(items, layout);
    bool done = false;
    // The target is rebuilt from its kind with this dialog as parent; for a PDF it carries the
    // path chosen above.
    switch (target.kind()) {
    case Print::Target::Preview: done = Print::output(pages, Print::Target::preview(this)); break;
    case Print::Target::Printer: done = Print::output(pages, Print::Target::printer(this)); break;
    case Print::Target::PdfFile: done = Print::output(pages, Print::Target::pdfFile(path, this)); break;
    }
    // Only successful output clears m_typed; a refusal or a failed output leaves the close
    // confirmation in place.
    if (done) m_typed = false;
    return done;
}

// The result of run is not used; any problem has already been shown to the user.
void frmLabel::previewClick() { run(Print::Target::preview(this)); }

void frmLabel::pdfClick() { run(Print::Target::pdfFile(QString(), this)); }

void frmLabel::printClick() { run(Print::Target::printer(this)); }

// Esc and 退出 both arrive here. After a successful output m_typed is false, so closing does not
// ask.
void frmLabel::reject()
{
    if (m_typed && !Msg::ask(this, QStringLiteral("放弃对商品标签的修改吗？"), QString(), true)) return;
    QDialog::reject();
}
