/*
 * Backs the picker windows with a read-only table model and the dialog around it. TextModel keeps
 * each row as one string list and can read further rows through a `More` callback: the view calls
 * canFetchMore and fetchMore as it scrolls, and each page is as long as the rows already held, so
 * pages double in size. A database fault during a fetch stops further reading, and the message is
 * shown later. PickerDialog puts a grid over that model and filters the grid's keys through
 * PickerList::key, so Enter and double-click call the subclass's myLoad and Esc rejects.
 */
#include "pickerlist.h"
#include "pickercaller.h"

#include "data/dberror.h"
#include "ui/msg.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace PickerList {

void TextModel::setRows(const QStringList &captions, QVector<QStringList> rows, More more)
{
    // The reset tells attached views to drop their rows, selection and column count together, so a
    // new column layout and a new row set never mix.
    beginResetModel();
    m_captions = captions;
    m_more = std::move(more);
    m_rows = std::move(rows);
    endResetModel();
}

bool TextModel::canFetchMore(const QModelIndex &parent) const
{
    // Only the flat top level can grow, and only while a reader is held; fetchMore clears the
    // reader once the list is known to be complete.
    return !parent.isValid() && m_more;
}

void TextModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent)) return;
    // Page length is the larger of Page and the rows held, so the list doubles each time: 100 held
    // gives offset 100, limit 100; 200 held gives offset 200, limit 200; 400 held gives offset
    // 400, limit 400. Reading to the end thus takes about log2(total/100) statements.
    const int limit = std::max(int(Page), int(m_rows.size()));
    QVector<QStringList> rows;
    try {
        rows = m_more(int(m_rows.size()), limit);
    } catch (const DbError &e) {
        // Asked for while the view lays itself out: the list stays as it is,
        // and the fault is told once the view is done.
        m_more = More();
        const QString text = e.text();
        // The zero-delay timer shows the message after the current layout pass, so no modal box
        // opens in the middle of the view's own calls; the text is copied into the lambda because
        // `e` is gone by then.
        QTimer::singleShot(0, this, [text] { Msg::error(nullptr, text); });
        return;
    }
    // A page shorter than asked for is the last.
    if (rows.size() < limit) m_more = More();
    if (rows.isEmpty()) return;
    beginInsertRows(QModelIndex(), int(m_rows.size()), int(m_rows.size() + rows.size() - 1));
    m_rows += rows;
    endInsertRows();
}

void TextModel::fetchAll()
{
    while (canFetchMore(QModelIndex())) fetchMore(QModelIndex());
}

int TextModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TextModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_captions.size());
}

QVariant TextModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return QVariant();
    const QStringList &r = m_rows[index.row()];
    // A row shorter than the captions shows empty cells instead of reading past its list.
    return index.column() < r.size() ? r[index.column()] : QString();
}

QVariant TextModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_captions.size())
        return m_captions[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

QTableView *create(QWidget *parent, QAbstractItemModel *model)
{
    auto *v = new QTableView(parent);
    // The object name keeps the grid findable by name on every picker.
    v->setObjectName(QStringLiteral("DBGrid1"));
    v->setModel(model);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->verticalHeader()->hide();
    // With Tab navigation off, Tab leaves the list for the next widget instead of moving between
    // cells.
    v->setTabKeyNavigation(false);
    return v;
}

void setWidths(QTableView *view, const QList<int> &widths)
{
    for (int c = 0; c < widths.size(); ++c) {
        // A negative width leaves the column as it is; columns beyond the list are untouched, and
        // this function never unhides a column.
        if (widths[c] == 0) view->setColumnHidden(c, true);
        else if (widths[c] > 0) view->setColumnWidth(c, widths[c]);
    }
}

Key key(QEvent *e)
{
    // Events other than key presses, such as clicks and focus changes, always pass.
    if (e->type() != QEvent::KeyPress) return Pass;
    const auto *k = static_cast<QKeyEvent *>(e);
    switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return Take;
    case Qt::Key_Escape:
        return Leave;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return Pass;
    default:
        // Typed characters would start a keyboard search in the list;
        // shortcuts (Ctrl+C copies the current cell) pass.
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return Pass;
        // Keys without text, such as Shift or F-keys, pass; any printable character is dropped.
        return k->text().isEmpty() ? Pass : Drop;
    }
}

} // namespace PickerList

PickerDialog::PickerDialog(const QString &name, const QString &title, QWidget *parent) : QDialog(parent)
{
    setObjectName(name);
    setWindowTitle(title);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(740, 250);

    // Label1 stays hidden and only holds the caller's code as text for callerCode().
    m_code = new QLabel(this);
    m_code->setObjectName(QStringLiteral("Label1"));
    m_code->hide();
    m_model = new PickerList::TextModel(this);
    m_grid = PickerList::create(this, m_model);
    // Every key press on the grid goes first to eventFilter, which decides by PickerList::key.
    m_grid->installEventFilter(this);
    connect(m_grid, &QTableView::doubleClicked, this, &PickerDialog::myLoad);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
}

void PickerDialog::setCaller(PickerCaller *caller)
{
    m_caller = caller;
    // With no caller the code is empty.
    m_code->setText(caller ? caller->callerCode() : QString());
}

QString PickerDialog::callerCode() const { return m_code->text(); }

void PickerDialog::fill(const QStringList &captions, QVector<QStringList> rows, const QList<int> &widths,
                        PickerList::TextModel::More more)
{
    // Column widths come after the reset so they apply to the new columns; the first row is made
    // current so Enter at once takes the top match.
    m_model->setRows(captions, std::move(rows), std::move(more));
    if (m_model->rowCount() > 0) m_grid->setCurrentIndex(m_model->index(0, 0));
    PickerList::setWidths(m_grid, widths);
}

int PickerDialog::currentRow() const
{
    const QModelIndex i = m_grid->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void PickerDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Focus on the grid sends typed keys through the filter and not to the window.
    m_grid->setFocus();
}

bool PickerDialog::eventFilter(QObject *obj, QEvent *e)
{
    if (obj == m_grid) {
        // Ctrl+End goes to the last row of the whole list, not of the pages read so far.
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_End
            && (static_cast<QKeyEvent *>(e)->modifiers() & Qt::ControlModifier)) m_model->fetchAll();
        switch (PickerList::key(e)) {
        // Take, Leave and Drop are consumed here so the grid never sees them; Pass goes on to the
        // grid's normal handling.
        case PickerList::Take: myLoad(); return true;
        case PickerList::Leave: reject(); return true;
        case PickerList::Drop: return true;
        case PickerList::Pass: break;
        }
    }
    return QDialog::eventFilter(obj, e);
}
