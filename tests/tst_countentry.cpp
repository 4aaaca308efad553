// The stock count screen driven as a clerk with a scanner does: a scanner
// types the code and Enter into the scan box.
#include "data/globals.h"
#include "screenkeys.h"
#include "shellspy.h"
#include "stock/countprint.h"
#include "stock/countsheetmodel.h"
#include "stock/frmpd_in.h"
#include "testdb.h"
#include "ui/msg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {
// Parses UTF-8 text into Money, so prices, stock quantities and counts in these tests are written
// as plain decimal strings.
Money m(const char *s) { return Money::fromString(QString::fromUtf8(s)); }
}

// Each test builds its own Fixture, and with it a fresh database and screen. The only state one
// test hands to the next is the session date that init() sets and the globals that the Fixture
// constructor writes.
class TstCountEntry : public QObject {
    Q_OBJECT
private slots:
    void init();
    void opensOnTheWarehouseAndTabsThroughTheLayout();
    void scannerCountsOneByOne();
    void scanOfAnUnknownCodeIsToldWithoutABox();
    void typedCountAfterAScan();
    void blindCountHidesTheBookQuantities();
    void savedContinuedAndPosted();
    void postingShowsTheStockNowAndAsks();
    void typedQuantityIsChecked();
    void escapeAsksWithUnsavedCounts();
    void realQuestionBeforePosting();
    void sheetPrintedAfterSaving();
    void deleteTakesALineOffTheSheet();

private:
    struct Fixture;
};

// Members are initialised in declaration order, so t exists before the addProduct calls that use
// it. They are destroyed in reverse order, so screen goes before the database it reads.
struct TstCountEntry::Fixture {
    TestDb t;
    // The Money given with each product feeds the posting amounts: B02 short by one posts as 金额 4.
    int a = t.addProduct("A01", m("2.5"));
    int b = t.addProduct("B02", m("4"));
    int c = t.addProduct("C03", m("1"));
    std::unique_ptr<frmPD_In> screen;
    // 一号库 holds A01 (5) and B02 (2), so a sheet made there has two rows. C03 is stocked only in
    // 二号库 (3), so in 一号库 it has no book quantity. G.UserCK is why the screen opens on 一号库.
    Fixture()
    {
        for (const char *w : {"一号库", "二号库"}) t.addWarehouse(QString::fromUtf8(w));
        t.dm().mySQL("insert into SStaff(theName,Remark,theState) values('张三','','启用')");
        t.dm().KC_Up("一号库", a, m("5"));
        t.dm().KC_Up("一号库", b, m("2"));
        t.dm().KC_Up("二号库", c, m("3"));
        // Gives A01 a barcode, so scanning either the code or the barcode counts the same line.
        t.dm().mySQL("update SShop set theBarCode='6901234567892' where ID=?", {a});
        G.UserCK = "一号库";
        G.UserJSR = "张三";
    }
    // Assigning a new screen destroys any previous one; escapeAsksWithUnsavedCounts relies on this
    // when it opens a second time.
    frmPD_In *open()
    {
        screen = std::make_unique<frmPD_In>();
        screen->show();
        return screen.get();
    }
    // Valid only after open(), since it reads through screen.
    CountSheetModel *sheet() { return screen->sheet(); }
    // What a scanner does: the text, then Enter, where the focus is.
    void scan(const QString &text)
    {
        Keys::type(text);
        Keys::press(Qt::Key_Return);
    }
    // The cell's text is empty for a line not yet counted; typedQuantityIsChecked relies on this.
    QString counted(int row) { return sheet()->data(sheet()->index(row, CountSheetModel::Counted)).toString(); }
    // If the focus check fails, QCOMPARE returns from this helper only. The failure is still
    // recorded, but the calling test goes on.
    void makeSheet()
    {
        screen->findChild<QPushButton *>("ButtonSheet")->click();
        QCOMPARE(Keys::focus(), screen->scanBox());
    }
    // Returns "no row" when UKC has no entry, so a missing stock record is not mistaken for a zero
    // quantity.
    QString stock(const QString &wh, int sid)
    {
        const auto r = t.dm().rows("select theCount from UKC where WName=? and SID=?", {wh, sid});
        return r.isEmpty() ? QString("no row") : Money::fromVariant(r[0][0]).toString();
    }
};

