/*
 * Builds the SQL of the purchase and sales statistics in three shapes: over the document heads and
 * their lines, over the per-document running totals (ULineSum), and over the per-product-and-price
 * totals (UProductSum). Each shape is cut into a select ending at the from clause, a base
 * condition with one bound value, and a tail holding the grouping. The caller puts its filters'
 * conditions between the select and the tail. The grouping items come from one list per kind; each
 * names the table it needs and, where the totals hold it, its expression there.
 */
#include "statistics.h"

#include "data/linesums.h"
#include "data/sqlmoney.h"

namespace {

// Each kind's five words, in StatWords field order. SalesReturn breaks out to the last return,
// which also answers any other value.
StatWords make(TradeKind kind)
{
    switch (kind) {
    case TradeKind::Purchase:
        return {QStringLiteral("采购入库统计"), QStringLiteral("采购日期"), QStringLiteral("供应商"),
                QStringLiteral("供  应  商"), QStringLiteral("采购入库统计表")};
    case TradeKind::PurchaseReturn:
        return {QStringLiteral("采购退货统计"), QStringLiteral("退货日期"), QStringLiteral("供应商"),
                QStringLiteral("供  应  商"), QStringLiteral("采购退货统计表")};
    case TradeKind::Sales:
        return {QStringLiteral("销售出库统计"), QStringLiteral("销售日期"), QStringLiteral("客户名称"),
                QStringLiteral("客户名称"), QStringLiteral("销售出库统计表")};
    case TradeKind::SalesReturn:
        break;
    }
    return {QStringLiteral("销售退货统计"), QStringLiteral("退货日期"), QStringLiteral("客户名称"),
            QStringLiteral("客户名称"), QStringLiteral("销售退货统计表")};
}

using T = StatGroup::Table;

// The list's items after the date word and before the partner word, then after it.
QList<StatGroup> groups(TradeKind kind)
{
    const StatWords &w = statWords(kind);
    const QString d = QStringLiteral("D");
    // Items of the document use lineSumGroup over alias D as their sumExpr. Product items and the
    // line price leave sumExpr empty, so ULineSum cannot answer them.
    return {
        {w.dateWord, QStringLiteral("D.myDate"), T::Document, false, lineSumGroup(d, QStringLiteral("myDate"))},
        {QStringLiteral("单号"), QStringLiteral("D.theNum"), T::Document, false, QStringLiteral("D.theNum")},
        {w.partnerWord, QStringLiteral("U.theName"), T::Partner, false, QStringLiteral("U.theName")},
        {QStringLiteral("联系人"), QStringLiteral("U.thePro"), T::Partner, false, QStringLiteral("U.thePro")},
        {QStringLiteral("联系电话"), QStringLiteral("U.thePho"), T::Partner, false, QStringLiteral("U.thePho")},
        {QStringLiteral("地址"), QStringLiteral("U.theAdd"), T::Partner, false, QStringLiteral("U.theAdd")},
        {QStringLiteral("商品分类"), QStringLiteral("S.theType"), T::Product},
        {QStringLiteral("商品编码"), QStringLiteral("S.theNum"), T::Product},
        {QStringLiteral("商品名称"), QStringLiteral("S.theName"), T::Product},
        {QStringLiteral("规格"), QStringLiteral("S.theStand"), T::Product},
        {QStringLiteral("单位"), QStringLiteral("S.theUnit"), T::Product},
        {QStringLiteral("单价"), QStringLiteral("L.thePrice"), T::Line, true},
        {QStringLiteral("仓库名称"), QStringLiteral("D.WName"), T::Document, false, lineSumGroup(d, QStringLiteral("WName"))},
        {QStringLiteral("经手人"), QStringLiteral("D.UName"), T::Document, false, lineSumGroup(d, QStringLiteral("UName"))},
    };
}

} // namespace

const StatWords &statWords(TradeKind kind)
{
    // Built once and indexed by the enum's integer value, so the entries must stay in the order of
    // TradeKind's values.
    static const StatWords w[4] = {make(TradeKind::Purchase), make(TradeKind::Sales), make(TradeKind::PurchaseReturn),
                                   make(TradeKind::SalesReturn)};
    return w[int(kind)];
}

QStringList statGroupItems(TradeKind kind)
{
    QStringList out;
    for (const StatGroup &g : groups(kind)) out << g.caption;
    return out;
}

StatGroup statGroup(TradeKind kind, const QString &text)
{
    const QList<StatGroup> all = groups(kind);
    // A caption from the list wins. 录入人, which is not in the list, is built here. Any other text
    // falls back to item 2, the partner name.
    for (const StatGroup &g : all)
        if (g.caption == text) return g;
    if (text == QStringLiteral("录入人"))
        return {text, QStringLiteral("D.IName"), T::Document, false, lineSumGroup(QStringLiteral("D"), QStringLiteral("IName"))};
    return all[2]; // the partner
}

