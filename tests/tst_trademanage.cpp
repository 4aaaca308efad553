// The trade document management screens and the settlement queries: lists,
// filters, the detail grids, the pop-up commands with their refusals, deletion
// with its question, settling through the real dialog, sorting and export.
#include "listwait.h"
#include "data/globals.h"
#include "screenkeys.h"
#include "ui/exportopen.h"
#include "money/frmsettle.h"
#include "money/settle.h"
#include "money/settlequery.h"
#include "shell/main.h"
#include "print/reportoutput.h"
#include "ui/msg.h"
#include "ui/resultmodel.h"
#include "shell/screens.h"
#include "ui/sortheader.h"
#include "testdb.h"
#include "trade/frmjh_in.h"
#include "trade/frmtrade_m.h"
#include "trade/tradedelete.h"
#include "trade/tradedoc.h"
#include "trade/tradeentry.h"
#include "xlsxread.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {

// Every message the code under test shows while the recording handler from init() is installed is
// appended here, in order, so that tests can check how many boxes appeared, their kind, caption,
// text and default button.
QVector<Msg::Shown> g_shown;
// Returned to the code under test as the answer to every recorded message. In these tests 0 leaves
// a deletion or printing undone and 1 lets it go ahead.
int g_answer = 0;

// Joins only the texts of the recorded messages, so one QCOMPARE can check both which refusals
// were shown and how many.
QStringList shownTexts()
{
    QStringList out;
    for (const Msg::Shown &s : g_shown) out << s.text;
    return out;
}

// Gives a fresh, unparented management screen for a kind. The caller owns it, and Fixture::open()
// keeps it in a unique_ptr.
TradeManageScreen *makeScreen(TradeKind kind)
{
    switch (kind) {
    case TradeKind::Purchase: return new frmJH_M;
    case TradeKind::Sales: return new frmXS_M;
    case TradeKind::PurchaseReturn: return new frmCG_O_M;
    // Sales returns fall out of the switch to the return below, as does any value outside the four
    // listed kinds.
    case TradeKind::SalesReturn: break;
    }
    return new frmXS_O_M;
}

// Reads the header captions in model order and skips the columns the grid hides, so the result is
// what a user sees across the list.
QStringList visibleCaptions(ListScreen *s)
{
    QStringList out;
    for (int c = 0; c < s->resultModel()->columnCount(); ++c)
        if (!s->grid()->isColumnHidden(c)) out << s->resultModel()->headerData(c, Qt::Horizontal).toString();
    return out;
}

// Counts rows through the grid's model, so values come in the displayed order, including after
// sorting, and only for the rows fetched so far.
QStringList column(ListScreen *s, const QString &field)
{
    QStringList out;
    for (int r = 0; r < s->grid()->model()->rowCount(); ++r) out << s->valueAt(r, field).toString();
    return out;
}

// Reads a detail grid's cells as the text the model gives, looked up by field name, so the checks
// do not depend on column order.
QStringList detailColumn(ResultModel *m, const QString &field)
{
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r) out << m->text(r, m->columnOf(field));
    return out;
}

// Finds a pop-up command by object name. It returns null when the screen has no such action, and
// the caller's trigger() would then crash rather than fail.
QAction *action(QWidget *s, const char *name) { return s->findChild<QAction *>(name); }

// Runs `act` on the modal window that `trigger` opens, from inside its own
// event loop; returns what `act` saw (empty when nothing modal opened).
QString onModal(const std::function<void()> &trigger, const std::function<QString(QWidget *)> &act)
{
    // Filled in only by the timer callback. It stays empty when no modal window appeared while
    // `trigger` ran, which is what the refusal tests expect.
    QString seen;
    QPointer<QWidget> opened;
    // trigger() blocks inside the modal window's own event loop, and qWaitFor below spins events
    // too. Without this flag a second tick could start acting on the same window again.
    bool acting = false;
    // A 20 ms poll is enough: the timer keeps firing inside the nested event loop that the modal
    // window runs, and that loop is the only place the window can be reached.
    QTimer timer;
    timer.setInterval(20);
    // Each tick looks at the current modal widget. The first one found is handled once; any later
    // modal window that is not that one is ignored.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (acting) return;
        QWidget *w = QApplication::activeModalWidget();
        if (!w) return;
        // A window that is still the active modal widget on a later tick means `act` did not close
        // or accept it, so it is closed here to let trigger() return.
        if (opened) {
            // Left open by a step that did not work: closed, so that the test fails instead of waiting.
            if (w == opened) {
                qWarning("%s left open", w->metaObject()->className());
                w->close();
            }
            return;
        }
        // The first modal window is remembered before acting, so later ticks know it has been
        // dealt with even if `act` opens further boxes.
        opened = w;
        acting = true;
        // Shown is not yet active: the window takes the focus when the window
        // system activates it, later on a loaded machine.
        QPointer<QWidget> guard(w);
        // The window must be active and must hold the focus in one of its children before `act`
        // runs, because keyboard tests type into whatever has the focus.
        const bool active = QTest::qWaitForWindowActive(w)
                            && QTest::qWaitFor([&] { return guard && guard->isAncestorOf(QApplication::focusWidget()); });
        if (!guard) {
            seen = QStringLiteral("closed before it was active");
        } else if (!active) {
            seen = QStringLiteral("never took the focus");
            w->close();
        } else {
            seen = act(w);
        }
        acting = false;
    });
    // Started before trigger(), because trigger() does not return until the modal window closes.
    timer.start();
    // Stopped as soon as trigger returns, so the timer cannot act on a modal window opened later
    // by the test itself.
    trigger();
    timer.stop();
    return seen;
}

} // namespace

// Each slot builds its own Fixture, so every test starts from a new database with the same
// partners, products, stock and staff.
class TstTradeManage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listsByKind_data();
    void listsByKind();
    void filters_data();
    void filters();
    void detailsFollowTheCurrentRow();
    void popupItems_data();
    void popupItems();
    void settleRefusedBeforeTheDialog();
    void settleThroughTheDialog();
    void settleTheWholeOwedAmount_data();
    void settleTheWholeOwedAmount();
    void keyboardOnly();
    void reopenOnlyPreSaved();
    void printOnlyPosted();
    void deleteAsksAndReverses();
    void deleteWithTheRealQuestion();
    void refusedDeletionIsTold();
    void titleSortsAllRows();
    void refreshKeepsEveryPageRead();
    void partnerFilterOverManyPartners_data();
    void partnerFilterOverManyPartners();
    void refreshLooksThePartnerFilterUpAgain();
    void manyRowsAreWalkedFewAreSought();
    void exportLayout();
    void settlementQuery();
    void menuOpensTheScreens_data();
    void menuOpensTheScreens();

private:
    // Defined out of class below so that the slots can build one on the stack.
    struct Fixture;
    // Created once for the whole test object, and initTestCase() points the application path at
    // it.
    QTemporaryDir m_dir;
};

// Members are initialised in declaration order: the database `t` comes first, so the partner and
// product IDs below are added to it before the constructor body runs.
struct TstTradeManage::Fixture {
    // Declared before `screen`, so it is destroyed after it and any open screen goes away while
    // the database still exists.
    TestDb t;
    int supplier = t.addPartner("大华商行", "供应商");
    int customer = t.addPartner("顺发超市", "客户");
    int other = t.addPartner("远方贸易", "两者皆是");
    int cola = t.addProduct("可乐", Money::fromString("2.5"), Money::fromString("3.5"));
    int tea = t.addProduct("茶叶", Money::fromString("10"), Money::fromString("15"));
    frmDM &dm() { return t.dm(); }
    // Holds the one screen a test works on. Replacing it in open() deletes the previous screen.
    std::unique_ptr<TradeManageScreen> screen;

