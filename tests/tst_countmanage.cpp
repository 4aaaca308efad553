// The stock count's management screen and line query: saved and posted
// counts with their state and figures, the lines of the current count with
// the differences of a posting only, deletion with the real question, the
// printed count and the sheet to count on (with and without the book
// quantities, never for a blind count), the line query's totals and the
// spreadsheets, the menu.
#include "listwait.h"
#include "data/globals.h"
#include "modalwatch.h"
#include "shell/main.h"
#include "shell/screens.h"
#include "stock/countprint.h"
#include "stock/countsheetmodel.h"
#include "stock/frmpd_in.h"
#include "stock/frmpd_m.h"
#include "stock/frmpd_mx.h"
#include "stock/stockcount.h"
#include "testdb.h"
#include "ui/exportopen.h"
#include "ui/msg.h"
#include "ui/resultmodel.h"
#include "xlsxread.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {

// Every message the recording handler set up in init() receives, in order. It is cleared for each
// test, and by hand where a test checks a later step on its own.
QVector<Msg::Shown> g_shown;
// The button code the recording handler returns for each message. A test sets it before the step
// that asks: 0 declines a question and 1 accepts it, as the sheet test's data rows show.
int g_answer = 0;

// Only the texts are kept, so the comparisons ignore captions and buttons.
QStringList shownTexts()
{
    QStringList out;
    for (const Msg::Shown &s : g_shown) out << s.text;
    return out;
}

// Fixture amounts are written as text, such as "2.5", and parsed with Money::fromString.
Money m(const char *s) { return Money::fromString(QString::fromUtf8(s)); }

// Hidden columns are skipped, so the list compares the captions the user sees, in the model's
// column order.
QStringList visibleCaptions(QTableView *view)
{
    QStringList out;
    for (int c = 0; c < view->model()->columnCount(); ++c)
        if (!view->isColumnHidden(c)) out << view->model()->headerData(c, Qt::Horizontal).toString();
    return out;
}

// A list column as the grid shows it, in the grid's order.
QStringList column(ListScreen *s, const QString &field)
{
    QStringList out;
    // The column number comes from the result model but is read through the grid's model, so the
    // two must number their columns alike. Rows come in the grid's order, which is what the
    // newest-first checks rely on.
    const int c = s->resultModel()->columnOf(field);
    for (int r = 0; r < s->grid()->model()->rowCount(); ++r)
        out << s->grid()->model()->index(r, c).data().toString();
    return out;
}

// Reads a detail model's text for one field, row by row, as the lower grid shows it.
QStringList detail(ResultModel *m, const QString &field)
{
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r) out << m->text(r, m->columnOf(field));
    return out;
}

// Finds an action by its object name among the widget's children; returns null when there is none.
QAction *action(QWidget *s, const char *name) { return s->findChild<QAction *>(name); }

// Makes the count with this number the current row. The screen's detail model follows the current
// row, which is how the tests switch between the saved and the posted count.
void selectCount(ListScreen *s, const QString &num)
{
    for (int r = 0; r < s->grid()->model()->rowCount(); ++r)
        if (s->valueAt(r, "theNum").toString() == num) {
            s->grid()->setCurrentIndex(s->grid()->model()->index(r, 0));
            return;
        }
    QFAIL(qPrintable("not listed: " + num));
}

// The text of a PDF laid out as printed, and its rows of words.
QString pdfText(const QString &file)
{
    QProcess p;
    // Runs pdftotext with "-layout" so each printed row stays on one line that words() can split.
    // UTF-8 output keeps the Chinese captions intact.
    p.start("pdftotext", {"-layout", "-enc", "UTF-8", file, "-"});
    // A process that runs past 30 s or exits with an error yields an empty string. The caller's
    // title comparison then fails instead of the test hanging.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Blank lines are dropped and runs of spaces collapse, so each printed row becomes its list of
// cells. An empty cell vanishes, so a row with an uncounted quantity is one word shorter.
QVector<QStringList> words(const QString &text)
{
    QVector<QStringList> out;
    for (const QString &l : text.split('\n'))
        if (!l.trimmed().isEmpty()) out << l.simplified().split(' ');
    return out;
}

// The printed line rows: those starting with a running number and a code.
QVector<QStringList> lineRows(const QString &text)
{
    QVector<QStringList> out;
    for (const QStringList &w : words(text))
        if (w.size() > 1 && QRegularExpression("^\\d+$").match(w[0]).hasMatch() && w[1].startsWith('P')) out << w;
    return out;
}

QStringList rowStarting(const QString &text, const QString &first)
{
    // Returns the first row whose first word matches, or an empty list when none does, so a
    // comparison against it fails with both sides shown.
    for (const QStringList &w : words(text))
        if (w.value(0) == first) return w;
    return {};
}

} // namespace

