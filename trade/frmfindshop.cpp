/*
 * Lists a product search result and writes the chosen products into the calling grid. m_list holds
 * the products in the model's row order, with each later page appended as its rows are handed
 * over, so a row number indexes m_list directly. myLoad writes the current product and A1Click
 * writes every product read so far. A DbError shows its text and keeps the dialog open.
 */
#include "frmfindshop.h"

#include "data/dberror.h"
#include "ui/popupmenu.h"
#include "data/dm.h"
#include "ui/msg.h"

#include <QMenu>
#include <QTableView>

frmFindShop::frmFindShop(QWidget *parent)
    : PickerDialog(QStringLiteral("frmFindShop"), QStringLiteral("商品查找 上下键选择 回车键确认"), parent)
{
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenu1"));
    QAction *all = m_menu->addAction(QStringLiteral("全选 &A"));
    all->setObjectName(QStringLiteral("A1"));
    connect(all, &QAction::triggered, this, &frmFindShop::A1Click);
    list()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { openPopupLit(m_menu, list()->viewport()->mapToGlobal(p)); });
}

namespace {
QStringList rowOf(const ProductHit &p)
{
    // The order matches the captions in setList; ID and theZK come last and get width 0.
    return {p.num, p.type, p.name, p.stand, p.unit, p.price.toString(), p.remark, QString::number(p.id), QString::number(p.zk)};
}
} // namespace

void frmFindShop::setList(const QVector<ProductHit> &list, More more)
{
    m_list = list;
    // This is null for a code with no rule, and the price column then takes the purchase caption.
    const CallerRule *rule = callerRule(callerCode());
    QVector<QStringList> rows;
    rows.reserve(list.size());
    for (const ProductHit &p : list) rows.append(rowOf(p));
    PickerList::TextModel::More pages;
    if (more) {
        pages = [this, more](int offset, int limit) {
            const QVector<ProductHit> page = more(offset, limit);
            // The page is appended before its rows are returned, so m_list stays aligned with the
            // model's rows.
            m_list += page;
            QVector<QStringList> out;
            for (const ProductHit &p : page) out.append(rowOf(p));
            return out;
        };
    }
    fill({QStringLiteral("商品编码"), QStringLiteral("商品分类"), QStringLiteral("商品名称"), QStringLiteral("规格"),
          QStringLiteral("单位"), rule ? rule->priceCaption() : QStringLiteral("采购单价"), QStringLiteral("备注"),
          QStringLiteral("ID"), QStringLiteral("theZK")},
         std::move(rows), {-1, 80, 200, 80, 60, 80, 80, 0, 0}, std::move(pages));
}

void frmFindShop::myLoad()
{
    const int row = currentRow();
    if (row < 0 || row >= m_list.size()) return;
    try {
        // Without a caller nothing is written, yet the dialog is still accepted.
        if (caller()) putProduct(DM(), *caller(), m_list[row]);
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        return;
    }
    accept();
}

// Example: with the caller on row 3 and a last row of 10, pages are fetched until m_list holds 8
// products or no page is left; putAllProducts stops at the last row anyway.
void frmFindShop::A1Click()
{
    // Every product found, also those of pages not read yet, as far as the grid has rows.
    while (caller() && m_list.size() < caller()->lastRow() - caller()->currentRow() + 1
           && model()->canFetchMore(QModelIndex()))
        model()->fetchMore(QModelIndex());
    // When nothing was found, the dialog stays open.
    if (m_list.isEmpty()) return;
    try {
        if (caller()) putAllProducts(DM(), *caller(), m_list);
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        return;
    }
    accept();
}