    // Two warehouses, two active staff, and 100 of each product in the first warehouse. The
    // purchase-return and deletion tests need this stock to remove goods from.
    Fixture()
    {
        t.addWarehouse("一号库");
        t.addWarehouse("二号库");
        dm().mySQL("insert into SStaff(theName,Remark,theState) values('王五','','启用'),('张三','','启用')");
        // Gives each product a number built from 'P' and its ID; the refused-deletion message
        // shows that number.
        dm().mySQL("update SShop set theNum='P' || ID");
        // The input code 'DHSH', the contact and the address of the supplier are what the partner
        // and contact filters and the listed contact columns match against.
        dm().mySQL("update SUnits set thePY='DHSH', thePro='陈经理', thePho='0571-1', theAdd='城东' where ID=?", {supplier});
        // The stock starts at 100 so that receipts and their reversal can be checked as 103 and
        // back to 100.
        dm().KC_Up("一号库", cola, Money::fromString("100"));
        dm().KC_Up("一号库", tea, Money::fromString("100"));
    }
    // Purchase kinds go to the supplier and sales kinds to the customer. The third partner,
    // `other`, is used only when a test passes a uid.
    int partner(TradeKind k) const
    {
        return k == TradeKind::Purchase || k == TradeKind::PurchaseReturn ? supplier : customer;
    }
    // 3 cola at 10 (and 1 tea at 5 when asked); `paid` at entry.
    // A document without lines, `paid` at entry.
    TradeDoc doc(TradeKind k, const QString &paid, const QString &date = "2012-11-17", int uid = 0,
                 const QString &ware = "一号库")
    {
        // A header only: the fixed handler, account and person fill the columns the lists show.
        // The partner name set here is not the one the lists display, which comes from the partner
        // table by uid.
        TradeDoc d;
        d.kind = k;
        d.uid = uid ? uid : partner(k);
        d.partnerName = "伙伴";
        d.myDate = date;
        d.warehouse = ware;
        d.handler = "张三";
        d.account = "现金";
        d.person = "王五";
        d.paidText = paid;
        return d;
    }
    QString save(TradeKind k, const QString &paid, bool preSave = false, const QString &date = "2012-11-17",
                 int uid = 0, const QString &ware = "一号库", bool tea2 = false)
    {
        // Every saved document has cola 3 × 10 = 30, plus tea 1 × 5 when `tea2` is set, for 35.
        // With paid "10" this leaves 20 owed, with "30" nothing, with "0" all of it.
        TradeDoc d = doc(k, paid, date, uid, ware);
        d.preSave = preSave;
        TradeLine l;
        l.sid = cola;
        l.price = Money::fromString("10");
        l.count = Money::fromString("3");
        d.lines << l;
        // The same TradeLine is reused for tea, which works because it was already appended as a
        // copy.
        if (tea2) {
            l.sid = tea;
            l.price = Money::fromString("5");
            l.count = Money::fromString("1");
            d.lines << l;
        }
        // Returns the number the save gives the new document, which tests use to pick it out of
        // the lists.
        return saveTradeDoc(dm(), d);
    }
    // Receipts "CG0001" to "CG<n>" of the supplier, headers only, each for
    // the amount `amount` (an expression of their number i), all of it owed.
    void receipts(int n, const char *amount)
    {
        // Written straight into the table, so no lines, no stock movement and no settlements
        // exist. Numbers are 'CG' plus the last four digits of the zero-padded i, so 7 becomes
        // CG0007 and 450 becomes CG0450. theYF equals theHJ and theSJ is 0, so each is owed whole.
        dm().mySQL(QString("with recursive n(i) as (select 1 union all select i+1 from n where i<?) "
                           "insert into UJH(theNum,theDate,myDate,UID,WName,UName,IName,theHJ,theSJ,theYF,theYC,theDel) "
                           "select 'CG' || substr('0000' || i, length('0000' || i) - 3), '2012-11-16', '2012-11-16', ?, "
                           "'一号库', '张三', '系统管理员', %1, 0, %1, '否', '否' from n").arg(QString::fromLatin1(amount)),
                   {n, supplier});
    }
    // Looks a document up in the head table of its kind; 0 when no such number exists.
    int idOf(TradeKind k, const QString &num)
    {
        return dm().value(QString("select ID from %1 where theNum=?").arg(tradeKind(k).head), {num}).toInt();
    }
    // Shows the screen but does not query it: lists stay empty until "查询" is clicked.
    TradeManageScreen *open(TradeKind k)
    {
        // Deletes any screen opened earlier in the same test before making the new one.
        screen.reset(makeScreen(k));
        screen->show();
        return screen.get();
    }
    // Filters are found by the caption on their tick box, spaces included, exactly as the screen
    // shows it.
    FilterRow *filter(ListScreen *s, const QString &caption)
    {
        for (FilterRow *f : s->filters())
            if (f->box()->text() == caption) return f;
        // Ends the whole test run, because a missing filter caption means the screen layout itself
        // differs.
        qFatal("no filter %s", qPrintable(caption));
    }
    // The receipts of the suppliers whose name contains `text`, as "查询" lists them.
    TradeManageScreen *receiptsOfSuppliers(const QString &text)
    {
        // The partner filter is both filled and ticked before querying; for the search to be
        // applied the box must be checked.
        TradeManageScreen *s = open(TradeKind::Purchase);
        FilterRow *partner = filter(s, "供  应  商");
        partner->lineEdit()->setText(text);
        partner->box()->setChecked(true);
        s->queryButton()->click();
        return s;
    }
};

void TstTradeManage::initTestCase()
{
    // Applies to every test in this object; the directory is removed when the test object is
    // destroyed.
    G.AppPath = m_dir.path() + QLatin1Char('/');
}

void TstTradeManage::init()
{
    // Sets the session date to 2012-11-16. Settlements made through the dialog or at entry get
    // this date unless told otherwise, as detailsFollowTheCurrentRow checks.
    setSession("2012-11-16");
    G.ShopName = "测试商店";
    G.ShopFKC = false;
    G.ShopJH = G.ShopXS = false;
    G.ShopCB = "采购单价";
    G.UserZH = "现金";
    G.UserSFKR = "王五";
    g_shown.clear();
    g_answer = 0;
    // Installed before every test, so no real message box opens unless a test removes the handler,
    // as deleteWithTheRealQuestion does.
    Msg::setHandler([](const Msg::Shown &s) {
        g_shown << s;
        return g_answer;
    });
}

void TstTradeManage::cleanup()
{
    // Clears the handler and every hook, so a hook capturing a finished test's locals cannot be
    // called later.
    Msg::setHandler(nullptr);
    TradeEntryScreen::setPrintHook(nullptr);
    TradeManageScreen::setTicketHook(nullptr);
    ExportOpen::setOpener(nullptr);
}