// Each test slot builds its own Fixture, so counts made in one slot are not listed in another.
class TstCountManage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void listShowsSavedAndPostedCounts();
    void filters();
    void continuesAnUnpostedCount();
    void deleteWithTheRealQuestion();
    void lineQuery();
    void printsThePostedCount();
    void printsTheSheet_data();
    void printsTheSheet();
    void exportsTheList();
    void menuOpensTheScreens_data();
    void menuOpensTheScreens();

private:
    struct Fixture;
    // Lives for the whole run. initTestCase points the app path at it, and the print tests write
    // their PDFs into it.
    QTemporaryDir m_dir;
};

struct TstCountManage::Fixture {
    TestDb t;
    // These members are set up before the constructor body runs. In this order the tests expect
    // cola, tea and biscuit to carry the codes P1, P2 and P3 once the body sets theNum.
    int cola = t.addProduct("可乐", m("2.5"));
    int tea = t.addProduct("茶叶", m("10"));
    int biscuit = t.addProduct("饼干", m("1.5"));
    // Owns the screen passed to show(). Showing another screen deletes the previous one, and the
    // last one goes with the fixture at the end of the test.
    std::unique_ptr<ListScreen> screen;
    // Numbers of the counts threeCounts() makes: the one posted, the one saved and not posted, and
    // the one saved and then deleted.
    QString posted, saved, gone;

    Fixture()
    {
        t.addWarehouse("一号库");
        t.addWarehouse("二号库");
        // Two active staff members, so the handler filter and the sheets have names to pick from.
        dm().mySQL("insert into SStaff(theName,Remark,theState) values('王五','','启用'),('张三','','启用')");
        dm().mySQL("update SShop set theNum='P' || ID");
        // Input codes, so the line query's product-name filter can find cola by "KL".
        dm().mySQL("update SShop set thePY='KL' where ID=?", {cola});
        dm().mySQL("update SShop set thePY='CY' where ID=?", {tea});
        dm().mySQL("update SDept set theName='测试商店'");
        // The stock the counts are taken against: 一号库 holds 100 cola, 100 tea and 4 biscuits; 二号库
        // holds 10 cola.
        dm().KC_Up("一号库", cola, m("100"));
        dm().KC_Up("一号库", tea, m("100"));
        dm().KC_Up("一号库", biscuit, m("4"));
        dm().KC_Up("二号库", cola, m("10"));
    }
    frmDM &dm() { return t.dm(); }

    // The sheet of a warehouse, counted by product ("" not counted).
    CountDoc sheet(const QString &warehouse, const QHash<int, QString> &counts, const QString &handler = "张三",
                   const QString &date = "2012-11-17", const QString &remark = QString())
    {
        CountDoc d;
        d.myDate = date;
        d.warehouse = warehouse;
        d.handler = handler;
        d.remark = remark;
        // countSheet lists the warehouse's products with their book quantities at this moment. A
        // product missing from counts keeps no counted value; a posting treats it as 0, as the
        // biscuits' −4 shows.
        d.lines = countSheet(dm(), warehouse);
        for (CountLine &l : d.lines)
            if (counts.contains(l.sid)) l.counted = Money::fromString(counts.value(l.sid));
        return d;
    }
    QString save(const CountDoc &d)
    {
        // A refused save returns an empty number and fills the refusal. The warning puts the
        // reason in the log, and the caller's check of the number fails the test.
        CountRefusal refused;
        const QString num = saveCount(dm(), d, &refused);
        if (num.isEmpty()) qWarning("refused: %s", qPrintable(refused.message));
        return num;
    }
    QString post(const CountDoc &d)
    {
        CountRefusal refused;
        // postCount returns a result whose num field holds the number, empty when the posting is
        // refused.
        const QString num = postCount(dm(), d, &refused).num;
        if (num.isEmpty()) qWarning("refused: %s", qPrintable(refused.message));
        return num;
    }
    // A posted count of 一号库 whose sheet was taken before a cola went out:
    // posted against 99 cola, not the 100 on the sheet; the biscuits not
    // counted. Then a count saved and deleted, and a count saved, not posted.
    void threeCounts()
    {
        // The sheet is taken first, so its book quantities are 100 cola, 100 tea and 4 biscuits.
        const CountDoc a = sheet("一号库", {{cola, "97"}, {tea, "102"}}, "张三", "2012-11-17", "月末盘点");
        // One cola goes out after the sheet, leaving 99 in stock. The posting finds 99, and 97
        // counted gives a difference of −2.
        dm().KC_Do("一号库", cola, m("1"));
        // After the posting the stock is what was counted: 97 cola, 102 tea and 0 biscuits.
        posted = post(a);
        gone = save(sheet("一号库", {{cola, "1"}}));
        deleteCount(dm(), gone);
        // Taken after the posting, this sheet's book quantities are 97, 102 and 0. It is dated a
        // day later, so it is listed first.
        saved = save(sheet("一号库", {{cola, "50"}}, "王五", "2012-11-18", "第二次"));
    }
    // Returns the same pointer with the screen's own type, so a test can reach members of frmPD_M
    // or frmPD_MX.
    template <class S> S *show(S *s)
    {
        screen.reset(s);
        screen->show();
        return s;
    }
    FilterRow *filter(ListScreen *s, const QString &caption)
    {
        // Captions are matched exactly, padding spaces and all, for example "经  手  人". A missing
        // caption ends the whole run with qFatal.
        for (FilterRow *f : s->filters())
            if (f->box()->text() == caption) return f;
        qFatal("no filter %s", qPrintable(caption));
    }
};

