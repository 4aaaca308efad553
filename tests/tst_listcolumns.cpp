// The columns of every list, query and report screen on books with long
// document numbers, big amounts and long remarks, in a window as wide as a
// 1366-pixel screen:
//   - every shown column is as wide as its bold title and every text it shows
//     (free text stops at its cap), in the list and the grids under it;
//   - a width the user drags is kept for the screen and column, and
//     "恢复默认列宽" gives the worked-out width back;
//   - the pop-up menu opens from the keyboard with its first item lit, every
//     item has its key, "按此列排序" sorts by the current column, ascending and
//     then descending, and Ctrl+C still copies the current cell.
#include "data/globals.h"
#include "money/voucher.h"
#include "shell/screens.h"
#include "stock/frmslist.h"
#include "stock/stockcount.h"
#include "stock/stockdoc.h"
#include "testdb.h"
#include "testreceipt.h"
#include "trade/tradedoc.h"
#include "ui/columnwidths.h"
#include "ui/docmanage.h"
#include "ui/listscreen.h"
#include "ui/msg.h"
#include "ui/resultmodel.h"
#include "ui/sortheader.h"

#include <QClipboard>
#include <QHeaderView>
#include <QMenu>
#include <QSettings>
#include <QStandardPaths>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// One long remark, written below into the remark of every product, partner, document, line and
// count line, so that every remark column carries long free text.
const QString LongRemark = QStringLiteral("这位客户要求周末送货到仓库后门，并且需要开具增值税专用发票，联系人电话已经变更请注意核对");

// Members are initialised in declaration order, so t exists before supplier, cola and tea call it;
// moving t below them would make those calls use an unconstructed TestDb.
struct Books {
    TestDb t;
    int supplier = t.addPartner(QStringLiteral("杭州市西湖区大华食品批发商行有限公司"), QStringLiteral("两者皆是"));
    int cola = t.addProduct(QStringLiteral("可口可乐经典装碳酸饮料"), Money::fromString("123456.7891"),
                            Money::fromString("199999.9999"));
    int tea = t.addProduct(QStringLiteral("西湖龙井"), Money::fromString("10"), Money::fromString("15"));

    Books()
    {
        t.addWarehouse(QStringLiteral("一号库"));
        t.addWarehouse(QStringLiteral("二号库"));
        t.dm().mySQL(QStringLiteral("insert into SStaff(theName,Remark,theState) values('张三','','启用'),('李四','','启用')"));
        // Every product's number becomes 'P' followed by its ID, and every product's remark
        // becomes LongRemark.
        t.dm().mySQL(QStringLiteral("update SShop set theNum='P' || ID, Remark=?"), {LongRemark});
        // Every partner gets a contact, a phone, the long remark as its address and the long
        // remark as its remark, so partner columns are wide too.
        t.dm().mySQL(QStringLiteral("update SUnits set thePro='陈经理', thePho='0571-88886666', theAdd=?, Remark=?"),
                     {LongRemark, LongRemark});
        trade(TradeKind::Purchase, cola, "54321.9876", "123456.7891", "1000000.5");
        // The tea purchase of count 3 is saved after the cola purchase; keyboardMenuSortsAndCopies
        // relies on that order.
        trade(TradeKind::Purchase, tea, "3", "10", "1");
        trade(TradeKind::Sales, cola, "1234.5678", "199999.9999", "2000000.25");
        trade(TradeKind::Sales, tea, "1", "15", "1");
        trade(TradeKind::PurchaseReturn, cola, "10.5", "123456.7891", "100.5");
        trade(TradeKind::SalesReturn, cola, "2.25", "199999.9999", "100.5");
        // One document each of loss, overage and transfer. A transfer needs the issuing warehouse
        // 一号库 and the receiving warehouse 二号库, so it is the only one given both.
        for (StockKind k : {StockKind::Loss, StockKind::Overage, StockKind::Transfer}) {
            StockDoc d = oneLineStockDoc(k, cola, QStringLiteral("99.9999"), QStringLiteral("123456.7891"));
            if (k == StockKind::Transfer) {
                d.issuing = QStringLiteral("一号库");
                d.warehouse = QStringLiteral("二号库");
            }
            d.remark = LongRemark;
            StockCheck refused;
            // Saving returns the new document number; an empty number means the save was refused,
            // and refused.message says why.
            QVERIFY2(!saveStockDoc(t.dm(), d, &refused).isEmpty(), qPrintable(refused.message));
        }
        // The assembly document issues from 一号库, and its second side takes one tea line at a large
        // price.
        StockDoc cz = oneLineStockDoc(StockKind::Assembly, cola, QStringLiteral("99.9999"), QStringLiteral("123456.7891"));
        cz.issuing = QStringLiteral("一号库");
        cz.sides[1] << oneLine<StockLine>(tea, QStringLiteral("1"), QStringLiteral("99999.9999"));
        cz.remark = LongRemark;
        StockCheck refused;
        QVERIFY2(!saveStockDoc(t.dm(), cz, &refused).isEmpty(), qPrintable(refused.message));
        // A posted count of 一号库, then one still being counted.
        for (bool post : {true, false}) {
            CountDoc pd;
            pd.myDate = G.WorkDate;
            pd.warehouse = QStringLiteral("一号库");
            pd.handler = QStringLiteral("张三");
            pd.remark = LongRemark;
            // The count sheet starts from the warehouse's current stock lines; each line then gets
            // a large counted amount and the long remark.
            pd.lines = countSheet(t.dm(), pd.warehouse);
            for (CountLine &l : pd.lines) {
                l.counted = Money::fromString("12345.6789");
                l.remark = LongRemark;
            }
            CountRefusal refused;
            const QString num = post ? postCount(t.dm(), pd, &refused).num : saveCount(t.dm(), pd, &refused);
            QVERIFY2(!num.isEmpty(), qPrintable(refused.message));
        }
        // One payment and one receipt, both for the supplier with an eight-digit amount, so the
        // money columns get wide values.
        for (VoucherKind k : {VoucherKind::Payment, VoucherKind::Receipt}) {
            Voucher v;
            v.kind = k;
            v.uid = supplier;
            v.partnerName = QStringLiteral("大华");
            v.myDate = G.WorkDate;
            v.amountText = QStringLiteral("98765432.1234");
            v.account = QStringLiteral("现金");
            v.handler = QStringLiteral("张三");
            v.remark = LongRemark;
            VoucherCheck refused;
            QVERIFY2(!saveVoucher(t.dm(), v, &refused).isEmpty(), qPrintable(refused.message));
        }
    }