void TstTradeManage::listsByKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QString>("totals");
    // With paid 10, a deleted 30, paid 30 and a pre-saved 0, three documents are listed: 3 × 30 =
    // 90 in total, 10 + 30 + 0 = 40 paid, and 20 + 0 + 30 = 50 owed. Returns cannot be pre-saved,
    // so 2 documents give 60, 40 and 20.
    QTest::newRow("purchase receipts") << int(TradeKind::Purchase) << "采购入库管理"
        << QStringList{"采购日期", "单号", "供应商", "联系人", "联系电话", "地址", "合计金额", "付款金额", "应付金额",
                       "仓库名称", "经手人", "录入人", "备注", "预存"}
        << "采购数量：3|合计金额：90|付款金额：40|应付金额：50";
    QTest::newRow("sales deliveries") << int(TradeKind::Sales) << "销售出库管理"
        << QStringList{"销售日期", "单号", "客户名称", "联系人", "联系电话", "地址", "合计金额", "收款金额", "应收金额",
                       "仓库名称", "经手人", "录入人", "备注", "预存"}
        << "销售数量：3|合计金额：90|收款金额：40|应收金额：50";
    QTest::newRow("purchase returns") << int(TradeKind::PurchaseReturn) << "采购退货管理"
        << QStringList{"退货日期", "单号", "供应商", "联系人", "联系电话", "地址", "合计金额", "收款金额", "应收金额",
                       "仓库名称", "经手人", "录入人", "备注"}
        << "采购退货数量：2|合计金额：60|收款金额：40|应收金额：20";
    QTest::newRow("sales returns") << int(TradeKind::SalesReturn) << "销售退货管理"
        << QStringList{"退货日期", "单号", "客户名称", "联系人", "联系电话", "地址", "合计金额", "付款金额", "应付金额",
                       "仓库名称", "经手人", "录入人", "备注"}
        << "销售退货数量：2|合计金额：60|付款金额：40|应付金额：20";
}

void TstTradeManage::listsByKind()
{
    QFETCH(int, kind);
    QFETCH(QString, caption);
    QFETCH(QStringList, captions);
    QFETCH(QString, totals);
    Fixture f;
    const TradeKind k = TradeKind(kind);
    // Only receipts and deliveries can be pre-saved. For returns `pre` stays empty and is left out
    // of the expected list.
    const bool preSaves = tradeKind(k).canPreSave;
    const QString first = f.save(k, "10");
    const QString gone = f.save(k, "30");
    // The deleted document comes between the two kept ones, so its number lies between theirs and
    // the list must skip it rather than end before it.
    QCOMPARE(deleteTradeDoc(f.dm(), k, f.idOf(k, gone)).outcome, DeleteOutcome::Deleted);
    const QString second = f.save(k, "30");
    const QString pre = preSaves ? f.save(k, "0", true) : QString();

    TradeManageScreen *s = f.open(k);
    QCOMPARE(s->windowTitle(), caption);
    // Nothing is listed until the query button is pressed.
    QVERIFY(s->resultModel()->rowCount() == 0);
    s->queryButton()->click();
    QCOMPARE(visibleCaptions(s), captions);
    // Newest first; the deleted one is not listed.
    QStringList expected{second, first};
    if (preSaves) expected.prepend(pre);
    // Saved last, the pre-saved document has the highest number and comes first.
    QCOMPARE(column(s, "theNum"), expected);
    QVERIFY(totalsShown(s));
    QStringList labels{s->countLabel()->text()};
    // The owed column differs by kind (payable or receivable), so its name comes from the kind's
    // table rather than a literal.
    for (const char *field : {"theHJ", "theSJ", tradeKind(k).owedColumn.toLatin1().constData()})
        labels << s->totalLabel(QLatin1String(field))->text();
    // Totals over the same filter: the pre-saved one counts as it is stored.
    QCOMPARE(labels.join('|'), totals);

    if (!preSaves) {
        // Return screens stop here with their filter count; they have no "已删除" filter to exercise.
        QVERIFY(s->filters().size() == 11);
        return;
    }
    // Deleted receipts and deliveries are listed with "已删除", and only then.
    f.filter(s, "已删除")->box()->setChecked(true);
    s->queryButton()->click();
    QCOMPARE(column(s, "theNum"), QStringList{gone});
    QCOMPARE(s->valueAt(0, "theDel").toString(), QString("是"));
}

void TstTradeManage::filters_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");   // indexes of the saved documents, newest first
    // "dhsh" in lower case matches the supplier's input code 'DHSH', so the match ignores case.
    // All three of the supplier's documents are found; the other partner's is not.
    QTest::newRow("partner by input code") << "供  应  商" << "dhsh" << QStringList{"2", "1", "0"};
    QTest::newRow("partner by name") << "供  应  商" << "远方" << QStringList{"3"};
    QTest::newRow("contact") << "联  系  人" << "陈" << QStringList{"2", "1", "0"};
    QTest::newRow("number") << "单        号" << "0002" << QStringList{"1"};
    QTest::newRow("warehouse") << "仓库名称" << "二号库" << QStringList{"3"};
    // Only documents that still owe appear: 0 owes 20 and 3 owes 30, while 1 and the pre-saved 2
    // were paid 30 in full.
    QTest::newRow("open balance") << "应付单" << "" << QStringList{"3", "0"};
    QTest::newRow("pre-saved") << "预存单" << "" << QStringList{"2"};
    // Both ends set to the 17th find exactly the three documents of that day, which shows an
    // inclusive range on both ends. Document 3, dated the 18th, is excluded.
    QTest::newRow("date range, both ends included") << "采购日期" << "2012-11-17" << QStringList{"2", "1", "0"};
}

void TstTradeManage::filters()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    Fixture f;
    const TradeKind k = TradeKind::Purchase;
    // nums[3] is the only document of the other partner, the only one dated the 18th, and the only
    // one in the second warehouse, so each single-value filter can isolate it.
    const QStringList nums{f.save(k, "10"), f.save(k, "30"), f.save(k, "30", true),
                           f.save(k, "0", false, "2012-11-18", f.other, "二号库")};
    TradeManageScreen *s = f.open(k);
    FilterRow *row = f.filter(s, box);
    // Filters differ in their editor. Text and combo filters are driven through their user signals
    // (textEdited, activated), which is what ticks the box; date filters and plain boxes are set
    // directly.
    if (row->lineEdit()) {
        row->lineEdit()->setText(text);
        emit row->lineEdit()->textEdited(text);
    } else if (row->comboBox()) {
        row->comboBox()->setCurrentIndex(row->comboBox()->findText(text));
        emit row->comboBox()->activated(row->comboBox()->currentIndex());
    } else if (row->dateFrom()) {
        row->dateFrom()->setDate(QDate::fromString(text, Qt::ISODate));
        row->dateTo()->setDate(QDate::fromString(text, Qt::ISODate));
    } else {
        row->box()->setChecked(true);
    }
    // Checks that the editing above ticked the filter, so the query really applies it.
    QVERIFY(row->isTicked());
    s->queryButton()->click();
    QStringList want;
    // Turns the indexes from the data table into the saved numbers in the expected order.
    for (const QString &i : expected) want << nums[i.toInt()];
    QCOMPARE(column(s, "theNum"), want);
}