void TstCountManage::initTestCase() { G.AppPath = m_dir.path() + QLatin1Char('/'); }

void TstCountManage::init()
{
    // Sets 2012-11-16 as the session's business date; the posted count prints it as its 过账日期.
    setSession("2012-11-16");
    G.ShopName = "测试商店";
    G.ShopFKC = false;
    g_shown.clear();
    g_answer = 0;
    // Message boxes are replaced by a recorder: each message is kept and answered with g_answer,
    // so no dialog blocks the test.
    Msg::setHandler([](const Msg::Shown &s) {
        g_shown << s;
        return g_answer;
    });
}

void TstCountManage::cleanup()
{
    // Resets all three hooks. A null handler brings back the real message box, which the delete
    // test relies on.
    Msg::setHandler(nullptr);
    setCountPrintTarget(nullptr);
    ExportOpen::setOpener(nullptr);
}

void TstCountManage::listShowsSavedAndPostedCounts()
{
    Fixture f;
    f.threeCounts();
    // A non-empty number means the save or the posting was accepted.
    QVERIFY(!f.posted.isEmpty() && !f.saved.isEmpty());
    frmPD_M *s = f.show(new frmPD_M);
    QCOMPARE(s->windowTitle(), QString("商品盘点管理"));
    QStringList boxes;
    for (FilterRow *r : s->filters()) boxes << r->box()->text();
    QCOMPARE(boxes, (QStringList{"盘点日期", "仓库名称", "经  手  人", "录  入  人", "备        注"}));
    QStringList items;
    for (QAction *a : s->popupMenu()->actions()) items << a->text();
    QCOMPARE(items, (QStringList{"继续盘点 &M", "打印商品盘点单 &P", "打印盘点表 &T", "删除 &D"}));

    // The grid stays empty until the query button is clicked. The print test triggers printing
    // before the query and expects no file.
    s->queryButton()->click();
    QCOMPARE(visibleCaptions(s->grid()), (QStringList{"盘点日期", "单号", "仓库名称", "商品分类", "状态", "盘亏数量", "盘亏金额",
                                                      "盘盈数量", "盘盈金额", "经手人", "录入人", "备注"}));
    // Newest first; the deleted one is not listed.
    QCOMPARE(column(s, "theNum"), (QStringList{f.saved, f.posted}));
    QCOMPARE(column(s, "myDate"), (QStringList{"2012-11-18", "2012-11-17"}));
    QCOMPARE(column(s, "theYC"), (QStringList{"未过账", "已过账"}));
    // Losses: 2 cola at 2.5 and 4 biscuits at 1.5; overage: 2 tea at 10.
    QCOMPARE(column(s, "theBSCount").last(), QString("6"));
    // A loss of 6 units is 2 cola + 4 biscuits, and 11 is 2 × 2.5 + 4 × 1.5 = 5 + 6. Only the last
    // row, the posted count, is checked for figures.
    QCOMPARE(column(s, "theBSSum").last(), QString("11"));
    QCOMPARE(column(s, "theBYCount").last(), QString("2"));
    QCOMPARE(column(s, "theBYSum").last(), QString("20"));
    QCOMPARE(column(s, "UName"), (QStringList{"王五", "张三"}));
    // The clerk is the session's user, the same for both counts.
    QCOMPARE(column(s, "IName"), (QStringList{"系统管理员", "系统管理员"}));
    QCOMPARE(column(s, "Remark"), (QStringList{"第二次", "月末盘点"}));
    QVERIFY(totalsShown(s));
    // The label counts the listed documents, so the deleted count is not included.
    QCOMPARE(s->countLabel()->text(), QString("盘点单数量：2"));

    // The saved count's lines: counted or not, nothing of a posting yet.
    ResultModel *lines = s->detailModel(0);
    QCOMPARE(visibleCaptions(s->detailGrid(0)), (QStringList{"商品编码", "商品名称", "规格", "单位", "账面数量", "盘点数量",
                                                             "过账时库存", "差异数量", "成本价", "差异金额", "备注"}));
    QCOMPARE(detail(lines, "SPNum"), (QStringList{"P1", "P2", "P3"}));
    QCOMPARE(detail(lines, "theBook"), (QStringList{"97", "102", "0"}));
    // Only cola was counted (50). Products not counted show empty, not 0.
    QCOMPARE(detail(lines, "theCount"), (QStringList{"50", "", ""}));
    // A count that is not posted has no stock at posting, no difference, no price and no amount.
    for (const char *field : {"theKC", "theDiff", "thePrice", "theSum"})
        QCOMPARE(detail(lines, field), (QStringList{"", "", ""}));

    // The posted count's: the difference against the stock at posting, a
    // product not counted counting 0.
    selectCount(s, f.posted);
    QCOMPARE(detail(lines, "SPName"), (QStringList{"可乐", "茶叶", "饼干"}));
    // These are the sheet's book quantities: 100 cola, although the stock was 99 when the count
    // was posted.
    QCOMPARE(detail(lines, "theBook"), (QStringList{"100", "100", "4"}));
    QCOMPARE(detail(lines, "theCount"), (QStringList{"97", "102", ""}));
    QCOMPARE(detail(lines, "theKC"), (QStringList{"99", "100", "4"}));
    // The difference is counted minus stock at posting: 97 − 99 = −2, 102 − 100 = 2, and 0 − 4 =
    // −4 for the uncounted biscuits.
    QCOMPARE(detail(lines, "theDiff"), (QStringList{"-2", "2", "-4"}));
    QCOMPARE(detail(lines, "thePrice"), (QStringList{"2.5", "10", "1.5"}));
    // Each difference times the cost price: −2 × 2.5 = −5, 2 × 10 = 20, −4 × 1.5 = −6.
    QCOMPARE(detail(lines, "theSum"), (QStringList{"-5", "20", "-6"}));
}