    // Takes count, price and paid in that order, but passes them to oneLineTradeDoc as count,
    // paid, price; keep that order when adding calls.
    void trade(TradeKind k, int sid, const char *count, const char *price, const char *paid)
    {
        TradeDoc d = oneLineTradeDoc(k, supplier, QStringLiteral("大华"), sid, QLatin1String(count),
                                     QLatin1String(paid), QLatin1String(price));
        d.remark = LongRemark;
        d.lines[0].remark = LongRemark;
        TradeCheck refused;
        QVERIFY2(!saveTradeDoc(t.dm(), d, &refused).isEmpty(), qPrintable(refused.message));
    }
};

// Shows `name` as a list screen in a 1366-pixel wide window, queried.
std::unique_ptr<ListScreen> openQueried(const QString &name)
{
    // Any registered screen that is not a ListScreen is deleted by w when this returns nullptr.
    // The pointer is released only after the cast succeeds.
    std::unique_ptr<QWidget> w(Screens::create(name, nullptr));
    auto *s = qobject_cast<ListScreen *>(w.get());
    if (!s) return nullptr;
    w.release();
    // The 1366-pixel width is the screen width the column checks are judged against.
    s->resize(1366, 680);
    s->show();
    // Runs the screen's query, so the grid holds rows and the columns have been fitted to them.
    s->BitBtn1Click();
    return std::unique_ptr<ListScreen>(s);
}

// Returns the index of the first column with exactly this caption, or -1 when none matches.
int columnOf(const ResultModel *m, const QString &caption)
{
    for (int i = 0; i < m->columns().size(); ++i)
        if (m->columns()[i].caption == caption) return i;
    return -1;
}

// What the grid needs to show a column whole: the bold title within the
// header's margins, each text within the delegate's margins. Texts wider
// than the cap of free text are left out; so is a capped column's title check
// of its texts.
QString tooNarrow(const QString &where, QTableView *view, const ResultModel *m)
{
    QHeaderView *h = view->horizontalHeader();
    // Titles are measured in bold, so a title that fits only in the normal font still fails.
    QFont bold = h->font();
    bold.setBold(true);
    const QFontMetrics titleFm(bold), cellFm(view->font());
    // The header margin counts once on each side. If the style gives 4, a title needs its bold
    // width plus 8.
    const int headerMargin = 2 * view->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    // A cell needs the focus frame margin plus one pixel on each side. With a frame margin of 2
    // that is 6 pixels beyond the text.
    const int cellMargin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    for (int c = 0; c < m->columns().size(); ++c) {
        // Hidden columns have no shown width to check.
        if (view->isColumnHidden(c)) continue;
        const ListColumn &col = m->columns()[c];
        const int size = h->sectionSize(c);
        // The title check runs for every shown column, capped free text or not.
        if (size < titleFm.horizontalAdvance(col.caption) + headerMargin)
            return QStringLiteral("%1 %2: title needs more than %3").arg(where, col.caption).arg(size);
        // Only the first 200 rows are measured, which is enough for these books and keeps long
        // lists quick.
        for (int r = 0; r < qMin(m->rowCount(), 200); ++r) {
            const QString text = m->text(r, c);
            const int need = cellFm.horizontalAdvance(text) + cellMargin;
            // A free-text value wider than the cap may be cut, so it is skipped; number texts are
            // always checked in full.
            if (!col.isNumber() && need > ColumnWidths::TextCap) continue;
            if (size < need) return QStringLiteral("%1 %2: \"%3\" needs %4, has %5").arg(where, col.caption, text).arg(need).arg(size);
        }
    }
    // An empty result means every shown column fits its title and its texts.
    return QString();
}

} // namespace