void TstTradeManage::detailsFollowTheCurrentRow()
{
    Fixture f;
    // Document a has two lines (cola and tea, 35 in all) and is paid 10 at entry; a later
    // settlement of 5 on the 20th gives it two settlement rows.
    const QString a = f.save(TradeKind::Sales, "10", false, "2012-11-17", 0, "一号库", true);
    settleTradeDoc(f.dm(), TradeKind::Sales, f.idOf(TradeKind::Sales, a), Settlement{"2012-11-20", "5", "现金", "王五"});
    // Saved after a, b has the higher number and is the current row right after the query.
    const QString b = f.save(TradeKind::Sales, "0");
    TradeManageScreen *s = f.open(TradeKind::Sales);
    s->queryButton()->click();
    auto *lines = s->detailModel(0);
    auto *settled = s->detailModel(1);
    // The detail grids start on b: one line and no settlements, since b was paid 0.
    QCOMPARE(detailColumn(lines, "theNum"), QStringList{b});
    QCOMPARE(detailColumn(settled, "theMoney"), QStringList{});
    // The keyboard moves the list and the details follow.
    s->grid()->setFocus();
    QTest::keyClick(s->grid(), Qt::Key_Down);
    QCOMPARE(s->currentValue("theNum").toString(), a);
    QCOMPARE(detailColumn(lines, "SPName"), (QStringList{"可乐", "茶叶"}));
    QCOMPARE(detailColumn(lines, "theZK"), (QStringList{"100", "100"}));
    // The amount paid at entry shows as a settlement of its own, dated with the session date,
    // ahead of the later 5.
    QCOMPARE(detailColumn(settled, "theMoney"), (QStringList{"10", "5"}));
    QCOMPARE(detailColumn(settled, "SKDate"), (QStringList{"2012-11-16", "2012-11-20"}));
    QStringList captions;
    for (int c = 0; c < settled->columnCount(); ++c) captions << settled->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(captions, (QStringList{"单号", "收款日期", "收款金额", "收款方式", "收款人"}));
}

void TstTradeManage::popupItems_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("purchase receipts") << int(TradeKind::Purchase)
        << QStringList{"打印采购入库单 &P", "打印商品标签 &L", "查看供应商信息 &V", "付款 &F", "修改 &M", "删除 &D"};
    QTest::newRow("sales deliveries") << int(TradeKind::Sales)
        << QStringList{"打印销售出库单 &P", "打印全部销售出库单 &A", "查看客户信息 &V", "收款 &S", "修改 &M", "删除 &D"};
    QTest::newRow("purchase returns") << int(TradeKind::PurchaseReturn)
        << QStringList{"打印采购退货单 &P", "查看供应商信息 &V", "收款 &S", "删除 &D"};
    QTest::newRow("sales returns") << int(TradeKind::SalesReturn)
        << QStringList{"打印销售退货单 &P", "查看客户信息 &V", "付款 &F", "删除 &D"};
}

void TstTradeManage::popupItems()
{
    QFETCH(int, kind);
    QFETCH(QStringList, items);
    Fixture f;
    TradeManageScreen *s = f.open(TradeKind(kind));
    QStringList texts;
    for (QAction *a : s->popupMenu()->actions()) texts << a->text();
    QCOMPARE(texts, items);
    // No menu before the first query; on an empty list the items do nothing.
    QCOMPARE(s->grid()->contextMenuPolicy(), Qt::NoContextMenu);
    s->queryButton()->click();
    QCOMPARE(s->grid()->contextMenuPolicy(), Qt::CustomContextMenu);
    // Every item is triggered with no current row; none of them may show a message.
    for (QAction *a : s->popupMenu()->actions()) a->trigger();
    QVERIFY(g_shown.isEmpty());
}

void TstTradeManage::settleRefusedBeforeTheDialog()
{
    Fixture f;
    const QString paid = f.save(TradeKind::Purchase, "30");
    const QString pre = f.save(TradeKind::Purchase, "0", true);
    TradeManageScreen *s = f.open(TradeKind::Purchase);
    s->queryButton()->click();
    // Selects a row, clears earlier messages, and tries to pay. The closer returns the class name
    // of any window that opens, so an empty result means no dialog appeared.
    auto trySettle = [&](int row) {
        s->grid()->setCurrentIndex(s->grid()->model()->index(row, 0));
        g_shown.clear();
        return onModal([&] { action(s, "F1")->trigger(); }, [](QWidget *w) {
            w->close();
            return QString(w->metaObject()->className());
        });
    };
    // Row 1 is the receipt paid 30 of 30: nothing owed, so payment is refused with a message and
    // no dialog.
    QCOMPARE(trySettle(1), QString());
    QCOMPARE(shownTexts(), QStringList{"单号 " + paid + " 应付金额 为零，不能付款！"});
    // Row 0 is the newer, pre-saved receipt; payment is refused for it too, with its own message.
    QCOMPARE(trySettle(0), QString());
    QCOMPARE(shownTexts(), QStringList{"单号 " + pre + " 是预存单，不能付款！"});
}

void TstTradeManage::settleThroughTheDialog()
{
    Fixture f;
    const QString num = f.save(TradeKind::Sales, "10");
    TradeManageScreen *s = f.open(TradeKind::Sales);
    s->queryButton()->click();
    // The real dialog in its own event loop: captions, defaults, an amount typed, "保存".
    const QString seen = onModal([&] { action(s, "S1")->trigger(); }, [](QWidget *w) {
        // The cast fails for any other modal window, and the returned text then fails the
        // comparison below.
        auto *d = qobject_cast<SettleDialog *>(w);
        if (!d) return QString("not a settlement dialog");
        const QString state = QStringList{d->metaObject()->className(), d->windowTitle(), d->amountEdit()->text(),
                                          d->dateEdit()->date().toString(Qt::ISODate), d->accountList()->currentText(),
                                          d->personList()->currentText()}.join('|');
        // The preset amount is cleared first so the typed text does not append to it.
        d->amountEdit()->clear();
        // The stray 'x' must not end up in the amount: the result below shows exactly 12.5 was
        // settled.
        QTest::keyClicks(d->amountEdit(), "12.5x");
        d->findChild<QPushButton *>("BitBtn1")->click();
        return state;
    });
    // The preset amount is the 20 still owed (30 − 10). The date is the session date, and the
    // account and person come from G.UserZH and G.UserSFKR set in init().
    QCOMPARE(seen, "frmXS_SK|" + num + " 收款|20|2012-11-16|现金|王五");
    QVERIFY(g_shown.isEmpty());
    // The list is refreshed with the new figures.
    QCOMPARE(s->valueAt(0, "theYS").toString(), QString("7.5"));
    QVERIFY(totalsShown(s));
    // The customer's own receivable drops to the same 7.5, so the settlement also updates the
    // partner's balance.
    QCOMPARE(s->totalLabel("theSJ")->text(), QString("收款金额：22.5"));
    QCOMPARE(f.dm().value("select theYS from SUnits where ID=?", {f.customer}).toString(), QString("7.5"));
}

void TstTradeManage::settleTheWholeOwedAmount_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("owed");
    QTest::addColumn<bool>("typed");   // typed anew over the preset, or left as preset
    // The largest amount has eleven integer digits and four decimals; the rows check that neither
    // the preset text nor typing loses a digit.
    QTest::newRow("receipt, four decimals, preset") << int(TradeKind::Purchase) << "123456.7891" << false;
    QTest::newRow("receipt, four decimals, typed") << int(TradeKind::Purchase) << "123456.7891" << true;
    QTest::newRow("delivery, the largest amount, preset") << int(TradeKind::Sales) << "99999999999.9999" << false;
    QTest::newRow("sales return, the largest amount, typed") << int(TradeKind::SalesReturn) << "99999999999.9999" << true;
}