void TstCountManage::filters()
{
    Fixture f;
    f.threeCounts();
    // A posted count in 二号库 by 王五 with "复盘" in its remark, so each filter below has something to
    // tell apart.
    const QString other = f.post(f.sheet("二号库", {{f.cola, "13"}}, "王五", "2012-11-20", "二号库复盘"));
    frmPD_M *s = f.show(new frmPD_M);
    FilterRow *warehouse = f.filter(s, "仓库名称");
    warehouse->comboBox()->setCurrentText("二号库");
    // A filter applies only while its box is checked; setting the text alone narrows nothing.
    warehouse->box()->setChecked(true);
    s->queryButton()->click();
    QCOMPARE(column(s, "theNum"), QStringList{other});
    // The warehouse condition is dropped before the handler's is added. The remark condition is
    // then added on top of the handler's, so the last query combines two filters.
    warehouse->box()->setChecked(false);
    FilterRow *handler = f.filter(s, "经  手  人");
    handler->comboBox()->setCurrentText("王五");
    handler->box()->setChecked(true);
    s->queryButton()->click();
    // Both of 王五's counts are listed, newest first: 2012-11-20, then 2012-11-18.
    QCOMPARE(column(s, "theNum"), (QStringList{other, f.saved}));
    FilterRow *remark = f.filter(s, "备        注");
    remark->lineEdit()->setText("复盘");
    remark->box()->setChecked(true);
    s->queryButton()->click();
    // "复盘" matches part of "二号库复盘" but not "第二次", so the remark filter matches on part of the
    // text.
    QCOMPARE(column(s, "theNum"), QStringList{other});
}

