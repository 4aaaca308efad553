/*
 * Shows one product's price history with one partner in a grid that reads pages on demand. Each
 * show re-reads the first page using the opener's myType, myUID and mySID, and gives the model a
 * loader for older pages. Ctrl+End has every page read before the grid moves.
 */
#include "frmlsdj.h"

#include "data/dberror.h"
#include "data/dm.h"
#include "data/money.h"
#include "pickerlist.h"
#include "pricehistory.h"
#include "ui/msg.h"

#include <QKeyEvent>
#include <QTableView>
#include <QVBoxLayout>

frmLSDJ::frmLSDJ(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLSDJ"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(810, 300);
    m_model = new PickerList::TextModel(this);
    m_grid = PickerList::create(this, m_model);
    // The filter sees the grid's keys before the grid handles them.
    m_grid->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
}

bool frmLSDJ::eventFilter(QObject *obj, QEvent *e)
{
    // Ctrl+End goes to the oldest line, not to the last of the pages read so far.
    if (obj == m_grid && e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_End
            && (static_cast<QKeyEvent *>(e)->modifiers() & Qt::ControlModifier))
        m_model->fetchAll();
    // The key is not consumed, so the grid still moves to its last row, which is now the oldest
    // line.
    return QDialog::eventFilter(obj, e);
}

void frmLSDJ::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    FormShow();
}

namespace {
QVector<QStringList> texts(const QVector<QVariantList> &rows)
{
    QVector<QStringList> out;
    for (const QVariantList &r : rows) {
        QStringList values;
        // Columns from index 6 on are money: in a nine-value row, values 0 to 5 stay plain text
        // and values 6 to 8 go through Money.
        for (int c = 0; c < r.size(); ++c) values << (c >= 6 ? Money::fromVariant(r[c]).toString() : r[c].toString());
        out.append(values);
    }
    return out;
}
} // namespace

void frmLSDJ::FormShow()
{
    // The newest page at once; older lines are read as the list is scrolled.
    const QString type = myType;
    // toInt gives 0 for text that is not a number.
    const int uid = myUID.toInt(), sid = mySID.toInt();
    QVector<QStringList> rows;
    try {
        rows = texts(priceHistory(DM(), type, uid, sid, 0, PickerList::TextModel::Page));
    } catch (const DbError &e) {
        // On failure the grid is still set up with its captions and loader, just without rows.
        Msg::error(this, e.text());
    }
    // The loader captures copies rather than this, so later pages use the values read at show
    // time.
    m_model->setRows(priceHistoryCaptions(myType), std::move(rows), [type, uid, sid](int offset, int limit) {
        return texts(priceHistory(DM(), type, uid, sid, offset, limit));
    });
    PickerList::setWidths(m_grid, {-1, -1, 80, 160, 80, 60, 60, 60, 80});
}
