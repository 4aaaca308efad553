/*
 * Sets up a paged list of the lines of posted, live stock counts, with each line joined to its
 * count header for the date, number, warehouse and people, and to its product for code, name, 规格
 * and unit. The constructor only configures the ListScreen frame: its columns, a main statement, a
 * separate totals statement, the base condition, the export layout and the filters. Reading,
 * paging and summing are left to the frame.
 */
#include "frmpd_mx.h"

#include "data/dberror.h"
#include "data/dm.h"
#include "data/sqlmoney.h"
#include "data/words.h"
#include "ui/msg.h"

#include <QSqlQueryModel>

frmPD_MX::frmPD_MX(QWidget *parent) : ListScreen(parent)
{
    setObjectName(QStringLiteral("frmPD_MX"));
    setWindowTitle(QStringLiteral("商品盘点明细"));
    setPaged(true);

    setColumns({ListColumn("myDate", "盘点日期").asText(), ListColumn("theNum", "单号").w(120),
                ListColumn("WName", "仓库名称").w(80), ListColumn("SPNum", "商品编码").w(100).asText(),
                ListColumn("SPName", "商品名称").w(160), ListColumn("theStand", "规格").w(80),
                ListColumn("theUnit", "单位").w(50), ListColumn("theBook", "账面数量").num().w(70),
                ListColumn("theCount", "盘点数量").num().w(70), ListColumn("theKC", "过账时库存").num().w(80),
                ListColumn("theDiff", "差异数量").tenThousandths().w(70).sum("差异数量合计："),
                ListColumn("thePrice", "成本价").num().w(70),
                ListColumn("theSum", "差异金额").num().w(80).sum("差异金额合计："), ListColumn("UName", "经手人").w(80),
                ListColumn("IName", "录入人").w(80), ListColumn("Remark", "备注").w(100)});
    // The difference against the stock at posting (a line not counted
    // counts 0), exact in ten-thousandths.
    const QString difference = SqlMoney::units(QStringLiteral("coalesce(L.theCount,0)")) + QLatin1Char('-')
                               + SqlMoney::units(QStringLiteral("L.theKC"));
    // Shared by the list and the totals so that both read the same lines, and so that the H
    // columns used by the base condition and the filters exist in both.
    const QString from = QStringLiteral(" from UPD_List L inner join UPD H on L.theNum=H.theNum");
    // Newest line first; the product is joined by key and only read.
    setQuery(QStringLiteral("select H.myDate as myDate, H.theNum as theNum, H.WName as WName, S.theNum as SPNum, "
                            "S.theName as SPName, S.theStand as theStand, S.theUnit as theUnit, L.theBook as theBook, "
                            "L.theCount as theCount, L.theKC as theKC, %1 as theDiff, L.thePrice as thePrice, "
                            "L.theSum as theSum, H.UName as UName, H.IName as IName, L.Remark as Remark, L.ID as myID")
                     .arg(difference)
                 + from + QStringLiteral(" left join SShop S on L.SID=S.ID"),
             QStringLiteral("order by L.ID desc"));
    // The filters name the product by its ID: the totals need the lines and their counts only.
    const QString totals = QStringLiteral("select %1 as theDiff, L.theSum as theSum").arg(difference) + from;
    // The lambda ignores the condition it is handed and always returns the same select, which
    // carries only the two summed columns.
    setTotalsSource([totals](const SqlCondition &) { return totals; });
    // Live counts, posted: a count still being counted has no differences yet.
    setBaseCondition(QStringLiteral("H.theDel = ? and H.theYC = ?"), {QString::fromUtf8(Words::No), QString::fromUtf8(Words::No)});
    setCountLabel(QStringLiteral("盘点明细数量："));
    setExport(QStringLiteral("商品盘点明细表"), {4, 10, 12, 10, 10, 22, 8, 6, 8, 8, 8, 8, 8, 10, 8, 8, 10});
    exportLayout().serialCentred = true;
    exportLayout().totalCentred = true;

    addDateFilter(QStringLiteral("盘点日期"), QStringLiteral("H.myDate"));
    // The product-name filter searches SShop's theName and thePY, and narrows the lines through
    // L.SID.
    addTextFilterVia(QStringLiteral("商品名称"), QStringLiteral("L.SID"), QStringLiteral("SShop"),
                     {QStringLiteral("theName"), QStringLiteral("thePY")});
    // If loading one choice list fails, the error is shown and the remaining choice filters are
    // not added. The date and product filters still work.
    try {
        addChoiceFilter(QStringLiteral("仓库名称"), QStringLiteral("H.WName"), DM().DBComWare());
        addChoiceFilter(QStringLiteral("经  手  人"), QStringLiteral("H.UName"), DM().DBComStaff());
        addChoiceFilter(QStringLiteral("录  入  人"), QStringLiteral("H.IName"), DM().DBComUser());
    } catch (const DbError &e) {
        Msg::error(this, e.text());
    }
}