void TstCountManage::deleteWithTheRealQuestion()
{
    Fixture f;
    f.threeCounts();
    // After the posting, cola's stock is the 97 that was counted.
    QCOMPARE(f.dm().myRetKC("一号库", f.cola).toString(), QString("97"));
    frmPD_M *s = f.show(new frmPD_M);
    s->queryButton()->click();
    selectCount(s, f.posted);

    // Answered No: nothing happens.
    g_answer = 0;
    // The recorder answers 0, so the deletion is declined and the list stays unchanged.
    action(s, "D1")->trigger();
    QCOMPARE(shownTexts(), QStringList{"确认要删除吗？该删除将不可恢复！"});
    QCOMPARE(column(s, "theNum"), (QStringList{f.saved, f.posted}));

    // The real question box in its own event loop, answered by its Yes button.
    Msg::setHandler(nullptr);
    QString seen;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // Only the first box is handled; later ticks do nothing.
        if (!box || !seen.isEmpty()) return;
        seen = box->windowTitle() + "|" + box->text() + "|"
             + (box->defaultButton() == box->button(QMessageBox::No) ? "No" : "Yes");
        box->button(QMessageBox::Yes)->click();
    });
    timer.start();
    selectCount(s, f.posted);
    action(s, "D1")->trigger();
    // trigger() returns only after the box has closed and the deletion has run, so stopping the
    // timer here ends the polling.
    timer.stop();
    QCOMPARE(seen, QString("删除|确认要删除吗？该删除将不可恢复！|No"));
    QCOMPARE(column(s, "theNum"), QStringList{f.saved});
    // The deleted count stays in UPD with theDel set to 是; the list leaves it out.
    QCOMPARE(f.dm().value("select theDel from UPD where theNum=?", {f.posted}).toString(), QString("是"));
    // The differences are taken back: the stock the posting found.
    QCOMPARE(f.dm().myRetKC("一号库", f.cola).toString(), QString("99"));
    // Each difference is taken back: cola 97 − (−2) = 99, tea 102 − 2 = 100, biscuits 0 + 4 = 4.
    QCOMPARE(f.dm().myRetKC("一号库", f.tea).toString(), QString("100"));
    QCOMPARE(f.dm().myRetKC("一号库", f.biscuit).toString(), QString("4"));
}

