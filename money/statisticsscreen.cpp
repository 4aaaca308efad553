/*
 * Runs one statistics screen. The constructor lays out the grouping choice, three lists of filters
 * sorted by the table their conditions name, and a horizontal bar chart. On 統計, the chosen item
 * and the ticked filters decide which statistics.h statement is set, with its matching base
 * condition, before ListScreen runs it. After each run, afterRef charts the largest amounts. The
 * four thin classes fix the kind of trade document.
 */
#include "statisticsscreen.h"

#include "data/dberror.h"
#include "data/dm.h"
#include "data/words.h"
#include "print/listprint.h"
#include "ui/chartpanel.h"
#include "ui/msg.h"
#include "ui/resultmodel.h"

#include <QSqlQueryModel>
#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>

namespace {
// True if at least one row of the list is ticked; an empty list gives false.
bool anyTicked(const QList<FilterRow *> &filters)
{
    for (const FilterRow *f : filters)
        if (f->isTicked()) return true;
    return false;
}
} // namespace

StatisticsScreen::StatisticsScreen(TradeKind kind, QWidget *parent) : ListScreen(parent), m_kind(kind)
{
    const StatWords &w = statWords(kind);
    setWindowTitle(w.caption);
    filterGroup()->setTitle(QStringLiteral("统计条件"));
    queryButton()->setText(QStringLiteral("统计"));
    setFilterColumns(4);

    // The grouping: its box stays ticked, the choice always applies. Items
    // not in the list can be typed ("录入人").
    m_group = new QComboBox(filterGroup());
    m_group->setObjectName(QStringLiteral("ComboBox1"));
    m_group->setEditable(true);
    m_group->setInsertPolicy(QComboBox::NoInsert);
    m_group->addItems(statGroupItems(kind));
    m_group->setCurrentText(w.partnerWord);
    m_group->setMinimumWidth(120);
    // The grouping's condition is empty, so it adds nothing to the WHERE clause; BitBtn1Click
    // reads the choice instead.
    FilterRow *grouping = addFilter(FilterRow::custom(filterGroup(), QStringLiteral("统计的项"), m_group,
                                                      [] { return SqlCondition(); }));
    grouping->box()->setChecked(true);
    grouping->box()->setEnabled(false);

    m_documentFilters << addDateFilter(w.dateWord, QStringLiteral("D.myDate"));
    m_documentFilters << addTextFilter(QStringLiteral("单        号"), {QStringLiteral("D.theNum")});
    m_partnerFilters << addTextFilter(w.partnerFilter, {QStringLiteral("U.theName")})
                     << addTextFilter(QStringLiteral("联  系  人"), {QStringLiteral("U.thePro")})
                     << addTextFilter(QStringLiteral("联系电话"), {QStringLiteral("U.thePho")})
                     << addTextFilter(QStringLiteral("地        址"), {QStringLiteral("U.theAdd")});
    m_productFilters << addTextFilter(QStringLiteral("商品编码"), {QStringLiteral("S.theNum")})
                     << addTextFilter(QStringLiteral("商品名称"), {QStringLiteral("S.theName")})
                     << addTextFilter(QStringLiteral("规        格"), {QStringLiteral("S.theStand")})
                     << addTextFilter(QStringLiteral("单        位"), {QStringLiteral("S.theUnit")});
    // If a list fails to load, the filters after it are not added and so never join
    // m_documentFilters.
    try {
        m_documentFilters << addChoiceFilter(QStringLiteral("仓库名称"), QStringLiteral("D.WName"), DM().DBComWare())
                          << addChoiceFilter(QStringLiteral("经  手  人"), QStringLiteral("D.UName"), DM().DBComStaff())
                          << addChoiceFilter(QStringLiteral("录  入  人"), QStringLiteral("D.IName"), DM().DBComUser());
    } catch (const DbError &e) {
        Msg::error(this, e.text());
    }
    // The lines' statement and its condition go together; BitBtn1Click replaces both on every run.
    setBaseCondition(statBaseCondition(), {QString::fromUtf8(Words::No)});

    setExport(w.exportTitle, {4, 20, 8, 8});
    exportLayout().portrait = true;
    // The columns start out for the default item, the partner.
    setGroupColumns(statGroup(kind, w.partnerWord));

    m_chart = ChartPanel::beside(this, ChartPanel::Bars::Horizontal);
    m_chart->setTitle(w.exportTitle);
    Print::attachListPrint(this, m_chart);
}