QString statSelect(TradeKind kind, const StatGroup &group, bool partnerJoin, bool productJoin)
{
    const TradeKindInfo &k = tradeKind(kind);
    const QString count = SqlMoney::sumUnits(QStringLiteral("L.theCount"));
    const QString sum = SqlMoney::sumUnits(QStringLiteral("L.theSum"));
    // The documents drive: each one's lines are found through the line
    // table's number index (a cross join keeps that order).
    QString from = QStringLiteral("%1 D cross join %2 L").arg(k.head, k.lines);
    if (partnerJoin) from += QStringLiteral(" inner join SUnits U on D.UID=U.ID");
    if (productJoin) from += QStringLiteral(" inner join SShop S on L.SID=S.ID");
    switch (group.table) {
    case T::Line:
        // The line price is grouped as it stands, with no inner totals; the statement still ends
        // at the from clause, ready for the caller's WHERE and statTail's group by.
        return QStringLiteral("select %1 as theGroup, %2 as theCount, %3 as theSum from %4")
            .arg(group.expr, count, sum, from);
    case T::Product:
        // The lines are totalled per product first: the product table is read
        // once per product, not once per line.
        return QStringLiteral("select %1 as theGroup, sum(A.C) as theCount, sum(A.S) as theSum from "
                              "(select L.SID as K, %2 as C, %3 as S from %4")
            .arg(group.expr, count, sum, from);
    // Document and partner items share the per-document form below. Like the product form, it
    // leaves its inner select open, and statTail closes it after the WHERE clause.
    case T::Document:
    case T::Partner:
        break;
    }
    // The lines are totalled per document first, as the documents come: only
    // the document totals are then sorted into groups, not every line.
    return QStringLiteral("select %1 as theGroup, sum(A.C) as theCount, sum(A.S) as theSum from "
                          "(select D.ID as K, %2 as C, %3 as S from %4")
        .arg(group.expr, count, sum, from);
}

QString statTail(TradeKind kind, const StatGroup &group)
{
    const QString by = QStringLiteral("group by ") + group.expr;
    switch (group.table) {
    case T::Line: return by;
    // Closes the inner select per product, then joins SShop outside it so S names the product for
    // the group expression. For 商品名称 the tail reads: group by L.SID) A inner join SShop S on
    // S.ID=A.K group by S.theName.
    case T::Product: return QStringLiteral("group by L.SID) A inner join SShop S on S.ID=A.K ") + by;
    case T::Document:
    case T::Partner:
        break;
    }
    // The head table is joined again on the inner key so the group expression can read D's
    // columns. The partner table is added only for partner items, since document items need only
    // D.
    QString tail = QStringLiteral("group by D.ID) A inner join %1 D on D.ID=A.K ").arg(tradeKind(kind).head);
    if (group.table == T::Partner) tail += QStringLiteral("inner join SUnits U on D.UID=U.ID ");
    return tail + by;
}

// Joins each line to its document by number; the single ? is bound to the not-deleted word.
QString statBaseCondition() { return QStringLiteral("L.theNum=D.theNum and D.theDel=?"); }

QString statSumSelect(const StatGroup &group, bool partnerJoin)
{
    QString sql = QStringLiteral("select %1 as theGroup, sum(D.theCount) as theCount, sum(D.theSum) as theSum from ULineSum D")
                      .arg(group.sumExpr);
    // The partner is joined for partner items and for ticked partner filters, whose conditions
    // name U.
    if (partnerJoin || group.table == T::Partner) sql += QStringLiteral(" inner join SUnits U on D.UID=U.ID");
    return sql;
}

QString statSumTail(const StatGroup &group) { return QStringLiteral("group by ") + group.sumExpr; }

// Rows of both totals tables carry their head table's name; statSumTable gives the value to bind.
QString statSumBaseCondition() { return QStringLiteral("D.theTable=?"); }

QString statSumTable(TradeKind kind) { return tradeKind(kind).head; }

QString statProductSumSelect(const StatGroup &group, bool productJoin)
{
    QString sql = QStringLiteral("select %1 as theGroup, sum(A.theCount) as theCount, sum(A.theSum) as theSum from UProductSum A")
                      .arg(statProductSumGroup(group));
    // The line price, as the lines have it, counts lines whatever their product.
    if (productJoin || group.table == T::Product) sql += QStringLiteral(" inner join SShop S on S.ID=A.SID");
    return sql;
}

QString statProductSumGroup(const StatGroup &group)
{
    // Other items group by their own expression. The price is grouped as null wherever bit 1 of
    // theNulls is set, and otherwise as the stored price.
    return group.table == T::Line ? QStringLiteral("case when (A.theNulls & 1) <> 0 then null else A.thePrice end") : group.expr;
}

QString statProductSumBaseCondition() { return QStringLiteral("A.theTable=?"); }