void TstCountManage::lineQuery()
{
    Fixture f;
    f.threeCounts();
    // 13 cola counted against 10 in 二号库 gives a difference of +3, worth 3 × 2.5 = 7.5.
    const QString other = f.post(f.sheet("二号库", {{f.cola, "13"}}, "王五", "2012-11-20"));
    // A posted count deleted again is no more listed than the saved one.
    const QString undone = f.post(f.sheet("二号库", {{f.cola, "20"}}));
    QCOMPARE(deleteCount(f.dm(), undone).outcome, DeleteOutcome::Deleted);

    frmPD_MX *s = f.show(new frmPD_MX);
    QCOMPARE(s->windowTitle(), QString("商品盘点明细"));
    QStringList boxes;
    for (FilterRow *r : s->filters()) boxes << r->box()->text();
    QCOMPARE(boxes, (QStringList{"盘点日期", "商品名称", "仓库名称", "经  手  人", "录  入  人"}));
    s->queryButton()->click();
    const QStringList captions{"盘点日期", "单号", "仓库名称", "商品编码", "商品名称", "规格", "单位", "账面数量",
                               "盘点数量", "过账时库存", "差异数量", "成本价", "差异金额", "经手人", "录入人", "备注"};
    QCOMPARE(visibleCaptions(s->grid()), captions);
    // Newest line first.
    QCOMPARE(column(s, "theNum"), (QStringList{other, f.posted, f.posted, f.posted}));
    QCOMPARE(column(s, "SPName"), (QStringList{"可乐", "饼干", "茶叶", "可乐"}));
    QCOMPARE(column(s, "theCount"), (QStringList{"13", "", "102", "97"}));
    QCOMPARE(column(s, "theKC"), (QStringList{"10", "4", "100", "99"}));
    QCOMPARE(column(s, "theDiff"), (QStringList{"3", "-4", "2", "-2"}));
    QCOMPARE(column(s, "theSum"), (QStringList{"7.5", "-6", "20", "-5"}));
    QVERIFY(totalsShown(s));
    QCOMPARE(s->countLabel()->text(), QString("盘点明细数量：4"));
    // The totals: −1 = 3 − 4 + 2 − 2, and 16.5 = 7.5 − 6 + 20 − 5.
    QCOMPARE(s->totalLabel("theDiff")->text(), QString("差异数量合计：-1"));
    QCOMPARE(s->totalLabel("theSum")->text(), QString("差异金额合计：16.5"));

    // A product by its input code.
    FilterRow *name = f.filter(s, "商品名称");
    // "KL" is cola's input code, so both cola lines match although the product name is Chinese.
    name->lineEdit()->setText("KL");
    name->box()->setChecked(true);
    s->queryButton()->click();
    QCOMPARE(column(s, "theNum"), (QStringList{other, f.posted}));
    QVERIFY(totalsShown(s));
    QCOMPARE(s->countLabel()->text(), QString("盘点明细数量：2"));
    // Only the cola lines remain: 3 − 2 = 1 and 7.5 − 5 = 2.5.
    QCOMPARE(s->totalLabel("theDiff")->text(), QString("差异数量合计：1"));
    QCOMPARE(s->totalLabel("theSum")->text(), QString("差异金额合计：2.5"));

    // The spreadsheet: the columns after "序号", the two lines and their sums.
    QString written;
    // The opener only records the path of the written file and reports success, so nothing is
    // opened.
    ExportOpen::setOpener([&](const QString &path) { written = path; return true; });
    s->excelButton()->click();
    XlsxRead x;
    QVERIFY2(x.load(written), qPrintable(x.error()));
    QCOMPARE(x.text("A1"), QString("测试商店商品盘点明细表"));
    QStringList header;
    // Seventeen letters: "序号" plus the sixteen grid captions.
    const QString cols = "ABCDEFGHIJKLMNOPQ";
    for (QChar c : cols) header << x.text(QString(c) + "2");
    QCOMPARE(header, QStringList{"序号"} + captions);
    QCOMPARE(x.maxColumn(), 17);
    // header.indexOf turns a caption into its column letter. Row 3 holds the newest line (+3), row
    // 4 the next (−2), and row 5 the totals.
    QCOMPARE(x.text(QString(cols[header.indexOf("差异数量")]) + "3"), QString("3"));
    QCOMPARE(x.text(QString(cols[header.indexOf("差异数量")]) + "4"), QString("-2"));
    QCOMPARE(x.text("A5"), QString("合计"));
    QCOMPARE(x.text(QString(cols[header.indexOf("差异数量")]) + "5"), QString("1"));
    QCOMPARE(x.text(QString(cols[header.indexOf("差异金额")]) + "5"), QString("2.5"));
}

void TstCountManage::printsThePostedCount()
{
    Fixture f;
    f.threeCounts();
    const QString pdf = m_dir.filePath("pd.pdf");
    // Printing goes to a PDF in the temporary folder, which pdftotext then reads back.
    setCountPrintTarget([pdf](QWidget *parent) { return Print::Target::pdfFile(pdf, parent); });
    frmPD_M *s = f.show(new frmPD_M);
    action(s, "P1")->trigger();   // nothing listed yet: nothing printed
    QVERIFY(!QFile::exists(pdf));
    s->queryButton()->click();

    // A count not posted has no differences to print.
    selectCount(s, f.saved);
    action(s, "P1")->trigger();
    // The refusal names the count's number and points to the sheet instead.
    QCOMPARE(shownTexts(), QStringList{"单号 " + f.saved + " 尚未过账，没有盘点差异可打印！请打印盘点表。"});
    QVERIFY(!QFile::exists(pdf));

    g_shown.clear();
    selectCount(s, f.posted);
    action(s, "P1")->trigger();
    QVERIFY(shownTexts().isEmpty());
    const QString text = pdfText(pdf);
    QCOMPARE(text.split('\n').value(0).trimmed(), QString("测试商店商品盘点单"));
    // The text is flattened so captions and values can be searched whatever spacing the layout
    // used.
    const QString flat = text.simplified();
    for (const QString &e : {QString("盘点日期：2012-11-17"), QString("仓库名称：一号库"), "单号：" + f.posted,
                             QString("序号 商品编码 商品名称 规格 单位 账面数量 盘点数量 过账时库存 差异数量 成本价 差异金额 备注")})
        QVERIFY2(flat.contains(e), qPrintable(e + " in " + flat));
    // Each line: the book quantity, the counted one (none for the biscuits),
    // the stock at posting, the difference, the cost price and the amount.
    QCOMPARE(lineRows(text), (QVector<QStringList>{{"1", "P1", "可乐", "个", "100", "97", "99", "-2", "2.50", "-5.00"},
                                                   {"2", "P2", "茶叶", "个", "100", "102", "100", "2", "10.00", "20.00"},
                                                   {"3", "P3", "饼干", "个", "4", "4", "-4", "1.50", "-6.00"}}));
    // The totals row: −2 + 2 − 4 = −4, and −5 + 20 − 6 = 9.00.
    QCOMPARE(rowStarting(text, "合计"), (QStringList{"合计", "-4", "9.00"}));
    // Each footer item is searched from where the previous one was found, so their order is
    // checked as well as their presence.
    qsizetype at = flat.indexOf("合计 -4 9.00");
    for (const QString &e : {QString("盘亏数量：6"), QString("盘亏金额：11.00"), QString("盘盈数量：2"), QString("盘盈金额：20.00"),
                             QString("经手人：张三"), QString("录单人：系统管理员"), QString("过账日期：2012-11-16"),
                             "打印：" + QDate::currentDate().toString("yyyy-MM-dd"), QString("备注：月末盘点")}) {
        const qsizetype found = flat.indexOf(e, at);
        QVERIFY2(found > at, qPrintable(e + " in " + flat));
        at = found;
    }
}

