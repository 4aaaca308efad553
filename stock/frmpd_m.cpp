#include "frmpd_m.h"
#include "frmpd_in.h"

#include "countprint.h"
#include "data/dberror.h"
#include "data/dm.h"
#include "data/sqlmoney.h"
#include "data/words.h"
#include "stockcount.h"
#include "ui/msg.h"

#include <QAction>
#include <QMenu>
#include <QSqlQueryModel>

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

} // namespace

frmPD_M::frmPD_M(QWidget *parent) : DocManageScreen(parent)
{
    setObjectName(QStringLiteral("frmPD_M"));
    setWindowTitle(QStringLiteral("商品盘点管理"));
    // Years of counts: the first screenful at once, the rest as the list scrolls.
    setPaged(true);
    buildList();
    buildFilters();
    buildDetails();
    buildMenu();
    // The frame gives the row's ID; the count is deleted by its number, read
    // again from the books (gone meanwhile: the frame is told so).
    setDeleter(QStringLiteral("ID"), QString(), [](int id) {
        const QString num = DM().value(QStringLiteral("select theNum from UPD where ID=?"), {id}).toString();
        if (num.isEmpty()) return DeleteResult{DeleteOutcome::NotFound, QStringLiteral("该单据已不存在！")};
        return deleteCount(DM(), num);
    });
}

void frmPD_M::buildList()
{
    const QString yes = u(Words::Yes), no = u(Words::No);
    setColumns({ListColumn("myDate", "盘点日期").asText(), ListColumn("theNum", "单号").w(120),
                ListColumn("WName", "仓库名称").w(100), ListColumn("SType", "商品分类").w(100),
                ListColumn("theYC", "状态").w(60).shows(yes, QStringLiteral("未过账")).shows(no, QStringLiteral("已过账")),
                ListColumn("theBSCount", "盘亏数量").num().w(70), ListColumn("theBSSum", "盘亏金额").num().w(80),
                ListColumn("theBYCount", "盘盈数量").num().w(70), ListColumn("theBYSum", "盘盈金额").num().w(80),
                ListColumn("UName", "经手人").w(80), ListColumn("IName", "录入人").w(80),
                ListColumn("Remark", "备注").w(200), ListColumn("ID").hide()});
    // Newest first, live counts only.
    setQuery(QStringLiteral("select H.myDate as myDate, H.theNum as theNum, H.WName as WName, H.SType as SType, "
                            "H.theYC as theYC, H.theBSCount as theBSCount, H.theBSSum as theBSSum, "
                            "H.theBYCount as theBYCount, H.theBYSum as theBYSum, H.UName as UName, H.IName as IName, "
                            "H.Remark as Remark, H.ID as ID from UPD H"),
             QStringLiteral("order by H.ID desc"));
    setBaseCondition(QStringLiteral("H.theDel = ?"), {no});
    setCountLabel(QStringLiteral("盘点单数量："));
    setExport(QStringLiteral("商品盘点表"), {4, 10, 12, 12, 12, 8, 8, 12, 8, 12, 8, 8, 30});
}

void frmPD_M::buildFilters()
{
    addDateFilter(QStringLiteral("盘点日期"), QStringLiteral("H.myDate"));
    try {
        addChoiceFilter(QStringLiteral("仓库名称"), QStringLiteral("H.WName"), DM().DBComWare());
        addChoiceFilter(QStringLiteral("经  手  人"), QStringLiteral("H.UName"), DM().DBComStaff());
        addChoiceFilter(QStringLiteral("录  入  人"), QStringLiteral("H.IName"), DM().DBComUser());
    } catch (const DbError &e) {
        Msg::error(this, e.text());
    }
    addTextFilter(QStringLiteral("备        注"), {QStringLiteral("H.Remark")});
}

