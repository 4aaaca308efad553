/*
 * A group box of product entry widgets in a grid, with keystroke filters on the number and barcode
 * fields and an event filter that turns Enter in the barcode field into a move to the next field.
 * It remembers the code it proposed (m_proposed): proposeCode sets it, dropProposal clears it and
 * input() passes it on, so saveProduct can tell a proposed code from a typed one. save hands the
 * input to saveProduct and turns its result into a message and the focus on the field to correct.
 * The category list is filled from the enabled categories and can take one extra entry so a
 * disabled category is kept.
 */
#include "productfields.h"

#include "data/dberror.h"
#include "data/dm.h"
#include "data/globals.h"
#include "barcodes.h"
#include "fieldwidgets.h"
#include "ui/keyfilter.h"
#include "ui/msg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

ProductFields::ProductFields(QWidget *parent) : QGroupBox(QStringLiteral("商品信息"), parent)
{
    setObjectName(QStringLiteral("GroupBox1"));
    m_code = namedEdit(this, "Edit3", 16);
    m_barCode = namedEdit(this, "EditBarCode", Barcode::MaxLength);
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("DBLookupComboBox1"));
    m_name = namedEdit(this, "Edit1", 50);
    m_stand = namedEdit(this, "Edit7", 20);
    m_unit = namedEdit(this, "Edit2", 10);
    m_jh = namedEdit(this, "Edit4", 0);
    m_xs = namedEdit(this, "Edit6", 0);
    m_remark = namedEdit(this, "Edit5", 100);
    m_kcMin = namedEdit(this, "Edit8", 0);
    m_kcMax = namedEdit(this, "Edit9", 0);
    // Keystroke filters only; saveProduct reads each text by its rule again, since pasted text
    // passes them.
    for (QLineEdit *e : {m_jh, m_xs, m_kcMin, m_kcMax}) KeyFilter::install(e, KeyFilter::Number);
    KeyFilter::install(m_barCode, KeyFilter::Ascii);
    // The group watches the barcode field itself, so eventFilter sees its key presses before the
    // field does.
    m_barCode->installEventFilter(this);

    m_kcMinLabel = new QLabel(QStringLiteral("最低库存："), this);
    m_kcMinLabel->setObjectName(QStringLiteral("Label9"));
    m_kcMaxLabel = new QLabel(QStringLiteral("最高库存："), this);
    m_kcMaxLabel->setObjectName(QStringLiteral("Label10"));

    auto *g = new QGridLayout(this);
    // A label goes in column 2c and its widget in 2c+1, e.g. row(1, 1, …) puts the name's label in
    // column 2 and its field in column 3; the remark spans columns 1 to 3.
    auto row = [&](int r, int c, const QString &label, QWidget *w) {
        g->addWidget(new QLabel(label, this), r, c * 2);
        g->addWidget(w, r, c * 2 + 1);
    };
    row(0, 0, QStringLiteral("商品编码："), m_code);
    row(0, 1, QStringLiteral("商品条码："), m_barCode);
    row(1, 0, QStringLiteral("商品分类："), m_type);
    row(1, 1, QStringLiteral("商品名称："), m_name);
    row(2, 0, QStringLiteral("规        格："), m_stand);
    row(2, 1, QStringLiteral("单        位："), m_unit);
    row(3, 0, QStringLiteral("采购单价："), m_jh);
    row(3, 1, QStringLiteral("销售单价："), m_xs);
    g->addWidget(new QLabel(QStringLiteral("备       注："), this), 4, 0);
    g->addWidget(m_remark, 4, 1, 1, 3);
    g->addWidget(m_kcMinLabel, 5, 0);
    g->addWidget(m_kcMin, 5, 1);
    g->addWidget(m_kcMaxLabel, 5, 2);
    g->addWidget(m_kcMax, 5, 3);

    // The limits are written whatever their visibility; they are only shown
    // while the stock warning is on.
    setLimitsVisible(G.ShopTX == QLatin1String("True"));

    // No keep and an empty current text at construction, so no category is selected yet.
    fillCategories();
}

bool ProductFields::eventFilter(QObject *watched, QEvent *e)
{
    // The scanner's Enter after a barcode moves on, as Tab does: the dialog's
    // default button never sees it, so one scan never saves.
    if (watched == m_barCode && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            // Consuming the key keeps it from the field and from the dialog's default button.
            return true;
        }
    }
    return QGroupBox::eventFilter(watched, e);
}

// isHidden reflects the explicit hide, so this answers correctly even before the group is shown,
// while isVisible would still be false then.
bool ProductFields::limitsShown() const { return !m_kcMin->isHidden(); }