// Count numbers take their date from the session: 2012-11-16 gives PD121116-0001.
void TstCountEntry::init() { setSession("2012-11-16"); }

void TstCountEntry::opensOnTheWarehouseAndTabsThroughTheLayout()
{
    Fixture f;
    frmPD_In *s = f.open();
    QVERIFY(QTest::qWaitForWindowActive(s));
    QCOMPARE(Keys::nameOf(Keys::focus()), QString("DBLookupComboBox1"));
    QCOMPARE(s->findChild<QComboBox *>("DBLookupComboBox1")->currentText(), QString("一号库"));
    // The walk ends back on the first field, which shows that Tab wraps through every field in
    // this order.
    QCOMPARE(Keys::tabWalk(), (QStringList{"DBLookupComboBox1", "ComboBoxType", "CheckBoxBlind", "ButtonSheet",
                                           "DBLookupComboBox2", "DateTimePicker1", "Edit1", "EditScan", "CheckBoxTyped",
                                           "StringGrid1", "BitBtn1", "BitBtn2", "BitBtn3", "BitBtn4", "DBLookupComboBox1"}));
}

void TstCountEntry::scannerCountsOneByOne()
{
    Fixture f;
    MsgSpy msgs;
    frmPD_In *s = f.open();
    QVERIFY(QTest::qWaitForWindowActive(s));
    f.makeSheet();
    QCOMPARE(f.sheet()->rowCount(), 2);
    // A sheet belongs to its warehouse.
    QVERIFY(!s->findChild<QComboBox *>("DBLookupComboBox1")->isEnabled());
    // Trace: A01, A01 and A01's barcode give row 0 a count of 3, and B02 gives row 1 a count of 1.
    // The grid's current row follows the last scan.
    for (const char *code : {"A01", "A01", "6901234567892", "B02"}) f.scan(QString::fromUtf8(code));
    QCOMPARE(f.counted(0), QString("3"));
    QCOMPARE(f.counted(1), QString("1"));
    QCOMPARE(s->scanBox()->text(), QString());
    QCOMPARE(Keys::focus(), s->scanBox());
    QCOMPARE(s->grid()->currentIndex().row(), 1);
    // A product of the books not on the sheet comes onto it, its book quantity its stock here (none).
    f.scan("C03");
    QCOMPARE(f.sheet()->rowCount(), 3);
    QCOMPARE(f.sheet()->line(2).code, QString("C03"));
    QCOMPARE(f.sheet()->line(2).book, Money());
    QCOMPARE(f.counted(2), QString("1"));
    QVERIFY(s->statusLabel()->text().contains("不在盘点表中，已加入"));
    // Trace of the tally: A01 has a book quantity of 5 and a count of 3, so it is short. B02 has 2
    // and 1, so it is short. C03 has none and 1, so it is over. That gives 盘盈 1 and 盘亏 2.
    QCOMPARE(s->findChild<QLabel *>("LabelTally")->text(), QString("共 3 种商品，已盘 3 种；盘盈 1 种，盘亏 2 种"));
    QVERIFY(msgs.shown.isEmpty());
}

void TstCountEntry::scanOfAnUnknownCodeIsToldWithoutABox()
{
    Fixture f;
    MsgSpy msgs;
    frmPD_In *s = f.open();
    QVERIFY(QTest::qWaitForWindowActive(s));
    f.makeSheet();
    f.scan("9999999999999");
    // No box in the way of the next scan: the text stays selected to be scanned over.
    QVERIFY(msgs.shown.isEmpty());
    QCOMPARE(s->statusLabel()->text(), QString("没有找到商品：9999999999999"));
    QCOMPARE(Keys::focus(), s->scanBox());
    QCOMPARE(s->scanBox()->selectedText(), QString("9999999999999"));
    // The new scan replaces the selected text, counts A01 once and clears the status message.
    f.scan("A01");
    QCOMPARE(f.counted(0), QString("1"));
    QCOMPARE(s->statusLabel()->text(), QString());
}