void StatisticsScreen::afterRef()
{
    // The groups of the largest amounts, largest first; equal amounts keep
    // the list's order.
    ResultModel *m = resultModel();
    struct Group {
        QString name;
        Money amount;
    };
    QVector<Group> groups;
    groups.reserve(m->rowCount());
    // Column 0 is the group column set by setGroupColumns, read as shown text.
    for (int r = 0; r < m->rowCount(); ++r) {
        Money amount;
        numberOf(m->raw(r, QStringLiteral("theSum")), &amount);
        groups.push_back({m->text(r, 0), amount});
    }
    // Sorts stably by amount alone, largest first, then keeps at most ChartGroups. With 25 groups,
    // the 5 smallest amounts are left out of the chart.
    std::stable_sort(groups.begin(), groups.end(), [](const Group &a, const Group &b) { return a.amount > b.amount; });
    if (groups.size() > ChartGroups) groups.resize(ChartGroups);
    QStringList names;
    ChartPanel::Series amounts{QStringLiteral("金额"), {}};
    for (const Group &g : groups) {
        names << g.name;
        amounts.values << g.amount;
    }
    m_chart->setBars(names, {amounts});
}

void StatisticsScreen::setGroupColumns(const StatGroup &g)
{
    ListColumn group("theGroup", g.caption);
    if (g.number) group.num();
    setColumns({group, ListColumn("theCount", "数量").tenThousandths().w(80),
                ListColumn("theSum", "金额").tenThousandths().w(80)});
}

void StatisticsScreen::BitBtn1Click()
{
    const StatGroup g = statGroup(m_kind, m_group->currentText().trimmed());
    setGroupColumns(g);
    // Without a filter of the lines themselves, the running totals of the
    // lines answer the items of the document and its partner.
    // The product's items and the line price without a filter of the date,
    // the document or the partner: the running totals by product and price.
    const bool byLineTotals = !g.sumExpr.isEmpty() && !anyTicked(m_productFilters);
    const bool byProductTotals = (g.table == StatGroup::Table::Product || g.table == StatGroup::Table::Line)
                                 && !anyTicked(m_documentFilters) && !anyTicked(m_partnerFilters);
    // Both routes need m_totalsUsed. Grouping by 经手人 with no product filter reads ULineSum.
    // Grouping by 商品名称 with only 商品编码 ticked reads UProductSum with SShop joined. Any date, number
    // or partner filter combined with a product item sends the query to the lines.
    m_fromTotals = m_totalsUsed && (byLineTotals || byProductTotals);
    // The line totals are tried first; when only the product totals answer, the else branch takes
    // them.
    if (m_fromTotals && byLineTotals) {
        setBaseCondition(statSumBaseCondition(), {statSumTable(m_kind)});
        setQuery(statSumSelect(g, anyTicked(m_partnerFilters)), statSumTail(g));
    } else if (m_fromTotals) {
        setBaseCondition(statProductSumBaseCondition(), {statSumTable(m_kind)});
        // The grouping is built from statProductSumGroup, so the price item groups by the same
        // case expression the select shows.
        setQuery(statProductSumSelect(g, anyTicked(m_productFilters)), QStringLiteral("group by ") + statProductSumGroup(g));
    } else {
        // Otherwise the lines are read, joining the partner and the product only for their ticked
        // filters, and the base condition goes back to the not-deleted word.
        setBaseCondition(statBaseCondition(), {QString::fromUtf8(Words::No)});
        setQuery(statSelect(m_kind, g, anyTicked(m_partnerFilters), anyTicked(m_productFilters)), statTail(m_kind, g));
    }
    ListScreen::BitBtn1Click();
}

frmBB_CG::frmBB_CG(QWidget *parent) : StatisticsScreen(TradeKind::Purchase, parent)
{
    setObjectName(QStringLiteral("frmBB_CG"));
}

frmBB_CT::frmBB_CT(QWidget *parent) : StatisticsScreen(TradeKind::PurchaseReturn, parent)
{
    setObjectName(QStringLiteral("frmBB_CT"));
}

frmBB_XS::frmBB_XS(QWidget *parent) : StatisticsScreen(TradeKind::Sales, parent)
{
    setObjectName(QStringLiteral("frmBB_XS"));
}

frmBB_XT::frmBB_XT(QWidget *parent) : StatisticsScreen(TradeKind::SalesReturn, parent)
{
    setObjectName(QStringLiteral("frmBB_XT"));
}