void frmPD_M::buildDetails()
{
    // The figures of the posting only for a posted count: P is its header
    // when it is posted, nothing while it is only saved.
    const QString posted = QStringLiteral("case when P.ID is null then null else %1 end");
    const QString difference = SqlMoney::units(QStringLiteral("coalesce(L.theCount,0)")) + QLatin1Char('-')
                               + SqlMoney::units(QStringLiteral("L.theKC"));
    addDetailGrid(QStringLiteral("DBGrid2"),
                  {ListColumn("SPNum", "商品编码").w(100).asText(), ListColumn("SPName", "商品名称").w(160),
                   ListColumn("theStand", "规格").w(80), ListColumn("theUnit", "单位").w(50),
                   ListColumn("theBook", "账面数量").num().w(70), ListColumn("theCount", "盘点数量").num().w(70),
                   ListColumn("theKC", "过账时库存").num().w(80), ListColumn("theDiff", "差异数量").tenThousandths().w(70),
                   ListColumn("thePrice", "成本价").num().w(70), ListColumn("theSum", "差异金额").num().w(80),
                   ListColumn("Remark", "备注").w(120), ListColumn("SID").hide()},
                  QStringLiteral("select S.theNum as SPNum, S.theName as SPName, S.theStand as theStand, "
                                 "S.theUnit as theUnit, L.theBook as theBook, L.theCount as theCount, %1 as theKC, "
                                 "%2 as theDiff, %3 as thePrice, %4 as theSum, L.Remark as Remark, L.SID as SID "
                                 "from UPD_List L left join UPD P on P.theNum=L.theNum and P.theYC=? "
                                 "left join SShop S on L.SID=S.ID where L.theNum=? order by L.theBH, L.ID")
                      .arg(posted.arg(QStringLiteral("L.theKC")), posted.arg(difference),
                           posted.arg(QStringLiteral("L.thePrice")), posted.arg(QStringLiteral("L.theSum"))),
                  1, {u(Words::No)});
    setDetailKey(QStringLiteral("theNum"));
}

void frmPD_M::buildMenu()
{
    QMenu *m = popupMenu();
    QAction *resume = m->addAction(QStringLiteral("继续盘点 &M"));
    resume->setObjectName(QStringLiteral("M1"));
    connect(resume, &QAction::triggered, this, &frmPD_M::M1Click);
    QAction *print = m->addAction(QStringLiteral("打印商品盘点单 &P"));
    print->setObjectName(QStringLiteral("P1"));
    connect(print, &QAction::triggered, this, &frmPD_M::P1Click);
    QAction *sheet = m->addAction(QStringLiteral("打印盘点表 &T"));
    sheet->setObjectName(QStringLiteral("T1"));
    connect(sheet, &QAction::triggered, this, &frmPD_M::T1Click);
    addDeleteItem();
}

void frmPD_M::M1Click()
{
    if (isEmpty() || currentRow() < 0) return;
    const QString num = currentValue(QStringLiteral("theNum")).toString();
    // Only an unposted count goes on; the screen reads it again from the books.
    if (currentValue(QStringLiteral("theYC")).toString() != u(Words::Yes)) {
        Msg::info(this, QStringLiteral("单号 %1 已经过账，不能继续盘点！").arg(num));
        return;
    }
    frmPD_In s(this);
    if (!s.openCount(num)) {
        Ref();
        return;
    }
    connect(&s, &frmPD_In::saved, this, [this] { Ref(); });
    s.exec();
}

void frmPD_M::P1Click()
{
    if (isEmpty() || currentRow() < 0) return;
    const QString num = currentValue(QStringLiteral("theNum")).toString();
    // Only a posting has differences to print; a count still being counted
    // goes on paper as its sheet.
    if (currentValue(QStringLiteral("theYC")).toString() != u(Words::No)) {
        Msg::info(this, QStringLiteral("单号 %1 尚未过账，没有盘点差异可打印！请打印盘点表。").arg(num));
        return;
    }
    printCountDocument(num, this);
}

void frmPD_M::T1Click()
{
    if (isEmpty() || currentRow() < 0) return;
    const QString num = currentValue(QStringLiteral("theNum")).toString();
    // Blind or not as the count stands now (it may have been saved again since it was listed).
    bool blind = false;
    try {
        blind = DM().value(QStringLiteral("select theBlind from UPD where theNum=?"), {num}).toString() == u(Words::Yes);
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        return;
    }
    // A blind count's sheet never shows the book quantities: no question.
    printCountSheet(num, sheetWithBook(blind, this), this);
}