void TstCountEntry::typedCountAfterAScan()
{
    Fixture f;
    MsgSpy msgs;
    frmPD_In *s = f.open();
    QVERIFY(QTest::qWaitForWindowActive(s));
    f.makeSheet();
    s->findChild<QCheckBox *>("CheckBoxTyped")->setChecked(true);
    s->scanBox()->setFocus();
    f.scan("B02");
    // The cursor stands in the counted quantity of B02; the count is typed.
    QTRY_VERIFY(Keys::focus() != s->scanBox());
    QCOMPARE(s->grid()->currentIndex(), f.sheet()->index(1, CountSheetModel::Counted));
    QVERIFY2(qobject_cast<QLineEdit *>(Keys::focus()), qPrintable(Keys::nameOf(Keys::focus())));
    Keys::type("12.5");
    Keys::press(Qt::Key_Return);
    // The editor hands its text over once the key is done with.
    QTRY_COMPARE(f.counted(1), QString("12.5"));
    QCOMPARE(Keys::focus(), s->scanBox());
    // The next scan goes into an empty box.
    QCOMPARE(s->scanBox()->text(), QString());
    // Scanning a line that already has a count still opens its cell, and the typed 3 replaces the
    // count.
    f.scan("A01");
    QTRY_VERIFY(Keys::focus() != s->scanBox());
    Keys::type("3");
    Keys::press(Qt::Key_Return);
    QTRY_COMPARE(f.counted(0), QString("3"));
    QVERIFY(msgs.shown.isEmpty());
}

void TstCountEntry::blindCountHidesTheBookQuantities()
{
    Fixture f;
    frmPD_In *s = f.open();
    QVERIFY(QTest::qWaitForWindowActive(s));
    s->findChild<QCheckBox *>("CheckBoxBlind")->setChecked(true);
    f.makeSheet();
    QVERIFY(s->grid()->isColumnHidden(CountSheetModel::Book));
    QVERIFY(s->grid()->isColumnHidden(CountSheetModel::Difference));
    QVERIFY(!s->grid()->isColumnHidden(CountSheetModel::Counted));
    f.scan("A01");
    // With the book quantities hidden, the tally gives only the number of lines counted, with no
    // over or short part.
    QCOMPARE(s->findChild<QLabel *>("LabelTally")->text(), QString("共 2 种商品，已盘 1 种"));
}

void TstCountEntry::savedContinuedAndPosted()
{
    Fixture f;
    MsgSpy msgs;
    frmPD_In *s = f.open();
    QVERIFY(QTest::qWaitForWindowActive(s));
    f.makeSheet();
    f.scan("A01");
    s->findChild<QPushButton *>("BitBtn1")->click();
    // The first save numbers the count from the session date.
    QCOMPARE(s->countNum(), QString("PD121116-0001"));
    QVERIFY(msgs.shown.isEmpty());
    QVERIFY(s->statusLabel()->text().contains("PD121116-0001"));
    f.screen.reset();

    // Another day, another screen: the count goes on.
    setSession("2012-11-17");
    f.screen = std::make_unique<frmPD_In>();
    // Reopened on 2012-11-17, the count keeps its 2012-11-16 number and its saved count of 1 for
    // A01.
    QVERIFY(f.screen->openCount("PD121116-0001"));
    f.screen->show();
    QVERIFY(QTest::qWaitForWindowActive(f.screen.get()));
    QCOMPARE(Keys::focus(), f.screen->scanBox());
    QCOMPARE(f.counted(0), QString("1"));
    QVERIFY(!f.screen->findChild<QPushButton *>("ButtonSheet")->isEnabled());
    for (int i = 0; i < 4; ++i) f.scan("A01");
    f.scan("B02");
    msgs.answer = true;
    QSignalSpy done(f.screen.get(), &QDialog::accepted);
    f.screen->findChild<QPushButton *>("BitBtn2")->click();
    QCOMPARE(done.size(), 1);
    QCOMPARE(msgs.shown.size(), 2);
    QCOMPARE(msgs.shown[0].caption, QString("过账"));
    // Trace: A01 ends at 1+4=5, the same as its book quantity of 5, so there is no difference. B02
    // is counted 1 against 2, so it is short 1 with 金额 4. The two messages are the confirmation
    // question and this result.
    QCOMPARE(msgs.lastText(), QString("盘点单 PD121116-0001 已过账：盘盈 0 种，数量 0，金额 0；盘亏 1 种，数量 1，金额 4。"));
    QCOMPARE(f.stock("一号库", f.a), QString("5"));
    QCOMPARE(f.stock("一号库", f.b), QString("1"));
    // Posted: it cannot be continued.
    msgs.clear();
    frmPD_In again;
    QVERIFY(!again.openCount("PD121116-0001"));
    QCOMPARE(msgs.lastText(), QString("单号 PD121116-0001 不是未过账的盘点单！"));
}

