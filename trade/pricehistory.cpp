/*
 * Reads a partner's past lines for one product from the purchase or sales tables, together with
 * the captions for the picker's columns. The kind string chooses the header table and its `_List`
 * line table; only "XS" selects sales, and any other value selects purchases.
 */
#include "pricehistory.h"

#include "data/dm.h"

QStringList priceHistoryCaptions(const QString &type)
{
    return {type == QLatin1String("XS") ? QStringLiteral("销售日期") : QStringLiteral("采购日期"),
            QStringLiteral("单号"), QStringLiteral("商品编码"), QStringLiteral("商品名称"), QStringLiteral("规格"),
            QStringLiteral("单位"), QStringLiteral("单价"), QStringLiteral("数量"), QStringLiteral("金额")};
}

QString priceHistorySql(const QString &type)
{
    // Any type other than "XS" reads the purchase tables UJH and UJH_List.
    const QString head = type == QLatin1String("XS") ? QStringLiteral("UXS") : QStringLiteral("UJH");
    const QString lines = head + QStringLiteral("_List");
    // The partner's lines of the product newest first, through the index of
    // product and partner, each joined to its own document by number.
    return QStringLiteral("select H.myDate,H.theNum,S.theNum,S.theName,S.theStand,S.theUnit,L.thePrice,L.theCount,L.theSum "
                          "from %1 L inner join %2 H on H.theNum=L.theNum "
                          "inner join SUnits U on U.ID=H.UID "
                          "inner join SShop S on S.ID=L.SID "
                          "where L.SID=? and L.UID=? and H.theDel='否' "
                          "order by L.ID desc")
        .arg(lines, head);
}

QVector<QVariantList> priceHistory(frmDM &dm, const QString &type, int uid, int sid, int offset, int limit)
{
    // The bind order product then partner follows the statement's L.SID=? and L.UID=?; a negative
    // limit reads every row, and otherwise `limit ? offset ?` goes after the ordering.
    if (limit < 0) return dm.rows(priceHistorySql(type), {sid, uid});
    return dm.rows(priceHistorySql(type) + QStringLiteral(" limit ? offset ?"), {sid, uid, limit, offset});
}