void TstTradeManage::settleTheWholeOwedAmount()
{
    // Whatever the books owe on a document is offered whole and can be typed
    // whole: saving it leaves nothing owed.
    QFETCH(int, kind);
    QFETCH(QString, owed);
    QFETCH(bool, typed);
    Fixture f;
    const TradeKind k = TradeKind(kind);
    TradeDoc d = f.doc(k, "0");
    TradeLine l;
    l.sid = f.cola;
    // A single line at count 1 and paid 0 makes the owed amount equal to the price, for example
    // 123456.7891.
    l.price = Money::fromString(owed);
    l.count = Money::fromString("1");
    d.lines << l;
    const QString num = saveTradeDoc(f.dm(), d);
    const QString owedColumn = tradeKind(k).owedColumn;
    TradeManageScreen *s = f.open(k);
    s->queryButton()->click();
    // The list must show the owed amount with all four decimals before the dialog is opened.
    QCOMPARE(s->valueAt(0, owedColumn).toString(), owed);

    QStringList seen;
    // Paying kinds use the "F1" action and receiving kinds "S1", chosen from the settlement kind
    // rather than fixed per test row.
    onModal([&] { action(s, settleKind(k).pay ? "F1" : "S1")->trigger(); },
            [&](QWidget *w) {
                auto *dlg = qobject_cast<SettleDialog *>(w);
                if (!dlg) return QString();
                seen << dlg->amountEdit()->text();
                if (typed) {
                    dlg->amountEdit()->clear();
                    QTest::keyClicks(dlg->amountEdit(), owed);
                    seen << dlg->amountEdit()->text();
                }
                dlg->findChild<QPushButton *>("BitBtn1")->click();
                return QString();
            });
    // The preset, and when typed the retyped value, must both read exactly the owed text.
    QCOMPARE(seen, typed ? (QStringList{owed, owed}) : QStringList{owed});
    QVERIFY2(g_shown.isEmpty(), qPrintable(shownTexts().join('|')));
    const QString table = tradeKind(k).head;
    // After saving, the head row owes 0, its paid column holds the whole amount, and the
    // settlement table sums to it, so nothing is lost by rounding.
    QCOMPARE(Money::fromVariant(f.dm().value(QString("select %1 from %2 where theNum=?").arg(owedColumn, table), {num}))
                 .toString(),
             QString("0"));
    QCOMPARE(Money::fromVariant(f.dm().value(QString("select theSJ from %1 where theNum=?").arg(table), {num})).toString(),
             owed);
    QCOMPARE(Money::fromVariant(f.dm().value(QString("select sum(theMoney) from %1 where theNum=?").arg(tradeKind(k).settleTable),
                                             {num}))
                 .toString(),
             owed);
}

void TstTradeManage::keyboardOnly()
{
    Fixture f;
    // The older receipt has two lines totalling 35, all owed; the newer one is fully paid.
    const QString older = f.save(TradeKind::Purchase, "0", false, "2012-11-17", 0, "一号库", true);
    f.save(TradeKind::Purchase, "30");
    TradeManageScreen *s = f.open(TradeKind::Purchase);
    QVERIFY(QTest::qWaitForWindowActive(s));
    // The screen opens in its first filter; Tab runs along the filters, the
    // buttons, the list and on into the lines and the settlements.
    QCOMPARE(Keys::nameOf(Keys::focus()), QString("DateTimePicker1"));
    // Queries through the button's handler directly, so the focus stays in the filters for the tab
    // walk.
    s->BitBtn1Click();
    // The walk is compared from "BitBtn1" on, so it does not depend on how many filters come
    // before the buttons. It wraps back to the first filter after the last grid and filter box.
    const QStringList walk = Keys::tabWalk(80);
    QCOMPARE(walk.mid(walk.indexOf("BitBtn1")), (QStringList{"BitBtn1", "BitBtn2", "BitBtn3", "DBGrid1", "DBGrid2",
                                                              "DBGrid5", "CheckBox1", "DateTimePicker1"}));
    // Down to the older receipt: its two lines below.
    s->grid()->setFocus();
    Keys::press(Qt::Key_Down);
    QCOMPARE(s->currentValue("theNum").toString(), older);
    QCOMPARE(s->detailModel(0)->rowCount(), 2);

    // Paying 5 from the keyboard: the dialog opens in its date, Tab to the
    // amount (selected, so typing replaces it), on to "保存", Enter.
    QStringList seen;
    onModal([&] { action(s, "F1")->trigger(); }, [&](QWidget *w) {
        seen << Keys::nameOf(Keys::focus());
        // Tab walks the date's parts, then leaves it.
        for (int i = 0; i < 5 && Keys::nameOf(Keys::focus()) == "DateTimePicker1"; ++i) Keys::press(Qt::Key_Tab);
        seen << Keys::nameOf(Keys::focus());
        Keys::type("5");
        // The dialog must still be visible after Enter in the amount, which is checked as "1"
        // below.
        Keys::press(Qt::Key_Return);   // Enter in the amount does nothing more
        seen << QString::number(w->isVisible());
        for (int i = 0; i < 3; ++i) Keys::press(Qt::Key_Tab);
        seen << Keys::nameOf(Keys::focus());
        Keys::press(Qt::Key_Return);
        return QString();
    });
    // Three Tabs from the amount reach "BitBtn1", and Enter there saves.
    QCOMPARE(seen, (QStringList{"DateTimePicker1", "Edit1", "1", "BitBtn1"}));
    // 35 owed minus 5 paid leaves 30.
    QCOMPARE(s->currentValue("theYF").toString(), QString("30"));
    QCOMPARE(f.dm().value("select theMoney from UJH_FK where theNum=?", {older}).toString(), QString("5"));
}

void TstTradeManage::reopenOnlyPreSaved()
{
    Fixture f;
    f.save(TradeKind::Purchase, "30");
    const QString pre = f.save(TradeKind::Purchase, "0", true);
    TradeManageScreen *s = f.open(TradeKind::Purchase);
    s->queryButton()->click();
    auto reopen = [&](int row) {
        s->grid()->setCurrentIndex(s->grid()->model()->index(row, 0));
        return onModal([&] { action(s, "M1")->trigger(); }, [](QWidget *w) {
            auto *e = qobject_cast<frmJH_In *>(w);
            const QString seen = e ? e->myDJNum + "|" + e->findChild<QLineEdit *>("Edit1")->text() : "other";
            w->close();
            return seen;
        });
    };
    // Row 0 is the pre-saved receipt: the entry screen opens with its number and the supplier's
    // name in Edit1.
    QCOMPARE(reopen(0), pre + "|大华商行");
    // A posted document is not reopened.
    QCOMPARE(reopen(1), QString());
    // Nor a deleted one.
    deleteTradeDoc(f.dm(), TradeKind::Purchase, f.idOf(TradeKind::Purchase, pre));
    f.filter(s, "已删除")->box()->setChecked(true);
    s->queryButton()->click();
    // No window opens for a deleted document.
    QCOMPARE(reopen(0), QString());
}