void TstCountEntry::postingShowsTheStockNowAndAsks()
{
    Fixture f;
    MsgSpy msgs;
    frmPD_In *s = f.open();
    QVERIFY(QTest::qWaitForWindowActive(s));
    f.makeSheet();
    for (int i = 0; i < 4; ++i) f.scan("A01");
    // Meanwhile two of A01 are sold.
    f.t.dm().KC_Do("一号库", f.a, m("2"));
    msgs.answer = false;
    s->findChild<QPushButton *>("BitBtn2")->click();
    QCOMPARE(msgs.shown.size(), 1);
    // Trace: A01 is counted 4. Its stock was 5 when the sheet was made and is 3 now, so the
    // difference is taken against 3 and A01 is over by 1. B02 was never counted, so it posts as 0
    // and is short.
    QCOMPARE(msgs.lastText(), QString("过账后各商品的库存将改为盘点数量：盘盈 1 种，盘亏 1 种。\n"
                                      "其中 1 种商品的库存在生成盘点表后有变动，差异按当前库存计算（见“当前库存”列）。\n"
                                      "有 1 种商品未盘点，按盘点数量 0 过账。\n\n确认过账吗？过账后不能再修改。"));
    // Answered No: nothing posted, the stock now shown beside the sheet.
    QVERIFY(s->isVisible());
    QCOMPARE(f.stock("一号库", f.a), QString("3"));
    QVERIFY(!s->grid()->isColumnHidden(CountSheetModel::StockNow));
    QCOMPARE(f.sheet()->data(f.sheet()->index(0, CountSheetModel::StockNow)).toString(), QString("3"));
    // The Difference column now uses the current stock: 4 counted minus 3 gives 1.
    QCOMPARE(f.sheet()->data(f.sheet()->index(0, CountSheetModel::Difference)).toString(), QString("1"));
}

void TstCountEntry::typedQuantityIsChecked()
{
    Fixture f;
    MsgSpy msgs;
    frmPD_In *s = f.open();
    QVERIFY(QTest::qWaitForWindowActive(s));
    f.makeSheet();
    // Pasted or typed past the key filter: the model's parse refuses it, told on the screen.
    QVERIFY(!f.sheet()->setData(f.sheet()->index(0, CountSheetModel::Counted), "1e3"));
    // Only this out-of-range value leaves the range message in the status label.
    QVERIFY(!f.sheet()->setData(f.sheet()->index(0, CountSheetModel::Counted), "1000000000"));
    QVERIFY(s->statusLabel()->text().contains("超出允许的范围"));
    QCOMPARE(f.counted(0), QString());
    QVERIFY(f.sheet()->setData(f.sheet()->index(0, CountSheetModel::Counted), "7"));
    QCOMPARE(f.counted(0), QString("7"));
    // Emptied: not counted again.
    QVERIFY(f.sheet()->setData(f.sheet()->index(0, CountSheetModel::Counted), ""));
    QVERIFY(!f.sheet()->line(0).counted);
    QVERIFY(msgs.shown.isEmpty());
}

void TstCountEntry::escapeAsksWithUnsavedCounts()
{
    Fixture f;
    MsgSpy msgs;
    frmPD_In *s = f.open();
    QVERIFY(QTest::qWaitForWindowActive(s));
    // Nothing typed: Esc closes without asking.
    Keys::press(Qt::Key_Escape);
    QVERIFY(!s->isVisible());
    QVERIFY(msgs.shown.isEmpty());

    // This destroys the first, already closed screen and opens a fresh one that has no sheet yet.
    s = f.open();
    QVERIFY(QTest::qWaitForWindowActive(s));
    f.makeSheet();
    f.scan("A01");
    Keys::press(Qt::Key_Escape);
    QCOMPARE(msgs.lastText(), QString("放弃本单据吗？"));
    QVERIFY(s->isVisible());
    // Saved: nothing unsaved, no question.
    s->findChild<QPushButton *>("BitBtn1")->click();
    msgs.clear();
    Keys::press(Qt::Key_Escape);
    QVERIFY(!s->isVisible());
    QVERIFY(msgs.shown.isEmpty());
}