void TstCountManage::printsTheSheet_data()
{
    QTest::addColumn<bool>("blind");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("withBook");
    // Answering 1 prints the book column and 0 leaves it out. A blind count asks nothing and never
    // prints the book column.
    QTest::newRow("book quantities asked for") << false << 1 << true << true;
    QTest::newRow("book quantities declined") << false << 0 << true << false;
    QTest::newRow("blind count") << true << 1 << false << false;
}

void TstCountManage::printsTheSheet()
{
    QFETCH(bool, blind);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, withBook);
    Fixture f;
    CountDoc d = f.sheet("一号库", {{f.cola, "50"}}, "王五");
    d.blind = blind;
    const QString num = f.save(d);
    QVERIFY(!num.isEmpty());
    const QString pdf = m_dir.filePath("sheet.pdf");
    // The same file name serves every data row, so an old PDF is removed first.
    QFile::remove(pdf);
    setCountPrintTarget([pdf](QWidget *parent) { return Print::Target::pdfFile(pdf, parent); });
    frmPD_M *s = f.show(new frmPD_M);
    s->queryButton()->click();
    g_answer = answer;
    action(s, "T1")->trigger();
    QCOMPARE(shownTexts(), asked ? QStringList{"盘点表上要打印账面数量吗？"} : QStringList());
    if (asked) QCOMPARE(g_shown[0].caption, QString("打印盘点表"));

    const QString text = pdfText(pdf);
    QCOMPARE(text.split('\n').value(0).trimmed(), QString("测试商店商品盘点表"));
    const QString flat = text.simplified();
    for (const QString &e : {QString("盘点日期：2012-11-17"), QString("仓库名称：一号库"), "单号：" + num,
                             QString("盘点人："), QString("复核人："), QString("经手人：王五")})
        QVERIFY2(flat.contains(e), qPrintable(e + " in " + flat));
    // The book-quantity column is printed only when it was asked for.
    const QStringList captions = withBook ? QStringList{"序号", "商品编码", "商品名称", "规格", "单位", "账面数量", "盘点数量", "备注"}
                                          : QStringList{"序号", "商品编码", "商品名称", "规格", "单位", "盘点数量", "备注"};
    QCOMPARE(rowStarting(text, "序号"), captions);
    // The counted quantity is left for the pen, even where one was saved.
    const QVector<QStringList> rows = withBook
        ? QVector<QStringList>{{"1", "P1", "可乐", "个", "100"}, {"2", "P2", "茶叶", "个", "100"}, {"3", "P3", "饼干", "个", "4"}}
        : QVector<QStringList>{{"1", "P1", "可乐", "个"}, {"2", "P2", "茶叶", "个"}, {"3", "P3", "饼干", "个"}};
    QCOMPARE(lineRows(text), rows);
    // Nor does a blind count's sheet show them when asked for from elsewhere.
    if (blind) {
        // Even when asked directly for book quantities, a blind count's sheet prints the same rows
        // without them.
        QVERIFY(printCountSheet(f.dm(), num, true, Print::Target::pdfFile(pdf)));
        QCOMPARE(lineRows(pdfText(pdf)), rows);
    }
}