void TstTradeManage::printOnlyPosted()
{
    Fixture f;
    const QString a = f.save(TradeKind::Sales, "30");
    const QString pre = f.save(TradeKind::Sales, "0", true);
    const QString b = f.save(TradeKind::Sales, "30");
    QStringList printed, tickets;
    // The hook records the kind as a number with the document number, so "1:" below marks a sales
    // delivery.
    TradeEntryScreen::setPrintHook([&](TradeKind k, const QString &num, QWidget *) {
        printed << QString::number(int(k)) + ":" + num;
    });
    TradeManageScreen::setTicketHook([&](const QString &num) { tickets << num; });
    TradeManageScreen *s = f.open(TradeKind::Sales);
    s->queryButton()->click();
    // Rows 0 to 2 are b, pre and a, newest first.
    for (int row = 0; row < 3; ++row) {
        s->grid()->setCurrentIndex(s->grid()->model()->index(row, 0));
        action(s, "P1")->trigger();
    }
    // The pre-saved one prints nothing.
    QCOMPARE(printed, (QStringList{"1:" + b, "1:" + a}));
    // One question says how many; No prints nothing.
    g_shown.clear();
    g_answer = 0;
    action(s, "A1")->trigger();
    QVERIFY(tickets.isEmpty());
    QCOMPARE(g_shown.size(), 1);
    QCOMPARE(g_shown[0].kind, Msg::Kind::Question);
    // The question names the count of listed deliveries, 3, pre-saved included.
    QVERIFY2(g_shown[0].text.contains(QStringLiteral(" 3 张")), qPrintable(g_shown[0].text));
    QVERIFY(g_shown[0].defaultNo);
    // Yes: every listed delivery as a ticket, in the list's order, with no
    // further box.
    g_shown.clear();
    g_answer = 1;
    action(s, "A1")->trigger();
    // Answered yes, tickets go out for all three rows, pre-saved included, unlike single printing.
    QCOMPARE(tickets, (QStringList{b, pre, a}));
    QCOMPARE(g_shown.size(), 1);

    // Without a printer it is said once, not once per delivery.
    if (Print::hasDefaultPrinter()) QSKIP("this machine has a default printer");
    TradeManageScreen::setTicketHook(nullptr);
    g_shown.clear();
    action(s, "A1")->trigger();
    // With no ticket hook and no default printer, the question is followed by exactly one error,
    // not one per delivery.
    QCOMPARE(g_shown.size(), 2);
    QCOMPARE(g_shown[1].kind, Msg::Kind::Error);
    QCOMPARE(g_shown[1].text, Print::noPrinterText());
}

void TstTradeManage::deleteAsksAndReverses()
{
    Fixture f;
    const QString num = f.save(TradeKind::Purchase, "10");
    TradeManageScreen *s = f.open(TradeKind::Purchase);
    s->queryButton()->click();
    g_answer = 0;
    action(s, "D1")->trigger();
    QCOMPARE(g_shown.size(), 1);
    QCOMPARE(g_shown[0].kind, Msg::Kind::Question);
    QCOMPARE(g_shown[0].caption, QString("删除"));
    QCOMPARE(g_shown[0].text, QString("确认要删除吗？该删除将不可恢复！"));
    QVERIFY(g_shown[0].defaultNo);
    QCOMPARE(column(s, "theNum"), QStringList{num});
    // The receipt put 3 colas into stock: 100 + 3 = 103, still there after the refused question.
    QCOMPARE(f.dm().myRetKC("一号库", f.cola).toString(), QString("103"));

    g_answer = 1;
    action(s, "D1")->trigger();
    QCOMPARE(column(s, "theNum"), QStringList{});
    // Accepting reverses the stock to 100 and drops the receipt from the current list.
    QCOMPARE(f.dm().myRetKC("一号库", f.cola).toString(), QString("100"));
    // Listed again with "已删除": the item leaves it alone, without a question.
    f.filter(s, "已删除")->box()->setChecked(true);
    s->queryButton()->click();
    g_shown.clear();
    action(s, "D1")->trigger();
    QVERIFY(g_shown.isEmpty());
    // The deletion is logged once; trying again on the already deleted receipt adds no second
    // entry.
    QCOMPARE(f.dm().value("select count(*) from SList where theType='采购入库删除'").toInt(), 1);
}

void TstTradeManage::deleteWithTheRealQuestion()
{
    Fixture f;
    f.save(TradeKind::SalesReturn, "0");
    TradeManageScreen *s = f.open(TradeKind::SalesReturn);
    s->queryButton()->click();
    // Removing the handler lets the real QMessageBox open, which onModal then answers.
    Msg::setHandler(nullptr);
    // The real question box, answered by its Yes button.
    const QString seen = onModal([&] { action(s, "D1")->trigger(); }, [](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (!box) return QString("no box");
        const QString state = box->windowTitle() + "|" + box->text() + "|"
                            + (box->defaultButton() == box->button(QMessageBox::No) ? "No" : "Yes");
        box->button(QMessageBox::Yes)->click();
        return state;
    });
    // The real box has the same caption and text as the recorded one, with No as its default
    // button.
    QCOMPARE(seen, QString("删除|确认要删除吗？该删除将不可恢复！|No"));
    QCOMPARE(s->resultModel()->rowCount(), 0);
    // The sales return is marked deleted rather than removed from its table.
    QCOMPARE(f.dm().value("select theDel from UXS_O").toString(), QString("是"));
}

void TstTradeManage::refusedDeletionIsTold()
{
    Fixture f;
    f.save(TradeKind::Purchase, "0");
    // The receipt raised cola to 103; removing 102 leaves 1, so reversing the receipt's 3 would go
    // below zero.
    f.dm().KC_Do("一号库", f.cola, Money::fromString("102"));
    TradeManageScreen *s = f.open(TradeKind::Purchase);
    s->queryButton()->click();
    g_answer = 1;
    action(s, "D1")->trigger();
    // The message names the product number, warehouse, current stock 1 and the 3 to be removed.
    QCOMPARE(shownTexts().last(), QString("商品 P1 可乐 在仓库 一号库 的库存为 1，减少 3 后将小于零，不能删除！"));
    QCOMPARE(s->resultModel()->rowCount(), 1);
    QCOMPARE(f.dm().value("select theDel from UJH").toString(), QString("否"));
}