void TstCountEntry::realQuestionBeforePosting()
{
    // The posting question is a real box in its own event loop; Enter takes
    // its preselected answer, No, and nothing is posted.
    Fixture f;
    frmPD_In *s = f.open();
    QVERIFY(QTest::qWaitForWindowActive(s));
    f.makeSheet();
    f.scan("B02");
    RealModal modal;
    s->findChild<QPushButton *>("BitBtn2")->setFocus();
    Keys::press(Qt::Key_Return);
    QCOMPARE(modal.boxes.size(), 1);
    QCOMPARE(modal.boxes[0].title, QString("过账"));
    QVERIFY(s->isVisible());
    QCOMPARE(f.stock("一号库", f.b), QString("2"));
    // UPD has no rows at all, so answering No left nothing saved as well as nothing posted.
    QCOMPARE(f.t.dm().value("select count(*) from UPD").toInt(), 0);
}

// "打印盘点表" on a count not yet saved saves it first: the sheet printed is
// the one in the books, under its number.
void TstCountEntry::sheetPrintedAfterSaving()
{
    Fixture f;
    MsgSpy msgs;
    QTemporaryDir dir;
    const QString pdf = dir.filePath("sheet.pdf");
    // The print target is redirected to a PDF file around each click only, and reset to nullptr
    // straight after it.
    setCountPrintTarget([pdf](QWidget *parent) { return Print::Target::pdfFile(pdf, parent); });
    frmPD_In *s = f.open();
    QVERIFY(QTest::qWaitForWindowActive(s));
    f.makeSheet();
    f.scan("A01");
    msgs.answer = true;
    s->findChild<QPushButton *>("BitBtn3")->click();
    setCountPrintTarget(nullptr);
    QCOMPARE(s->countNum(), QString("PD121116-0001"));
    QCOMPARE(msgs.lastText(), QString("盘点表上要打印账面数量吗？"));
    QVERIFY(QFileInfo(pdf).size() > 0);
    // Blind: printed without asking.
    msgs.clear();
    QFile::remove(pdf);
    s->findChild<QCheckBox *>("CheckBoxBlind")->setChecked(true);
    setCountPrintTarget([pdf](QWidget *parent) { return Print::Target::pdfFile(pdf, parent); });
    s->findChild<QPushButton *>("BitBtn3")->click();
    setCountPrintTarget(nullptr);
    QVERIFY(msgs.shown.isEmpty());
    QVERIFY(QFileInfo(pdf).size() > 0);
    CountDoc d;
    // The count in the books now has the blind flag, which means the second print saved the
    // changed setting first.
    QVERIFY(loadCount(f.t.dm(), "PD121116-0001", &d));
    QVERIFY(d.blind);
}

// A product deleted meanwhile is refused at saving; Delete on its line asks
// and takes it off, and the count saves.
void TstCountEntry::deleteTakesALineOffTheSheet()
{
    Fixture f;
    MsgSpy msgs;
    frmPD_In *s = f.open();
    QVERIFY(QTest::qWaitForWindowActive(s));
    f.makeSheet();
    f.scan("A01");
    // B02 is marked deleted after the sheet was made, so the sheet still holds its line when the
    // save is tried.
    f.t.dm().mySQL("update SShop set theDel='是' where ID=?", {f.b});
    s->findChild<QPushButton *>("BitBtn1")->click();
    QCOMPARE(msgs.lastText(), QString("商品 B02 B02 已被删除，请从盘点表中去掉！"));
    // After the refusal, the focus goes to the grid on B02's row, so the next Delete acts on that
    // line.
    QCOMPARE(Keys::focus(), s->grid());
    QCOMPARE(s->grid()->currentIndex().row(), 1);
    msgs.answer = false;
    Keys::press(Qt::Key_Delete);
    QTRY_COMPARE(msgs.lastText(), QString("从盘点表中去掉商品 B02 B02 吗？"));
    QCOMPARE(f.sheet()->rowCount(), 2);
    msgs.answer = true;
    Keys::press(Qt::Key_Delete);
    QTRY_COMPARE(f.sheet()->rowCount(), 1);
    // The sheet's index follows the rows that are left.
    s->scanBox()->setFocus();
    f.scan("A01");
    // The saved count of 1 for A01 and this second scan give 2 on row 0, now the only row.
    QCOMPARE(f.counted(0), QString("2"));
    s->findChild<QPushButton *>("BitBtn1")->click();
    QCOMPARE(s->countNum(), QString("PD121116-0001"));
}

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TstCountEntry)
#include "tst_countentry.moc"