void TstCountManage::exportsTheList()
{
    Fixture f;
    f.threeCounts();
    frmPD_M *s = f.show(new frmPD_M);
    s->queryButton()->click();
    QString written;
    ExportOpen::setOpener([&](const QString &path) { written = path; return true; });
    s->excelButton()->click();
    XlsxRead x;
    QVERIFY2(x.load(written), qPrintable(x.error()));
    QCOMPARE(x.text("A1"), QString("测试商店商品盘点表"));
    QStringList header;
    const QString cols = "ABCDEFGHIJKLM";
    for (QChar c : cols) header << x.text(QString(c) + "2");
    QCOMPARE(header, (QStringList{"序号", "盘点日期", "单号", "仓库名称", "商品分类", "状态", "盘亏数量", "盘亏金额", "盘盈数量",
                                  "盘盈金额", "经手人", "录入人", "备注"}));
    QCOMPARE(x.maxColumn(), 13);
    // The rows are the title, the header and the two counts, with no totals row, unlike the line
    // query's spreadsheet.
    QCOMPARE(x.maxRow(), 4);   // no totals row
    QCOMPARE(x.text("C3"), f.saved);
    QCOMPARE(x.text("F3"), QString("未过账"));
    QCOMPARE(x.text("C4"), f.posted);
    QCOMPARE(x.text("F4"), QString("已过账"));
    // H and J are the loss and overage amounts of the posted count: 11 and 20.
    QCOMPARE(x.value("H4").toDouble(), 11.0);
    QCOMPARE(x.value("J4").toDouble(), 20.0);
}

void TstCountManage::menuOpensTheScreens_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("screen");
    // Each row's name is the object name the opened screen must carry.
    QTest::newRow("frmPD_M") << "商品盘点管理 &Q" << "frmPD_M";
    QTest::newRow("frmPD_MX") << "商品盘点明细 &R" << "frmPD_MX";
}

void TstCountManage::menuOpensTheScreens()
{
    QFETCH(QString, item);
    QFETCH(QString, screen);
    Fixture f;
    Screens::registerAll();
    frmMain main;
    main.applyRights(1);
    QAction *a = nullptr;
    // Searches every top menu and stops at the first item whose text matches.
    for (int top = 0; top < main.topCount() && !a; ++top)
        for (QAction *i : main.topMenu(top)->actions())
            if (i->text() == item) a = i;
    QVERIFY(a);
    a->trigger();
    // Exactly one window opens, and it is maximized.
    QCOMPARE(main.mdiArea()->subWindowList().size(), 1);
    QMdiSubWindow *sub = main.mdiArea()->subWindowList().first();
    QCOMPARE(sub->widget()->objectName(), screen);
    QVERIFY(sub->isMaximized());
}

// "继续盘点 &M" opens an unposted count in the count screen, which goes on
// scanning and saves it under its number; a posted count is not reopened.
void TstCountManage::continuesAnUnpostedCount()
{
    Fixture f;
    f.threeCounts();
    frmPD_M *s = f.show(new frmPD_M);
    s->queryButton()->click();
    QCOMPARE(column(s, "theNum").first(), f.saved);
    // Row 0 is the saved count, as the check above shows.
    s->grid()->setCurrentIndex(s->grid()->model()->index(0, 1));
    QStringList seen;
    // The entry dialog is modal, so trigger() blocks. This zero-delay call runs inside the
    // dialog's loop and drives it.
    QTimer::singleShot(0, s, [&] {
        auto *entry = qobject_cast<frmPD_In *>(QApplication::activeModalWidget());
        // With no entry dialog open, nothing is recorded and the comparison of seen fails.
        if (!entry) return;
        seen << entry->countNum() << entry->sheet()->line(0).counted->toString();
        // Scanning cola's code once more raises its counted 50 to 51, which is read back after the
        // save.
        entry->scanBox()->setText("P" + QString::number(f.cola));
        entry->scanned();
        entry->BitBtn1Click();
        // Closing the dialog ends its modal loop, so trigger() returns.
        entry->reject();
    });
    action(s, "M1")->trigger();
    QCOMPARE(seen, (QStringList{f.saved, "50"}));
    CountDoc d;
    QVERIFY(loadCount(f.dm(), f.saved, &d));
    QCOMPARE(d.lines[0].counted, std::optional<Money>(m("51")));
    QVERIFY(shownTexts().isEmpty());

    // The posted one.
    s->grid()->setCurrentIndex(s->grid()->model()->index(1, 1));
    action(s, "M1")->trigger();
    QCOMPARE(shownTexts(), QStringList{QString("单号 %1 已经过账，不能继续盘点！").arg(f.posted)});
}

QTEST_MAIN(TstCountManage)
#include "tst_countmanage.moc"