void TstTradeManage::titleSortsAllRows()
{
    Fixture f;
    // More documents than one batch of the list, with amounts out of order.
    f.receipts(450, "(i*37)%451 + 0.5");
    TradeManageScreen *s = f.open(TradeKind::Purchase);
    s->queryButton()->click();
    // Only a first batch is fetched, yet the count label below reports all 450, so totals are
    // computed over the whole filter.
    QVERIFY(s->resultModel()->rowCount() < 450);   // a batch, not all
    QVERIFY(totalsShown(s));
    QCOMPARE(s->countLabel()->text(), QString("采购数量：450"));
    const int col = s->resultModel()->columnOf("theHJ");
    // The first click sorts ascending by total, and the smallest of all 450, 1.5, comes first even
    // though it may not be in the fetched batch.
    s->grid()->horizontalHeader()->sectionClicked(col);
    QCOMPARE(s->valueAt(0, "theHJ").toDouble(), 1.5);
    QCOMPARE(s->grid()->model()->headerData(col, Qt::Horizontal, Qt::ForegroundRole).value<QBrush>().color(),
             QColor(Qt::red));
    s->grid()->horizontalHeader()->sectionClicked(col);
    // The second click reverses the order; the header turns from red to blue and stays bold.
    QCOMPARE(s->valueAt(0, "theHJ").toDouble(), 450.5);
    QCOMPARE(s->grid()->model()->headerData(col, Qt::Horizontal, Qt::ForegroundRole).value<QBrush>().color(),
             QColor(Qt::blue));
    QVERIFY(s->grid()->model()->headerData(col, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
    // A refresh keeps the order.
    s->Ref();
    QCOMPARE(s->valueAt(0, "theHJ").toDouble(), 450.5);
}

// A list read page after page to its end: after a deletion and after a
// settlement it shows again as far as it was read, not only its first page.
void TstTradeManage::refreshKeepsEveryPageRead()
{
    Fixture f;
    // 450 receipts owing 10 each: three pages of the list.
    f.receipts(450, "10");
    TradeManageScreen *s = f.open(TradeKind::Purchase);
    s->queryButton()->click();
    int pages = 1;
    // Fetches until the proxy has nothing more, counting pages, so every one of the 450 rows is
    // loaded.
    while (s->sortProxy()->canFetchMore(QModelIndex())) {
        s->sortProxy()->fetchMore(QModelIndex());
        ++pages;
    }
    QVERIFY(pages >= 3);
    QCOMPARE(s->rowCount(), 450);

    // Deleting a receipt of the last page.
    s->grid()->setCurrentIndex(s->grid()->model()->index(420, 0));
    const QString gone = s->currentValue("theNum").toString();
    g_answer = 1;
    // g_answer 1 accepts the deletion question.
    action(s, "D1")->trigger();
    QCOMPARE(f.dm().value("select theDel from UJH where theNum=?", {gone}).toString(), QString("是"));
    QCOMPARE(s->rowCount(), 449);
    QVERIFY(totalsShown(s));
    QCOMPARE(s->countLabel()->text(), QString("采购数量：449"));
    QStringList expected;
    for (int i = 450; i >= 1; --i)
        if (QString("CG%1").arg(i, 4, 10, QChar('0')) != gone) expected << QString("CG%1").arg(i, 4, 10, QChar('0'));
    QCOMPARE(column(s, "theNum"), expected);

    // Paying 4 on another receipt of the last page through the dialog.
    s->grid()->setCurrentIndex(s->grid()->model()->index(430, 0));
    const QString paid = s->currentValue("theNum").toString();
    const QString seen = onModal([&] { action(s, "F1")->trigger(); }, [](QWidget *w) {
        auto *d = qobject_cast<SettleDialog *>(w);
        if (!d) return QString("not a settlement dialog");
        d->amountEdit()->setText("4");
        d->findChild<QPushButton *>("BitBtn1")->click();
        return d->num();
    });
    QCOMPARE(seen, paid);
    QCOMPARE(s->rowCount(), 449);
    QCOMPARE(column(s, "theNum"), expected);
    // The paid receipt owes 10 − 4 = 6 in its own row.
    QCOMPARE(s->valueAt(expected.indexOf(paid), "theYF").toString(), QString("6"));
    // The current row stays on the paid receipt after the refresh.
    QCOMPARE(s->currentValue("theNum").toString(), paid);
}

void TstTradeManage::partnerFilterOverManyPartners_data()
{
    QTest::addColumn<int>("matching");
    // On a server the matching partners are read first and given as values
    // while they are few; past that the filter stays a sub-select.
    QTest::newRow("500 matching partners") << 500;
    QTest::newRow("501 matching partners") << 501;
    QTest::newRow("502 matching partners") << 502;
}

// Every matching partner counts, however many match: the documents of the
// first and the last of them are listed.
void TstTradeManage::partnerFilterOverManyPartners()
{
    QFETCH(int, matching);
    Fixture f;
    f.dm().mySQL("with recursive n(i) as (select 1 union all select i+1 from n where i<?) "
                 "insert into SUnits(theName,thePY,thePro,thePho,theAdd,Remark,theType,theYS,theYF,theState,theDel) "
                 "select '联华分店' || i, '', '', '', '', '', '供应商', 0, 0, '启用', '否' from n", {matching});
    // One row gives the lowest and highest ID of the added partners; the receipts below go to
    // these two.
    const auto ids = f.dm().rows("select min(ID), max(ID) from SUnits where theName like '联华分店%'");
    const QString first = f.save(TradeKind::Purchase, "0", false, "2012-11-17", ids[0][0].toInt());
    const QString last = f.save(TradeKind::Purchase, "0", false, "2012-11-17", ids[0][1].toInt());
    // A receipt of the original supplier, whose name does not contain the search text.
    f.save(TradeKind::Purchase, "0");   // 大华商行's: not listed
    TradeManageScreen *s = f.receiptsOfSuppliers("联华");
    // Both the first and last matching partner's receipts appear, newest first, and nothing else.
    QCOMPARE(column(s, "theNum"), (QStringList{last, first}));
    QVERIFY(totalsShown(s));
    QCOMPARE(s->countLabel()->text(), QString("采购数量：2"));
}

// A refresh (after a settlement, a deletion or a save) lists what the
// filters find now: a partner another seat added since "查询" is found, with
// its documents, as a new "查询" would find it.
void TstTradeManage::refreshLooksThePartnerFilterUpAgain()
{
    Fixture f;
    const int first = f.t.addPartner("联华一店", "供应商");
    const QString firstDoc = f.save(TradeKind::Purchase, "0", false, "2012-11-17", first);
    f.save(TradeKind::Purchase, "0");   // 大华商行's: not listed
    TradeManageScreen *s = f.receiptsOfSuppliers("联华");
    QCOMPARE(column(s, "theNum"), QStringList{firstDoc});

    // Another seat adds a second 联华 and a receipt of it.
    QSqlDatabase seat = f.t.openSeat("counter-2");
    {
        QSqlQuery q(seat);
        QVERIFY(q.exec("insert into SUnits(theName,thePY,thePro,thePho,theAdd,Remark,theType,theYS,theYF,theState,theDel) "
                       "values('联华二店','','','','','','供应商',0,0,'启用','否')"));
        QVERIFY(q.exec("select ID from SUnits where theName='联华二店'") && q.next());
        const int second = q.value(0).toInt();
        q.prepare("insert into UJH(theNum,theDate,myDate,UID,WName,UName,IName,theHJ,theSJ,theYF,theYC,theDel) "
                  "values('CG121118-0001','2012-11-18','2012-11-18',?,'一号库','张三','系统管理员',7,0,7,'否','否')");
        q.addBindValue(second);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    // Releasing the handle before closeSeat matters: a connection is best removed only after every
    // QSqlDatabase copy of it is gone.
    seat = QSqlDatabase();
    TestDb::closeSeat("counter-2");

    // Ref() returns whether the refresh worked and must look the partner filter up again. The
    // partner added from the other connection is found, and its receipt dated the 18th comes
    // first.
    QVERIFY(s->Ref());
    QCOMPARE(column(s, "theNum"), (QStringList{"CG121118-0001", firstDoc}));
    QVERIFY(totalsShown(s));
    QCOMPARE(s->countLabel()->text(), QString("采购数量：2"));
}

void TstTradeManage::manyRowsAreWalkedFewAreSought()
{
    Fixture f;
    // 21 000 receipts of the supplier, and 3 of another partner among them.
    f.dm().mySQL("with recursive n(i) as (select 1 union all select i+1 from n where i<21003) "
                 "insert into UJH(theNum,theDate,myDate,UID,WName,UName,IName,theHJ,theSJ,theYF,theYC,theDel) "
                 "select 'CG' || substr('000000' || i, length('000000' || i) - 5), '2012-11-16', '2012-11-16', cast(case when i % 7000 = 0 then ? else ? end as integer), "
                 "'一号库', '张三', '系统管理员', 1.25, 0, 1.25, '否', '否' from n", {f.other, f.supplier});
    TradeManageScreen *s = f.open(TradeKind::Purchase);
    FilterRow *partner = f.filter(s, "供  应  商");
    partner->lineEdit()->setText("大华");
    partner->box()->setChecked(true);
    s->queryButton()->click();
    // Many rows: walked in the list's order, the partner checked row by row.
    // (On a server the partner's ID is read first and given as a value.)
    QVERIFY(s->lastStatement().contains(f.t.onServer() ? "+H.UID in (?)" : "+H.UID in (select ID from SUnits"));
    QVERIFY(totalsShown(s));
    // 21000 receipts at 1.25 each total 26250.
    QCOMPARE(s->countLabel()->text(), QString("采购数量：21000"));
    // The newest supplier receipt is number 21003, the highest overall.
    QCOMPARE(s->totalLabel("theHJ")->text(), QString("合计金额：26250"));
    QCOMPARE(s->valueAt(0, "theNum").toString(), QString("CG021003"));
    partner->lineEdit()->setText("远方");
    s->queryButton()->click();
    // Few rows: found through the partner index.
    QVERIFY(!s->lastStatement().contains("+H.UID"));
    QVERIFY(totalsShown(s));
    QCOMPARE(s->countLabel()->text(), QString("采购数量：3"));
    // The other partner has only three receipts, so the partner condition is left plain and they
    // come back newest first.
    QCOMPARE(column(s, "theNum"), (QStringList{"CG021000", "CG014000", "CG007000"}));
}

void TstTradeManage::exportLayout()
{
    Fixture f;
    // A receipt paid 10 (owes 20) and a pre-saved one paid 0 (owes 30).
    f.save(TradeKind::Purchase, "10");
    f.save(TradeKind::Purchase, "0", true);
    QString written;
    // The opener records the written path instead of opening the file, and reports success.
    ExportOpen::setOpener([&](const QString &p) { written = p; return true; });
    TradeManageScreen *s = f.open(TradeKind::Purchase);
    s->queryButton()->click();
    s->excelButton()->click();
    XlsxRead x;
    // The file is read back by the test's own xlsx reader; its error text is printed on failure.
    QVERIFY2(x.load(written), qPrintable(x.error()));
    QCOMPARE(x.text("A1"), QString("测试商店采购入库表"));
    QStringList header;
    for (const char *c : {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O"})
        header << x.text(QString(c) + "2");
    QCOMPARE(header, (QStringList{"序号", "采购日期", "单号", "供应商", "联系人", "联系电话", "地址", "合计金额",
                                  "付款金额", "应付金额", "仓库名称", "经手人", "录入人", "备注", ""}));
    // The date column is written as a string cell ("s" in the xlsx format), not a date or number.
    QCOMPARE(x.type("B3"), QString("s"));
    // Row 1 is the title (shop name and list caption), row 2 the header, rows 3 and 4 the two
    // receipts, so the totals land in row 5.
    QCOMPARE(x.text("A5"), QString("合计"));
    // Totals: 30 + 30 = 60, paid 10 + 0 = 10, owed 20 + 30 = 50.
    QCOMPARE(x.value("H5").toDouble(), 60.0);
    QCOMPARE(x.value("I5").toDouble(), 10.0);
    QCOMPARE(x.value("J5").toDouble(), 50.0);
    // Widths as set, within the padding the file format adds.
    QVERIFY(qAbs(x.width("D") - 18) < 1);
    QVERIFY(qAbs(x.width("N") - 10) < 1);
}

void TstTradeManage::settlementQuery()
{
    Fixture f;
    // This receipt gets three settlements: 10 at entry on the session date, then 5 on the 20th and
    // 7 on the 21st.
    const QString three = f.save(TradeKind::Purchase, "10");
    const int id = f.idOf(TradeKind::Purchase, three);
    settleTradeDoc(f.dm(), TradeKind::Purchase, id, Settlement{"2012-11-20", "5", "现金", "张三"});
    settleTradeDoc(f.dm(), TradeKind::Purchase, id, Settlement{"2012-11-21", "7", "现金", "王五"});
    f.save(TradeKind::Purchase, "0");                       // no settlement: not listed
    const QString gone = f.save(TradeKind::Purchase, "30");  // deleted: not listed
    deleteTradeDoc(f.dm(), TradeKind::Purchase, f.idOf(TradeKind::Purchase, gone));

    frmJH_FKQ q;
    q.show();
    QCOMPARE(q.windowTitle(), QString("采购入库付款查询"));
    q.queryButton()->click();
    // One row per settlement, not per document, in the order shown: 10, 5, 7. The total 10 + 5 + 7
    // = 22.
    QCOMPARE(column(&q, "theNum"), (QStringList{three, three, three}));
    QCOMPARE(column(&q, "theMoney"), (QStringList{"10", "5", "7"}));
    QCOMPARE(column(&q, "setPerson"), (QStringList{"王五", "张三", "王五"}));
    QVERIFY(totalsShown(&q));
    QCOMPARE(q.countLabel()->text(), QString("采购入库付款数量：3"));
    QCOMPARE(q.totalLabel("theMoney")->text(), QString("付款金额：22"));

    // Both date ranges together, each inclusive at both ends.
    for (FilterRow *r : q.filters()) {
        if (!r->dateFrom()) continue;
        const bool settled = r->box()->text() == "付款日期";
        // The settlement date runs from the 16th to the 20th, and the document date is fixed to
        // the 17th. This keeps 10 (on the 16th) and 5 (on the 20th) and drops 7 (on the 21st).
        r->dateFrom()->setDate(QDate(2012, 11, settled ? 16 : 17));
        r->dateTo()->setDate(QDate(2012, 11, settled ? 20 : 17));
    }
    q.queryButton()->click();
    // Settlements on both range ends are kept, so both ranges are inclusive.
    QCOMPARE(column(&q, "theMoney"), (QStringList{"10", "5"}));
    for (FilterRow *r : q.filters())
        if (r->box()->text() == "付款日期") r->dateFrom()->setDate(QDate(2012, 11, 22));
    q.queryButton()->click();
    QVERIFY(totalsShown(&q));
    QCOMPARE(q.countLabel()->text(), QString("采购入库付款数量：0"));
    // With nothing found the count is 0 and the money total is left blank after the colon.
    QCOMPARE(q.totalLabel("theMoney")->text(), QString("付款金额："));
}

void TstTradeManage::menuOpensTheScreens_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("screen");
    const char *rows[][2] = {
        {"采购入库管理 &B", "frmJH_M"}, {"采购入库明细查询 &C", "frmJH_MX"}, {"采购入库付款查询 &D", "frmJH_FKQ"},
        {"采购退货管理 &F", "frmCG_O_M"}, {"采购退货明细查询 &G", "frmCG_O_MX"}, {"采购退货收款查询 &H", "frmCG_O_SKQ"},
        {"销售出库管理 &B", "frmXS_M"}, {"销售出库明细查询 &C", "frmXS_MX"}, {"销售出库收款查询 &D", "frmXS_SKQ"},
        {"销售退货管理 &F", "frmXS_O_M"}, {"销售退货明细查询 &G", "frmXS_O_MX"}, {"销售退货付款查询 &H ", "frmXS_O_FKQ"},
    };
    // Rows are named by screen class, so a failure reports which screen was meant.
    for (const auto &r : rows) QTest::newRow(r[1]) << QString(r[0]) << QString(r[1]);
}

void TstTradeManage::menuOpensTheScreens()
{
    QFETCH(QString, item);
    QFETCH(QString, screen);
    Fixture f;
    // Registers the screens so the main window's menu items can open them.
    Screens::registerAll();
    frmMain main;
    // Rights are applied first because they decide which menu items are enabled.
    main.applyRights(1);
    QAction *a = nullptr;
    for (int top = 0; top < main.topCount() && !a; ++top)
        for (QAction *i : main.topMenu(top)->actions())
            if (i->text() == item) a = i;
    QVERIFY(a);
    // Purchase items share their captions with sales items: take the right menu.
    if (screen.startsWith("frmXS")) {
        for (QAction *i : main.topMenu(2)->actions())
            if (i->text() == item) a = i;
    }
    a->trigger();
    QCOMPARE(main.mdiArea()->subWindowList().size(), 1);
    QWidget *w = main.mdiArea()->subWindowList().first()->widget();
    QCOMPARE(w->objectName(), screen);
    // Each item opens exactly one sub-window, which holds the expected screen and is maximized.
    QVERIFY(main.mdiArea()->subWindowList().first()->isMaximized());
}

QTEST_MAIN(TstTradeManage)
#include "tst_trademanage.moc"