class TstListColumns : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void everyColumnShowsItsTexts();
    void draggedWidthKeptAndRestored();
    void keyboardMenuSortsAndCopies();

private:
    // Holds the directory G.AppPath points to; it lives as long as the test object.
    QTemporaryDir m_dir;
};

void TstListColumns::initTestCase()
{
    // Test mode moves Qt's standard locations to test paths, so the user's real files stay
    // untouched.
    QStandardPaths::setTestModeEnabled(true);
    G.AppPath = m_dir.path() + QLatin1Char('/');
    Screens::registerAll();
}

void TstListColumns::init()
{
    // Settings are cleared before and after each test, so a width kept by one test cannot show up
    // in another.
    QSettings(QStringLiteral("jxc"), QStringLiteral("jxc")).clear();
    setSession(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    // Messages are logged instead of shown, and answered with 0, so no dialog stops the run.
    Msg::setHandler([](const Msg::Shown &s) {
        qWarning("message: %s", qPrintable(s.text));
        return 0;
    });
}

void TstListColumns::cleanup()
{
    Msg::setHandler(nullptr);
    QSettings(QStringLiteral("jxc"), QStringLiteral("jxc")).clear();
}

void TstListColumns::everyColumnShowsItsTexts()
{
    Books b;
    // Names are sorted so that failures always come up in the same order.
    QStringList names = Screens::names();
    names.sort();
    int lists = 0;
    for (const QString &name : names) {
        std::unique_ptr<ListScreen> s = openQueried(name);
        // Registered screens that are not list screens are skipped and not counted.
        if (!s) continue;
        ++lists;
        QVERIFY2(s->rowCount() > 0, qPrintable(name + QStringLiteral(" lists nothing")));
        const QString narrow = tooNarrow(name, s->grid(), s->resultModel());
        QVERIFY2(narrow.isEmpty(), qPrintable(narrow));
        if (auto *d = qobject_cast<DocManageScreen *>(s.get())) {
            // Detail grids are numbered from 0 until detailGrid returns null.
            for (int i = 0; d->detailGrid(i); ++i) {
                QVERIFY2(d->detailModel(i)->rowCount() > 0, qPrintable(name + QStringLiteral(" detail empty")));
                const QString n = tooNarrow(name + QLatin1Char('/') + d->detailGrid(i)->objectName(), d->detailGrid(i),
                                            d->detailModel(i));
                QVERIFY2(n.isEmpty(), qPrintable(n));
            }
        }
        // Every menu item except separators must carry a '&' key in its text.
        for (QAction *a : s->popupMenu()->actions())
            if (!a->isSeparator())
                QVERIFY2(a->text().contains(QLatin1Char('&')), qPrintable(name + QLatin1Char(' ') + a->text()));
    }
    // A floor on the number of list screens, so the loop cannot pass by checking almost nothing.
    QVERIFY(lists >= 30);

    // The movement ledger of one product, a window of its own.
    frmSList ledger;
    ledger.setProduct(b.cola);
    ledger.resize(1000, 500);
    ledger.show();
    QVERIFY(ledger.model()->rowCount() > 0);
    const QString narrow = tooNarrow(QStringLiteral("frmSList"), ledger.grid(), ledger.model());
    QVERIFY2(narrow.isEmpty(), qPrintable(narrow));
}

void TstListColumns::draggedWidthKeptAndRestored()
{
    Books b;
    std::unique_ptr<ListScreen> s = openQueried(QStringLiteral("frmJH_M"));
    QVERIFY(s);
    const int num = columnOf(s->resultModel(), QStringLiteral("单号"));
    QVERIFY(num >= 0);
    QHeaderView *h = s->grid()->horizontalHeader();
    // The worked-out width, used as the reference for the kept and restored widths.
    const int fitted = h->sectionSize(num);
    // A drag of the divider is a resize of the section.
    h->resizeSection(num, fitted + 77);
    auto *detail = qobject_cast<DocManageScreen *>(s.get())->detailGrid(0);
    const int detailNum = columnOf(qobject_cast<DocManageScreen *>(s.get())->detailModel(0), QStringLiteral("单号"));
    const int detailFitted = detail->columnWidth(detailNum);
    detail->horizontalHeader()->resizeSection(detailNum, detailFitted + 33);
    // Closing the screen and opening it again shows that the dragged width is kept for the next
    // opening.
    s.reset();

    s = openQueried(QStringLiteral("frmJH_M"));
    h = s->grid()->horizontalHeader();
    QCOMPARE(h->sectionSize(num), fitted + 77);
    detail = qobject_cast<DocManageScreen *>(s.get())->detailGrid(0);
    QCOMPARE(detail->columnWidth(detailNum), detailFitted + 33);
    // Another query keeps it too; another screen has its own.
    s->BitBtn1Click();
    QCOMPARE(h->sectionSize(num), fitted + 77);
    std::unique_ptr<ListScreen> other = openQueried(QStringLiteral("frmXS_M"));
    // frmXS_M is checked at the same column index, and must not have taken frmJH_M's dragged
    // width.
    QVERIFY(other->grid()->horizontalHeader()->sectionSize(num) < fitted + 77);
    other.reset();

    // The "恢复默认列宽" item: both the list and its detail grid go back to their worked-out widths.
    s->widthsItem()->trigger();
    QCOMPARE(h->sectionSize(num), fitted);
    QCOMPARE(detail->columnWidth(detailNum), detailFitted);
    // Queries and moves in the list change widths without keeping any.
    s->BitBtn1Click();
    QTest::keyClick(s->grid(), Qt::Key_Down);
    // After the restore, a query and a move inside the list, no width is left in the settings.
    QCOMPARE(QSettings(QStringLiteral("jxc"), QStringLiteral("jxc")).allKeys(), QStringList());
    QCOMPARE(h->sectionSize(num), fitted);
    s.reset();
    s = openQueried(QStringLiteral("frmJH_M"));
    QCOMPARE(s->grid()->horizontalHeader()->sectionSize(num), fitted);
}

void TstListColumns::keyboardMenuSortsAndCopies()
{
    Books b;
    std::unique_ptr<ListScreen> s = openQueried(QStringLiteral("frmJH_MX"));
    QVERIFY(s);
    QVERIFY(QTest::qWaitForWindowActive(s.get()));
    // Only the two purchases are listed: the cola purchase and the tea purchase.
    QCOMPARE(s->rowCount(), 2);
    QTableView *g = s->grid();
    g->setFocus();
    const int count = columnOf(s->resultModel(), QStringLiteral("数量"));
    QVERIFY(count > 0);
    // Newest line first: the tea (3) before the cola (54321.9876).
    QCOMPARE(s->valueAt(0, QStringLiteral("theCount")).toString().left(1), QStringLiteral("3"));
    g->setCurrentIndex(g->model()->index(0, 0));
    while (g->currentIndex().column() < count) QTest::keyClick(g, Qt::Key_Right);
    QCOMPARE(g->currentIndex().column(), count);

    // Opens the pop-up menu with either the Menu key or Shift+F10. It checks that the first item
    // is lit, picks "按此列排序" by its O key, then waits for the menu to close.
    const auto chooseSort = [&](bool menuKey) {
        if (menuKey) QTest::keyClick(g, Qt::Key_Menu);
        else QTest::keyClick(g, Qt::Key_F10, Qt::ShiftModifier);
        QMenu *m = s->popupMenu();
        QTRY_VERIFY(m->isVisible());
        QCOMPARE(m->activeAction(), m->actions().first());
        QTest::keyClick(m, Qt::Key_O);
        QTRY_VERIFY(!m->isVisible());
    };
    // The first sort is ascending; tea's 3 sorts before 54321.9876, so tea stays in row 0.
    chooseSort(true);
    QCOMPARE(s->sortProxy()->sortedColumn(), count);
    QCOMPARE(s->sortProxy()->sortedOrder(), Qt::AscendingOrder);
    QCOMPARE(s->valueAt(0, QStringLiteral("theCount")).toString().left(1), QStringLiteral("3"));
    QCOMPARE(g->currentIndex().column(), count);
    // Sorting the same column again flips the order, bringing cola's 54321.9876 to the top.
    chooseSort(false);
    QCOMPARE(s->sortProxy()->sortedColumn(), count);
    QCOMPARE(s->sortProxy()->sortedOrder(), Qt::DescendingOrder);
    QVERIFY(s->valueAt(0, QStringLiteral("theCount")).toString().startsWith(QLatin1String("54321")));

    // Ctrl+C copies the current cell as shown.
    g->setCurrentIndex(g->model()->index(0, count));
    QApplication::clipboard()->clear();
    QTest::keyClick(g, Qt::Key_C, Qt::ControlModifier);
    // The copied text is the cell as shown, four decimals included.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("54321.9876"));
}

QTEST_MAIN(TstListColumns)
#include "tst_listcolumns.moc"