void ProductFields::setLimitsVisible(bool on)
{
    for (QWidget *w : {static_cast<QWidget *>(m_kcMinLabel), static_cast<QWidget *>(m_kcMaxLabel),
                       static_cast<QWidget *>(m_kcMin), static_cast<QWidget *>(m_kcMax)})
        w->setVisible(on);
}

void ProductFields::fillCategories(const QString &keep)
{
    // Read before clear() empties the list; with no keep, the choice shown now survives the
    // refill.
    const QString current = keep.isEmpty() ? m_type->currentText() : keep;
    m_type->clear();
    try {
        addNames(m_type, DM().DBComSType());
    } catch (const DbError &e) {
        // On a read error the list stays empty, yet setCategory below still adds the kept name as
        // its only entry.
        Msg::error(this, e.text());
    }
    setCategory(current);
}

void ProductFields::setCategory(const QString &name)
{
    // An empty name leaves no choice, and input() then gives an empty category.
    if (name.isEmpty()) {
        m_type->setCurrentIndex(-1);
        return;
    }
    int i = m_type->findText(name, Qt::MatchExactly);
    if (i < 0) {
        // A product of a category that was disabled since keeps its category
        // when it is changed, instead of losing it to an empty list choice.
        m_type->addItem(name);
        i = m_type->count() - 1;
    }
    m_type->setCurrentIndex(i);
}

ProductInput ProductFields::input() const
{
    // With no choice (index -1) the category is empty whatever text the combo holds; the proposed
    // code travels with the input.
    ProductInput in{m_code->text(),  m_type->currentIndex() < 0 ? QString() : m_type->currentText(),
                    m_name->text(),  m_stand->text(),
                    m_unit->text(),  m_jh->text(),
                    m_xs->text(),    m_remark->text(),
                    m_kcMin->text(), m_kcMax->text(),
                    m_proposed};
    in.barCode = m_barCode->text();
    return in;
}

void ProductFields::setInput(const ProductInput &in)
{
    m_code->setText(in.num);
    m_barCode->setText(in.barCode);
    setCategory(in.type);
    m_name->setText(in.name);
    m_stand->setText(in.stand);
    m_unit->setText(in.unit);
    m_jh->setText(in.jh);
    m_xs->setText(in.xs);
    m_remark->setText(in.remark);
    m_kcMin->setText(in.kcMin);
    m_kcMax->setText(in.kcMax);
}

void ProductFields::proposeCode()
{
    // Cleared first, so a failed read leaves no old proposal and an empty code field, which
    // saveProduct refuses.
    m_proposed.clear();
    try {
        m_proposed = DM().NewSPNum();
    } catch (const DbError &e) {
        Msg::error(this, e.text());
    }
    m_code->setText(m_proposed);
}

void ProductFields::startNew()
{
    proposeCode();
    // The limits are filled from the shop's defaults even while the limit row is hidden.
    m_kcMin->setText(G.ShopKCMin);
    m_kcMax->setText(G.ShopKCMax);
}

bool ProductFields::save(QWidget *dialog, int id, int *savedId)
{
    ProductSaveResult r;
    try {
        r = saveProduct(DM(), id, input());
    } catch (const DbError &e) {
        Msg::error(dialog, e.text());
        return false;
    }
    switch (r.status) {
    case ProductSaveResult::Invalid:
    case ProductSaveResult::NotNumber:
    case ProductSaveResult::Duplicate:
    case ProductSaveResult::CodeTaken:
    case ProductSaveResult::BarCodeTaken:
        Msg::info(dialog, r.message);
        break;
    case ProductSaveResult::Saved:
        if (savedId) *savedId = r.id;
        // A typed code is saved as typed, so the codes differ only when saveLocked replaced a
        // proposed one.
        if (r.num != m_code->text()) {
            // Another seat saved a product under the proposed code meanwhile.
            Msg::info(dialog, QStringLiteral("商品编码 %1 已被其他商品使用，本商品已保存为商品编码 %2。")
                                  .arg(m_code->text(), r.num));
            m_code->setText(r.num);
        }
        return true;
    }
    // Duplicate carries ProductField::None, so the focus stays where it was.
    focusField(r.field);
    return false;
}

void ProductFields::focusField(ProductField f)
{
    switch (f) {
    case ProductField::Num: m_code->setFocus(); break;
    case ProductField::BarCode: m_barCode->setFocus(); break;
    case ProductField::Name: m_name->setFocus(); break;
    case ProductField::Unit: m_unit->setFocus(); break;
    case ProductField::JH: m_jh->setFocus(); break;
    case ProductField::XS: m_xs->setFocus(); break;
    case ProductField::KCMin: m_kcMin->setFocus(); break;
    case ProductField::KCMax: m_kcMax->setFocus(); break;
    case ProductField::None: break;
    }
}
