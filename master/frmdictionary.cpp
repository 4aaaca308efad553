/*
 * A dialog that lists one dictionary table, chosen by a DictionaryKind, in a read-only grid. It
 * lets the user add names, switch rows on or off, and delete rows no longer in use; for kinds with
 * a discount it also opens the stock-warning and discount dialogs. Ref() reloads the grid and
 * clears the entry fields, and each action that changes the table calls it afterwards. Every
 * action works on the grid's current row and reads that row's ID from a hidden column.
 */
#include "frmdictionary.h"

#include "data/dberror.h"
#include "ui/popupmenu.h"
#include "data/dm.h"
#include "data/globals.h"
#include "data/words.h"
#include "frmszk.h"
#include "ui/dialogbuttons.h"
#include "ui/keyfilter.h"
#include "ui/msg.h"
#include "stock/stockdialogs.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

DictionaryScreen::DictionaryScreen(const DictionaryKind &kind, QWidget *parent) : QDialog(parent), m_kind(kind)
{
    setObjectName(kind.screen);
    setWindowTitle(kind.title);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    resize(kind.discount ? 560 : 520, 420);

    m_model = new QStandardItemModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // Tab goes on to the next field instead of walking the cells.
    m_grid->setTabKeyNavigation(false);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenu1"));
    // Each menu entry is named after the slot it triggers, so Q1 fires Q1Click, and it is
    // connected to that member of this screen.
    auto item = [this](const char *name, const QString &text, void (DictionaryScreen::*slot)()) {
        QAction *a = m_menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    item("Q1", QStringLiteral("启用 &Q"), &DictionaryScreen::Q1Click);
    item("T1", QStringLiteral("停用 &T"), &DictionaryScreen::T1Click);
    m_menu->addSeparator();
    // Only discount kinds get the stock-warning and discount entries, placed between separators,
    // so Z1Click and N3Click run only for those kinds.
    if (kind.discount) {
        item("N3", QStringLiteral("库存警戒设置 &K"), &DictionaryScreen::N3Click);
        item("Z1", QStringLiteral("修改销售折扣 &Z"), &DictionaryScreen::Z1Click);
        m_menu->addSeparator();
    }
    item("D1", QStringLiteral("删除 &D"), &DictionaryScreen::D1Click);
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { openPopupLit(m_menu, m_grid->viewport()->mapToGlobal(p)); });

    auto *group = new QGroupBox(kind.group, this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto *form = new QFormLayout(group);
    m_name = new QLineEdit(group);
    m_name->setObjectName(QStringLiteral("Edit1"));
    m_name->setMaxLength(20);
    form->addRow(kind.nameLabel, m_name);
    if (kind.discount) {
        // The discount starts at 100 and takes at most three digits; BitBtn1Click puts the same
        // 100 back.
        m_discount = new QLineEdit(QStringLiteral("100"), group);
        m_discount->setObjectName(QStringLiteral("Edit3"));
        m_discount->setMaxLength(3);
        KeyFilter::install(m_discount, KeyFilter::Digits); // Edit3KeyPress
        form->addRow(QStringLiteral("销售折扣："), m_discount);
    }
    m_remark = new QLineEdit(group);
    m_remark->setObjectName(QStringLiteral("Edit2"));
    m_remark->setMaxLength(50);
    form->addRow(QStringLiteral("备注："), m_remark);

    auto *add = new QPushButton(QStringLiteral("新增"), this);
    add->setObjectName(QStringLiteral("BitBtn1"));
    add->setAutoDefault(false);
    auto *save = new QPushButton(QStringLiteral("保存"), this);
    save->setObjectName(QStringLiteral("BitBtn2"));
    save->setAutoDefault(false);
    auto *quit = new QPushButton(QStringLiteral("退出"), this);
    quit->setObjectName(QStringLiteral("BitBtn3"));
    quit->setAutoDefault(false);
    for (QPushButton *b : {add, save, quit}) DialogButtons::pressOnEnter(b);
    connect(add, &QPushButton::clicked, this, &DictionaryScreen::BitBtn1Click);
    connect(save, &QPushButton::clicked, this, &DictionaryScreen::BitBtn2Click);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(add);
    buttons->addWidget(save);
    buttons->addWidget(quit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addWidget(group);
    layout->addLayout(buttons);

    Ref();
    // The screen opens ready to type a new name; Tab runs down the fields to
    // the buttons and round through the list.
    m_name->setFocus();
}

void DictionaryScreen::Ref()
{
    try {
        const auto rows = dictionaryRows(DM(), m_kind);
        // The rows are fetched before the model is cleared, so a DbError leaves the previous list
        // showing. clear() also drops the headers, which is why the labels are set again here.
        m_model->clear();
        m_model->setHorizontalHeaderLabels(dictionaryCaptions(m_kind));
        for (const QVariantList &r : rows) {
            QList<QStandardItem *> items;
            for (int c = 0; c < r.size(); ++c) items << new QStandardItem(r[c].toString());
            m_model->appendRow(items);
        }
        // The ID column is hidden and the widths are set after every load, because clear()
        // rebuilds the columns.
        m_grid->setColumnHidden(idColumn(), true);
        if (m_kind.discount) {
            m_grid->setColumnWidth(1, 60);
            m_grid->setColumnWidth(2, 220);
        } else {
            m_grid->setColumnWidth(1, 280);
        }
        // Making the first row current gives the menu actions a row to act on right after a
        // reload.
        if (m_model->rowCount() > 0) m_grid->setCurrentIndex(m_model->index(0, 0));
    } catch (const DbError &e) {
        Msg::error(this, e.text());
    }
    // The fields are cleared even when loading failed.
    m_name->clear();
    m_remark->clear();
}

// The ID column follows the shown columns: index 4 when the kind has a discount column, otherwise
// 3.
int DictionaryScreen::idColumn() const { return m_kind.discount ? 4 : 3; }

// Returns -1 only for an empty list. With rows but no valid current index it falls back to row 0,
// so 5 rows and no selection give 0.
int DictionaryScreen::selectedRow() const
{
    if (m_model->rowCount() == 0) return -1;
    const QModelIndex i = m_grid->currentIndex();
    return i.isValid() ? i.row() : 0;
}

// Gives the cell's text as a QVariant, which callers convert with toInt or toString; it is an
// invalid QVariant when the list is empty.
QVariant DictionaryScreen::selected(int column) const
{
    const int row = selectedRow();
    return row < 0 ? QVariant() : m_model->item(row, column)->text();
}

void DictionaryScreen::BitBtn1Click()
{
    m_name->clear();
    m_remark->clear();
    if (m_discount) m_discount->setText(QStringLiteral("100"));
    m_name->setFocus();
}

void DictionaryScreen::BitBtn2Click()
{
    try {
        // saveDictionaryRow does the checks and the insert. The discount text is passed only for
        // discount kinds and is empty otherwise.
        switch (saveDictionaryRow(DM(), m_kind, m_name->text(), m_remark->text(),
                                  m_discount ? m_discount->text() : QString())) {
        case DictionarySave::EmptyName:
            Msg::info(this, Msg::emptyText(m_kind.nameColumn));
            m_name->setFocus();
            return;
        case DictionarySave::EmptyDiscount:
            Msg::info(this, Msg::emptyText(QStringLiteral("销售折扣")));
            m_discount->setFocus();
            return;
        case DictionarySave::BadDiscount:
            Msg::info(this, discountRefusal(m_discount->text()));
            m_discount->setFocus();
            return;
        // A duplicate name leaves the focus where it is; the other refusals move it to the field
        // at fault.
        case DictionarySave::Duplicate:
            Msg::info(this, Msg::existsText(m_kind.nameColumn));
            return;
        case DictionarySave::Saved:
            break;
        }
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        return;
    }
    Msg::info(this, Msg::savedText(m_kind.savedObject));
    // After a save, Ref() clears the fields, so the focus goes back to an empty name field ready
    // for the next entry.
    Ref();
    m_name->setFocus();
}

void DictionaryScreen::Q1Click()
{
    try {
        // Sets the selected row's state to on by its ID. Ref() runs afterwards even when there was
        // no row or the update failed.
        if (selectedRow() >= 0) DM().myState(m_kind.table, QString::fromUtf8(Words::StateOn), selected(idColumn()).toInt());
    } catch (const DbError &e) {
        Msg::error(this, e.text());
    }
    Ref();
}

void DictionaryScreen::T1Click()
{
    try {
        // The same as Q1Click, but with Words::StateOff.
        if (selectedRow() >= 0) DM().myState(m_kind.table, QString::fromUtf8(Words::StateOff), selected(idColumn()).toInt());
    } catch (const DbError &e) {
        Msg::error(this, e.text());
    }
    Ref();
}

void DictionaryScreen::D1Click()
{
    if (selectedRow() < 0) return;
    // The name and ID are read before anything else. The name is used for the in-use check and the
    // ID for the delete.
    const QString name = selected(0).toString();
    const int id = selected(idColumn()).toInt();
    try {
        // dictionaryInUse returns a non-empty message while the name is still referenced; only an
        // unused row reaches the confirmation. A refusal, a cancel or an error skips the reload.
        const QString inUse = dictionaryInUse(DM(), m_kind, name);
        if (!inUse.isEmpty()) {
            Msg::info(this, inUse);
            return;
        }
        if (!Msg::confirmDelete(this)) return;
        deleteDictionaryRow(DM(), m_kind, id);
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        return;
    }
    Ref();
}

void DictionaryScreen::N3Click()
{
    if (selectedRow() < 0) return;
    // Stock warnings are refused unless the local setting G.ShopTX is exactly "True"; otherwise
    // the dialog opens for the category named in the selected row.
    if (G.ShopTX != QLatin1String("True")) {
        Msg::info(this, QStringLiteral("请在 文件 菜单 里 本地信息 里 启用 库存警戒！"));
        return;
    }
    frmKCJJ dlg(this);
    dlg.setCategory(selected(0).toString());
    dlg.exec();
}

void DictionaryScreen::Z1Click()
{
    if (selectedRow() < 0) return;
    frmSZK dlg(this);
    // Passes the selected name, its ID and the discount from column 1. toInt() gives 0 if that
    // text is not a number.
    dlg.setup(frmSZK::CategoryMode, selected(0).toString(), selected(idColumn()).toInt(), selected(1).toInt());
    // Reloading on saved lets the grid show the new discount.
    connect(&dlg, &frmSZK::saved, this, &DictionaryScreen::Ref);
    dlg.exec();
}

// Each screen passes its own class name to dictionaryKind and uses the kind it returns, so that
// name must be one dictionaryKind knows.
frmWare::frmWare(QWidget *parent) : DictionaryScreen(*dictionaryKind(QStringLiteral("frmWare")), parent) {}
frmAccount::frmAccount(QWidget *parent) : DictionaryScreen(*dictionaryKind(QStringLiteral("frmAccount")), parent) {}
frmStaff::frmStaff(QWidget *parent) : DictionaryScreen(*dictionaryKind(QStringLiteral("frmStaff")), parent) {}
frmSType::frmSType(QWidget *parent) : DictionaryScreen(*dictionaryKind(QStringLiteral("frmSType")), parent) {}
