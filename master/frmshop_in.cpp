/*
 * The product entry dialog: a ProductFields group above a button row with three check boxes, plus
 * a hidden label holding the product's ID, where "0" means a new product. startNew proposes the
 * next code and the shop's default limits. setProductID loads an existing product, drops the
 * proposed code and hides the continuous-entry boxes. BitBtn1Click saves through
 * ProductFields::save, then either clears the fields for the next product or closes the dialog,
 * emitting saved only after a change to an existing product.
 */
#include "frmshop_in.h"

#include "data/dberror.h"
#include "data/dm.h"
#include "productfields.h"
#include "ui/dialogbuttons.h"
#include "ui/msg.h"

#include <QCheckBox>
#include <QDynamicPropertyChangeEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

frmShop_In::frmShop_In(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmShop_In"));
    setWindowTitle(QStringLiteral("商品录入"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    m_fields = new ProductFields(this);
    // The ID is kept as this hidden label's text; productID parses it with toInt, so "0" and any
    // text that is not a number both read as a new product.
    m_id = new QLabel(QStringLiteral("0"), this);
    m_id->setObjectName(QStringLiteral("Lab_ID"));
    m_id->hide();

    m_continue = new QCheckBox(QStringLiteral("连续新增"), this);
    m_continue->setObjectName(QStringLiteral("CheckBox1"));
    // Checked from the start, so a new entry stays open after each save; setProductID unchecks and
    // hides it, so a change closes on save.
    m_continue->setChecked(true);
    m_sameStand = new QCheckBox(QStringLiteral("同样规格"), this);
    m_sameStand->setObjectName(QStringLiteral("CheckBox2"));
    m_sameUnit = new QCheckBox(QStringLiteral("同样单位"), this);
    m_sameUnit->setObjectName(QStringLiteral("CheckBox3"));
    m_sameUnit->setChecked(true);

    auto *bottom = DialogButtons::row(this, &frmShop_In::BitBtn1Click, DialogButtons::EnterActs,
                                      {m_continue, m_sameStand, m_sameUnit});
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_fields);
    layout->addLayout(bottom);
    layout->setSizeConstraint(QLayout::SetFixedSize); // grows and shrinks with the limit row

    startNew();
}

void frmShop_In::startNew()
{
    m_id->setText(QStringLiteral("0"));
    m_fields->startNew();
    m_fields->name()->setFocus();
}

// Resets only a dialog that last showed a product (ID not 0); one already on a new entry keeps its
// input. The event always goes on to QDialog.
bool frmShop_In::event(QEvent *e)
{
    // The main menu marks a screen opened for a new product with "newEntry".
    if (e->type() == QEvent::DynamicPropertyChange
        && static_cast<QDynamicPropertyChangeEvent *>(e)->propertyName() == "newEntry"
        && property("newEntry").toBool() && productID() != 0) {
        m_continue->setChecked(true);
        m_continue->show();
        m_sameStand->show();
        // An empty input clears every field, and the category through setCategory's empty case,
        // before startNew refills the code and the limits.
        m_fields->setInput(ProductInput{});
        startNew();
    }
    return QDialog::event(e);
}

int frmShop_In::productID() const { return m_id->text().toInt(); }

void frmShop_In::setProductID(int id)
{
    m_id->setText(QString::number(id));
    // Dropped before the read, so the stored code is never taken for a proposed one and a save
    // still checks it against other products.
    m_fields->dropProposal();
    try {
        const ProductRecord p = readProduct(DM(), id);
        // Passing the product's own category keeps it selectable even when that category is
        // disabled now.
        m_fields->fillCategories(p.input.type);
        m_fields->setInput(p.input);
    } catch (const DbError &e) {
        Msg::error(this, e.text());
    }
    m_continue->setChecked(false);
    m_continue->hide();
    m_sameStand->setChecked(false);
    m_sameStand->hide();
}

void frmShop_In::BitBtn1Click()
{
    const int id = productID();
    if (!m_fields->save(this, id)) return;

    // The ID label is not updated after a save, so each save under continuous entry inserts
    // another new product.
    if (m_continue->isChecked()) {
        // Ready for the next product of the same kind: the category and the
        // limits stay, and so do the unit and the size (规格) when asked.
        m_fields->name()->clear();
        m_fields->barCode()->clear();   // a barcode names one product
        m_fields->purchase()->clear();
        m_fields->remark()->clear();
        m_fields->sales()->clear();
        if (!m_sameUnit->isChecked()) m_fields->unit()->clear();
        if (!m_sameStand->isChecked()) m_fields->stand()->clear();
        // A fresh number for the next product; the limits, category and any kept unit or size stay
        // as they were.
        m_fields->proposeCode();
        m_fields->name()->setFocus();
        return;
    }
    // frmShop_M connects saved to its refresh, so only a change to an existing product refreshes
    // the list from here.
    if (id == 0) {
        Msg::info(this, Msg::savedText(QStringLiteral("商品信息")));
    } else {
        emit saved();
    }
    accept();
}
