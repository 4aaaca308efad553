// The trade entry screens driven through the keyboard: the line grid, totals
// and payment, saving, reopening a pre-saved document, what happens after a save.
#include "data/globals.h"
#include "screenkeys.h"
#include "ui/msg.h"
#include "testdb.h"
#include "trade/frmcg_o_in.h"
#include "trade/frmfindshop.h"
#include "trade/frmjh_in.h"
#include "trade/frmlsdj.h"
#include "trade/frmxs_in.h"
#include "trade/frmxs_o_in.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {

struct PrintCall {
    TradeKind kind;
    QString num;
};
// These hold what the hooks set in init record. init clears them before each test function and
// data row, so a check on them sees only what the current test caused.
QVector<PrintCall> g_printed;
QVector<Msg::Shown> g_shown;
// The message handler returns this value for every box it records, so it is the answer to any
// question. escapeAsksBeforeDiscarding sets it from its answer column: 1 for the rows where the
// discard goes ahead, 0 where the screen must stay.
int g_answer = 0; // the answer to questions

// Most checks care only about the wording, so kind, caption and default button are dropped here.
// An empty list means no box appeared at all.
QStringList shownTexts()
{
    QStringList out;
    for (const Msg::Shown &s : g_shown) out << s.text;
    return out;
}

// The grid and every field are found by object name. A renamed widget makes these return null, and
// the test then crashes at its first use rather than failing a comparison.
QTableWidget *gridOf(QWidget *s) { return s->findChild<QTableWidget *>("StringGrid1"); }
template <class T = QLineEdit> T *field(QWidget *s, const char *name) { return s->findChild<T *>(name); }

// Keys go where the user's keys go: into the open cell editor, else to the grid.
QWidget *keyTarget(QTableWidget *g)
{
    // While a cell is being edited, its editor is a visible QLineEdit child of the grid. Any
    // hidden ones are skipped, so with no edit in progress the keys go to the grid itself.
    for (QLineEdit *e : g->findChildren<QLineEdit *>())
        if (e->isVisible()) return e;
    return g;
}

void press(QTableWidget *g, Qt::Key key)
{
    // The target is looked up again for the release because the press itself can open or close the
    // cell editor. The release must reach whichever widget now takes the keys.
    QTest::keyPress(keyTarget(g), key);
    QTest::keyRelease(keyTarget(g), key);
}

void type(QTableWidget *g, const QString &text)
{
    for (QChar c : text) {
        // Each character is sent as its Latin-1 key code, so only plain ASCII text goes through
        // here. The Chinese text in this file reaches the screens through setText or Keys::type
        // instead.
        QTest::keyPress(keyTarget(g), c.toLatin1());
        QTest::keyRelease(keyTarget(g), c.toLatin1());
    }
}

// Types into a cell: the first key replaces what the cell holds.
void typeAt(QTableWidget *g, int row, int column, const QString &text)
{
    // Only the current cell moves; no editor is opened. The first typed key is what starts the
    // edit and replaces the old content, as the filter tests rely on.
    g->setCurrentCell(row, column);
    type(g, text);
}

// The cell is expected to already hold an item. The comparisons read its text as it stands, with
// no editor involved.
QString cellText(QTableWidget *g, int row, int column) { return g->item(row, column)->text(); }

// Maps each trade kind to its entry screen. The caller takes ownership of the new screen: the
// fixture stores it in a unique_ptr.
TradeEntryScreen *makeScreen(TradeKind kind)
{
    switch (kind) {
    case TradeKind::Purchase: return new frmJH_In;
    case TradeKind::Sales: return new frmXS_In;
    case TradeKind::PurchaseReturn: return new frmCG_O_In;
    // SalesReturn leaves the switch and reaches the return below it, as would any value outside
    // the four named cases.
    case TradeKind::SalesReturn: break;
    }
    return new frmXS_O_In;
}

} // namespace

class TstTradeEntry : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs init and cleanup around every test function and every data row. Hooks and
    // globals are therefore set again for each row.
    void init();
    void cleanup();
    void enterMovesThroughTheLine_data();
    void enterMovesThroughTheLine();
    void pickerWritesTheStartingRow();
    void scannedBarcodeTakesTheProduct_data();
    void scannedBarcodeTakesTheProduct();
    void keysFilteredByColumn_data();
    void keysFilteredByColumn();
    void erasedLineLeavesNoGap();
    void deleteLineAndAll();
    void totalsResetThePayment();
    void overpaymentRefused();
    void salesDiscount();
    void badCellRefusedBeforeWriting_data();
    void badCellRefusedBeforeWriting();
    void stockRefusalSelectsTheRow();
    void preSavedReopenedAndPosted();
    void afterSave_data();
    void afterSave();
    void failurePartWayKeepsTheScreen();
    void customerNameClearsContact_data();
    void customerNameClearsContact();
    void partnerFoundFromEveryBox_data();
    void partnerFoundFromEveryBox();
    void priceHistory();
    void halfTypedNumberThenRealRefusal_data();
    void halfTypedNumberThenRealRefusal();
    void pastedNumbersRefusedAtSave_data();
    void pastedNumbersRefusedAtSave();
    void shortcutsPassTheKeyFilters();
    void opensWithTheFocusOnThePartner_data();
    void opensWithTheFocusOnThePartner();
    void tabOrderFollowsTheLayout_data();
    void tabOrderFollowsTheLayout();
    void tabLeavesTheGrid();
    void escapeAsksBeforeDiscarding_data();
    void escapeAsksBeforeDiscarding();
    void escapeRealQuestionKeepsTheLines();
    void keyboardOnlyPurchase();

private:
    struct Fixture;
};

// Members are initialized in declaration order, so the TestDb t comes first and its database
// exists before the partners and products are added. Each id is kept for later checks. Destruction
// runs the other way round, so the screen and the timer go before the database they use.
struct TstTradeEntry::Fixture {
    TestDb t;
    int supplier = t.addPartner("大华商行", "供应商");
    int customer = t.addPartner("顺发超市", "客户");
    // The first amount is where a purchase line's price starts and the second where a sale line's
    // price starts, as the totals below show. COLA costs 2.5 per unit on a purchase and 3.5 on a
    // sale; TEA costs 10 and 15.
    int cola = t.addProduct("COLA", Money::fromString("2.5"), Money::fromString("3.5"));
    int tea = t.addProduct("TEA", Money::fromString("10"), Money::fromString("15"));
    int milk = t.addProduct("MILK", Money::fromString("4"), Money::fromString("5"));
    int rice = t.addProduct("RICE", Money::fromString("6"), Money::fromString("8"));
    std::unique_ptr<TradeEntryScreen> screen;
    // The tests that drive real boxes through RealModal stop this guard first, so it cannot close
    // their boxes before the boxes are answered.
    QTimer modalGuard;

    Fixture()
    {
        // A lookup that unexpectedly opens a picker or a quick entry would wait
        // for the user: close it, so that the test fails instead of hanging.
        modalGuard.setInterval(500);
        // This fires every 500 ms while any event loop spins. A picker opened on purpose is
        // handled first by a zero-time single-shot timer, so only a window no test answered is
        // closed here.
        QObject::connect(&modalGuard, &QTimer::timeout, [] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                qWarning("unexpected window %s closed", w->metaObject()->className());
                w->close();
            }
        });
        modalGuard.start();
        // The warehouse name matches G.UserCK as set in init, so each screen starts with this
        // warehouse chosen, and the stored documents show it.
        t.addWarehouse("一号库");
        for (const char *n : {"张三", "李四"})
            t.dm().mySQL("insert into SStaff(theName,Remark,theState) values(?,'','启用')", {QString::fromUtf8(n)});
        // Every product starts with 10 in stock. Later checks rely on this: a sale of 11 is
        // refused, a sale of 3 leaves 7, a purchase of 5 makes 15, and a failed save leaves 10.
        for (int sid : {cola, tea, milk, rice}) t.dm().KC_Up("一号库", sid, Money::fromString("10"));
    }
    frmDM &dm() { return t.dm(); }
    // Returns the first column of the first row as an int. It is used for row counts, where 0
    // means nothing was written.
    int n(const QString &sql) { return dm().value(sql).toInt(); }

    TradeEntryScreen *open(TradeKind kind)
    {
        // reset destroys any earlier screen before the new one is stored, so at most one fixture
        // screen is open at a time.
        screen.reset(makeScreen(kind));
        screen->show();
        return screen.get();
    }
    QTableWidget *grid() { return gridOf(screen.get()); }

    // Partner by its name and Enter, as the user chooses one.
    void choosePartner(const QString &search)
    {
        // setText passes no key filter. The Return key then starts the partner lookup, which
        // writes the partner's id to Lab_Units and moves on to the grid.
        QLineEdit *e = field(screen.get(), "Edit1");
        e->setText(search);
        QTest::keyClick(e, Qt::Key_Return);
    }
    // A product into a row by its code and Enter; the cursor then stands on the price.
    void addLine(int row, const QString &search)
    {
        typeAt(grid(), row, 1, search);
        press(grid(), Qt::Key_Return);
    }
    // The button is clicked rather than called directly. A disabled button therefore does nothing,
    // which afterSave relies on for a return kept on the screen.
    void save() { QTest::mouseClick(field<QPushButton>(screen.get(), "BitBtn1"), Qt::LeftButton); }
};

void TstTradeEntry::init()
{
    // The session date fixes the date part of every document number. 2012-11-16 gives the 121116
    // in CG121116-0001.
    setSession("2012-11-16");
    // The options are all switched off and the defaults assigned, so each test starts from the
    // same settings whatever ran before. The warehouse and staff values name rows the fixture
    // adds.
    G.ShopJH = G.ShopXS = G.ShopJH1 = G.ShopXS1 = G.ShopFKC = false;
    G.ShopCB = "采购单价";
    G.UserCK = "一号库";
    G.UserZH = "现金";
    G.UserJSR = "张三";
    G.UserSFKR = "李四";
    g_printed.clear();
    g_shown.clear();
    g_answer = 0;
    // Every box is recorded instead of shown and gets g_answer back at once. No test ever waits on
    // a hooked box.
    Msg::setHandler([](const Msg::Shown &s) {
        g_shown << s;
        return g_answer;
    });
    // Printing is replaced by recording the kind and number. Tests can thus check that a posted
    // document printed once and a pre-saved one did not.
    TradeEntryScreen::setPrintHook([](TradeKind kind, const QString &num, QWidget *) { g_printed << PrintCall{kind, num}; });
}

void TstTradeEntry::cleanup()
{
    // Both hooks are cleared, so boxes and prints from later tests take their default path unless
    // init sets the hooks again.
    Msg::setHandler(nullptr);
    TradeEntryScreen::setPrintHook(nullptr);
}

void TstTradeEntry::enterMovesThroughTheLine_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<int>>("columns"); // the column after each Enter; 0 is column 1 of the next row
    // A purchase line goes from the price (5) to the quantity (6), then to the next row. A sale
    // line passes through the discount (6) before its quantity (7).
    QTest::newRow("purchase") << int(TradeKind::Purchase) << QList<int>{5, 6, 0};
    QTest::newRow("sales") << int(TradeKind::Sales) << QList<int>{5, 6, 7, 0};
    QTest::newRow("purchase return") << int(TradeKind::PurchaseReturn) << QList<int>{5, 6, 0};
}

void TstTradeEntry::enterMovesThroughTheLine()
{
    QFETCH(int, kind);
    QFETCH(QList<int>, columns);
    Fixture f;
    f.open(TradeKind(kind));
    f.choosePartner(kind == int(TradeKind::Sales) ? "顺发" : "大华");
    QTableWidget *g = f.grid();
    QCOMPARE(g->currentRow(), 1);
    QCOMPARE(g->currentColumn(), 1);
    // "TE" is typed into the code cell of row 1. The name cell stays empty until Enter runs the
    // search, which finds only TEA among the four products.
    type(g, "TE");
    QCOMPARE(cellText(g, 1, 1), QString("TE"));
    QCOMPARE(cellText(g, 1, 2), QString());
    for (int i = 0; i < columns.size(); ++i) {
        press(g, Qt::Key_Return);
        if (i == 0) {
            // The one product matching "TE" went into the row.
            QCOMPARE(cellText(g, 1, 1), QString("TEA"));
            QCOMPARE(cellText(g, 1, 2), QString("TEA"));
            QCOMPARE(cellText(g, 1, f.screen->idColumn()), QString::number(f.tea));
            QCOMPARE(cellText(g, 1, f.screen->quantityColumn()), QString("1"));
        }
        // For the sales row the list is {5, 6, 7, 0}: the fourth Enter leaves row 1 and lands on
        // column 1 of row 2.
        const int row = columns[i] == 0 ? 2 : 1;
        const int column = columns[i] == 0 ? 1 : columns[i];
        QCOMPARE(g->currentRow(), row);
        QCOMPARE(g->currentColumn(), column);
    }
    // On the next, empty row Enter searches again; "MI" finds the milk only.
    type(g, "MI");
    press(g, Qt::Key_Return);
    QCOMPARE(cellText(g, 2, f.screen->idColumn()), QString::number(f.milk));
    QCOMPARE(g->currentColumn(), 5);
    // The quantity total counts both lines at their starting quantity of 1, giving 1 + 1 = 2.
    QCOMPARE(field(f.screen.get(), "Edit6")->text(), QString("2"));
}

void TstTradeEntry::pickerWritesTheStartingRow()
{
    Fixture f;
    TradeEntryScreen *s = f.open(TradeKind::Purchase);
    QTableWidget *g = f.grid();
    // In the picker: one product by its row, or all of them.
    auto pickSoon = [s](int row) {
        QTimer::singleShot(0, s, [row] {
            auto *dlg = qobject_cast<frmFindShop *>(QApplication::activeModalWidget());
            if (!dlg) return;
            if (row < 0) {
                dlg->A1Click();
                return;
            }
            dlg->list()->setCurrentIndex(dlg->list()->model()->index(row, 0));
            dlg->myLoad();
        });
    };
    // An empty code lists every product, by name: COLA, MILK, RICE, TEA.
    g->setCurrentCell(2, 1);
    pickSoon(2);
    press(g, Qt::Key_Return);
    QCOMPARE(cellText(g, 2, 1), QString("RICE"));
    QCOMPARE(cellText(g, 2, 9), QString::number(f.rice));
    QCOMPARE(g->currentRow(), 2);
    QCOMPARE(g->currentColumn(), 5);

    // Taking all the others fills consecutive rows and leaves the cursor below them.
    g->setCurrentCell(4, 1);
    pickSoon(-1);
    press(g, Qt::Key_Return);
    QStringList codes;
    for (int row = 4; row <= 6; ++row) codes << cellText(g, row, 1);
    QCOMPARE(codes, (QStringList{"COLA", "MILK", "TEA"}));
    QCOMPARE(cellText(g, 6, 6), QString("1"));
    QCOMPARE(g->currentRow(), 7);
    QCOMPARE(g->currentColumn(), 1);
    // The totals cover all four lines at quantity 1. Quantity is 1 + 3 = 4; amount is 6 + 2.5 + 4
    // + 10 = 22.5 at purchase prices.
    QCOMPARE(field(s, "Edit6")->text(), QString("4"));
    QCOMPARE(field(s, "Edit2")->text(), QString("22.5"));
}

void TstTradeEntry::scannedBarcodeTakesTheProduct_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("purchase") << int(TradeKind::Purchase);
    QTest::newRow("sales") << int(TradeKind::Sales);
}

// A scanner types the barcode into the code cell and presses Enter: the
// product goes into the row at once, as a code that finds one product does,
// and the cursor stands on the price.
void TstTradeEntry::scannedBarcodeTakesTheProduct()
{
    QFETCH(int, kind);
    Fixture f;
    // Each product gets a code that differs from its barcode. The checks below can then show that
    // the code cell ends with the product's code, not with the scanned digits.
    f.dm().mySQL("update SShop set theNum='T-01', theBarCode='6901234567892' where ID=?", {f.tea});
    f.dm().mySQL("update SShop set theNum='M-01', theBarCode='4006381333931' where ID=?", {f.milk});
    f.open(TradeKind(kind));
    f.choosePartner(kind == int(TradeKind::Sales) ? "顺发" : "大华");
    QTableWidget *g = f.grid();
    QCOMPARE(g->currentRow(), 1);
    QCOMPARE(g->currentColumn(), 1);
    for (int row = 1; row <= 2; ++row) {
        const QString barCode = row == 1 ? QStringLiteral("6901234567892") : QStringLiteral("4006381333931");
        // The first key is sent to the grid, which opens the cell editor. keyTarget then finds
        // that editor for the remaining digits and the Enter.
        QTest::keyClick(g, barCode.at(0).toLatin1());   // the first key opens the cell
        QTest::keyClicks(keyTarget(g), barCode.mid(1));
        QTest::keyClick(keyTarget(g), Qt::Key_Return);
        const int sid = row == 1 ? f.tea : f.milk;
        QCOMPARE(cellText(g, row, 1), row == 1 ? QString("T-01") : QString("M-01"));
        QCOMPARE(cellText(g, row, 2), row == 1 ? QString("TEA") : QString("MILK"));
        QCOMPARE(cellText(g, row, f.screen->idColumn()), QString::number(sid));
        QCOMPARE(cellText(g, row, f.screen->quantityColumn()), QString("1"));
        QCOMPARE(g->currentRow(), row);
        QCOMPARE(g->currentColumn(), 5);
        // The cursor is moved by hand to the next row's code cell, standing in for a user who
        // leaves the price as it is.
        g->setCurrentCell(row + 1, 1);
    }
    QCOMPARE(field(f.screen.get(), "Edit6")->text(), QString("2"));
    QVERIFY(g_shown.isEmpty());
}

void TstTradeEntry::keysFilteredByColumn_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("cell");
    const int P = int(TradeKind::Purchase), S = int(TradeKind::Sales), PR = int(TradeKind::PurchaseReturn);
    // Each string is filtered key by key. In "1a.5" the letter is dropped and the rest is kept,
    // giving 1.5.
    QTest::newRow("price takes a number only") << P << 5 << "1a.5" << "1.5";
    QTest::newRow("quantity takes a number only") << P << 6 << "2x-" << "2";
    // The discount cell takes digits only, so the dot in "9.0" is dropped, leaving 90.
    QTest::newRow("discount takes digits only") << S << 6 << "9.0" << "90";
    QTest::newRow("sales quantity") << S << 7 << "3b" << "3";
    QTest::newRow("name is not typed over") << P << 2 << "abc" << "COLA";
    // On a purchase, a row that already has a product refuses keys in its code cell. The last row
    // shows a return's code cell taking them, while the product id stays as it was.
    QTest::newRow("code is fixed once the row has a product") << P << 1 << "X" << "COLA";
    QTest::newRow("remark takes anything") << P << 8 << "ok-1" << "ok-1";
    QTest::newRow("return: code stays free") << PR << 1 << "XY" << "XY";
}

void TstTradeEntry::keysFilteredByColumn()
{
    QFETCH(int, kind);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, cell);
    Fixture f;
    f.open(TradeKind(kind));
    f.addLine(1, "COLA");
    // typeAt starts a fresh edit, so the expected cell is the filtered result of the typed keys,
    // or the unchanged text where every key was refused.
    typeAt(f.grid(), 1, column, typed);
    QCOMPARE(cellText(f.grid(), 1, column), cell);
    // Typing over the code of a return never changes the row's product.
    QCOMPARE(cellText(f.grid(), 1, f.screen->idColumn()), QString::number(f.cola));
    // Refused keys are dropped silently: no box is shown for them.
    QCOMPARE(g_shown.size(), 0);
}

void TstTradeEntry::erasedLineLeavesNoGap()
{
    Fixture f;
    f.open(TradeKind::Purchase);
    f.choosePartner("大华");
    QTableWidget *g = f.grid();
    const char *codes[] = {"COLA", "TEA", "MILK", "RICE"};
    for (int row = 1; row <= 4; ++row) {
        // Row n gets quantity n, so the four amounts are 2.5×1, 10×2, 4×3 and 6×4.
        f.addLine(row, codes[row - 1]);
        typeAt(g, row, 6, QString::number(row));
    }
    QCOMPARE(field(f.screen.get(), "Edit2")->text(), QString("58.5")); // 2.5 + 20 + 12 + 24
    // Erasing the code of row 2 empties the whole row at the key release.
    g->setCurrentCell(2, 1);
    press(g, Qt::Key_Backspace);
    for (int c = 1; c <= f.screen->idColumn(); ++c) QCOMPARE(cellText(g, 2, c), QString());
    // Row 2's 20 leaves the total: 58.5 − 20 = 38.5. The quantity total becomes 1 + 3 + 4 = 8, and
    // Lab_Count shows the same sum.
    QCOMPARE(field(f.screen.get(), "Edit2")->text(), QString("38.5"));
    QCOMPARE(field(f.screen.get(), "Edit6")->text(), QString("8"));
    QCOMPARE(field<QLabel>(f.screen.get(), "Lab_Count")->text(), QString("8"));

    f.save();
    QCOMPARE(shownTexts(), QStringList());
    // The save stores the lines with consecutive theBH numbers. MILK and RICE move up to 2 and 3,
    // so the emptied grid row leaves no gap in the stored document.
    QCOMPARE(f.dm().rows("select theBH, SID, theCount from UJH_List order by theBH"),
             (QVector<QVariantList>{{1, f.cola, 1}, {2, f.milk, 3}, {3, f.rice, 4}}));
    QCOMPARE(f.dm().value("select theHJ from UJH").toDouble(), 38.5);
}

void TstTradeEntry::deleteLineAndAll()
{
    Fixture f;
    TradeEntryScreen *s = f.open(TradeKind::Sales);
    QTableWidget *g = f.grid();
    f.addLine(1, "COLA");
    f.addLine(2, "TEA");
    f.addLine(3, "MILK");
    // The sale lines cost 3.5, 15 and 5 at quantity 1. A payment of 1 is set so the check below
    // can show that a line change overwrites it.
    field(s, "Edit3")->setText("1");
    // The current cell is on column 3 of row 2. The row that D1 empties is the current row,
    // whichever column the cursor stands in.
    g->setCurrentCell(2, 3);
    s->findChild<QAction *>("D1")->trigger();
    for (int c = 1; c <= s->idColumn(); ++c) QCOMPARE(cellText(g, 2, c), QString());
    // The row is emptied in place rather than removed: its header label still reads "@ 2". The
    // total and the payment both fall to 3.5 + 5 = 8.5.
    QCOMPARE(cellText(g, 2, 0), QString("@ 2"));
    QCOMPARE(field(s, "Edit2")->text(), QString("8.5"));
    QCOMPARE(field(s, "Edit3")->text(), QString("8.5"));
    QCOMPARE(field(s, "Edit6")->text(), QString("2"));

    s->findChild<QAction *>("A1")->trigger();
    for (int row : {1, 3})
        for (int c = 1; c <= s->idColumn(); ++c) QCOMPARE(cellText(g, row, c), QString());
    // Row 99 still has its "@ 99" label after every line is cleared, so the grid keeps its full
    // set of rows and their labels.
    QCOMPARE(cellText(g, 99, 0), QString("@ 99"));
    QCOMPARE(field(s, "Edit2")->text(), QString("0"));
    QCOMPARE(field(s, "Edit6")->text(), QString("0"));
}

void TstTradeEntry::totalsResetThePayment()
{
    Fixture f;
    f.open(TradeKind::Purchase);
    QTableWidget *g = f.grid();
    f.addLine(1, "TEA");
    // One TEA at the purchase price of 10 times a quantity of 3 gives 30. The payment follows the
    // total, so nothing is owed.
    typeAt(g, 1, 6, "3");
    QLineEdit *paid = field(f.screen.get(), "Edit3");
    QLineEdit *owed = field(f.screen.get(), "Edit4");
    QCOMPARE(cellText(g, 1, 7), QString("30"));
    QCOMPARE(paid->text(), QString("30"));
    QCOMPARE(owed->text(), QString("0"));

    // Lowering the payment leaves the rest owed; letters never reach the box.
    paid->selectAll();
    // keyClicks goes through the payment box's key filter, unlike setText. The "x" is dropped and
    // 30 − 12.5 leaves 17.5 owed.
    QTest::keyClicks(paid, "1x2.5");
    QCOMPARE(paid->text(), QString("12.5"));
    QCOMPARE(owed->text(), QString("17.5"));

    // Any change of the lines counts the whole amount as paid again.
    typeAt(g, 1, 5, "9");
    QCOMPARE(cellText(g, 1, 7), QString("27"));
    QCOMPARE(field(f.screen.get(), "Edit2")->text(), QString("27"));
    QCOMPARE(paid->text(), QString("27"));
    QCOMPARE(owed->text(), QString("0"));

    // A total longer than what may be typed in the payment box still reaches it whole.
    typeAt(g, 1, 6, "1");
    // With a quantity of 1, the total equals the 11-character price. It reaches the payment box
    // whole, even though typing into the box is cut off at ten characters, as the next lines show.
    typeAt(g, 1, 5, "12345678.25");
    QCOMPARE(paid->text(), QString("12345678.25"));
    QCOMPARE(owed->text(), QString("0"));
    paid->clear();
    // Typed key by key, the 11 digits keep only their first ten.
    QTest::keyClicks(paid, "12345678901");
    QCOMPARE(paid->text(), QString("1234567890"));
    // Quantity 3 and price 9 bring the line back to 27 before the lone-dot check.
    typeAt(g, 1, 6, "3");
    typeAt(g, 1, 5, "9");

    // A lone "." is a number being typed, not an error: no box while typing;
    // the line has no amount until it can be worked out.
    typeAt(g, 1, 6, ".");
    QVERIFY(shownTexts().isEmpty());
    QCOMPARE(cellText(g, 1, 7), QString());
    QCOMPARE(field(f.screen.get(), "Edit2")->text(), QString("0"));
    type(g, "5");
    QCOMPARE(cellText(g, 1, 6), QString(".5"));
    QCOMPARE(cellText(g, 1, 7), QString("4.5"));
    QVERIFY(shownTexts().isEmpty());
}

void TstTradeEntry::overpaymentRefused()
{
    Fixture f;
    f.open(TradeKind::Purchase);
    f.choosePartner("大华");
    f.addLine(1, "TEA");
    QLineEdit *paid = field(f.screen.get(), "Edit3");
    // One TEA at 10 makes the total 10, so a payment of 10.01 exceeds it by one cent.
    paid->setText("10.01");
    f.save();
    QCOMPARE(shownTexts(), QStringList{"付款金额 不能大于合计金额，请重新录入 付款金额！"});
    // The refusal puts the focus on the payment box and writes no document head.
    QCOMPARE(f.screen->focusWidget(), paid);
    QCOMPARE(f.n("select count(*) from UJH"), 0);
    QVERIFY(f.screen->isVisible());
}

void TstTradeEntry::salesDiscount()
{
    Fixture f;
    f.open(TradeKind::Sales);
    f.choosePartner("顺发");
    QTableWidget *g = f.grid();
    f.addLine(1, "COLA");
    // A new sale line starts with a discount of 100.
    QCOMPARE(cellText(g, 1, 6), QString("100"));
    // addLine left the cursor on the price, so "10" replaces COLA's 3.5. Enter goes to the
    // discount, 90 replaces the 100, and Enter goes to the quantity. 10 × 90% × 3 gives the amount
    // of 27 in column 8.
    type(g, "10");
    press(g, Qt::Key_Return);
    type(g, "90");
    press(g, Qt::Key_Return);
    type(g, "3");
    QCOMPARE(cellText(g, 1, 8), QString("27"));
    QCOMPARE(field(f.screen.get(), "Edit2")->text(), QString("27"));
    // Erasing the discount leaves the amount as it was.
    typeAt(g, 1, 6, "\b");
    QCOMPARE(cellText(g, 1, 6), QString());
    QCOMPARE(cellText(g, 1, 8), QString("27"));
    typeAt(g, 1, 6, "90");
    f.save();
    QCOMPARE(shownTexts(), QStringList());
    // The stored line carries theJJ 2.5, COLA's purchase price, beside the sale figures. The sale
    // takes 3 from the 10 in stock, leaving 7.
    QCOMPARE(f.dm().rows("select thePrice, theZK, theCount, theSum, theJJ from UXS_List"),
             (QVector<QVariantList>{{10, 90, 3, 27, 2.5}}));
    QCOMPARE(f.dm().myRetKC("一号库", f.cola).toString(), QString("7"));
}

void TstTradeEntry::badCellRefusedBeforeWriting_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // The message names the row and the column's caption. Each row puts the bad value into row 2,
    // with row 1 left valid.
    QTest::newRow("price erased") << 5 << "\b" << "第 2 行的 单价 不能为空，请重新录入！";
    QTest::newRow("quantity erased") << 6 << "\b" << "第 2 行的 数量 不能为空，请重新录入！";
    QTest::newRow("lone dot") << 5 << "." << "第 2 行的 单价 “.”不是有效的数值，请重新录入！";
}

void TstTradeEntry::badCellRefusedBeforeWriting()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    Fixture f;
    f.open(TradeKind::Purchase);
    f.choosePartner("大华");
    f.addLine(1, "COLA");
    f.addLine(2, "TEA");
    typeAt(f.grid(), 2, column, typed);
    // The cursor is put back on row 1. The later checks on row and column then prove that the save
    // itself moved it to the refused cell.
    f.grid()->setCurrentCell(1, 1);
    // Messages from the typing are dropped, so the comparison sees only the save's refusal.
    g_shown.clear();
    f.save();
    QCOMPARE(shownTexts(), QStringList{message});
    QCOMPARE(f.grid()->currentRow(), 2);
    QCOMPARE(f.grid()->currentColumn(), column);
    QCOMPARE(f.screen->focusWidget(), f.grid());
    // The refusal comes before anything is written: neither the head nor any line is stored.
    QCOMPARE(f.n("select count(*) from UJH") + f.n("select count(*) from UJH_List"), 0);
}

void TstTradeEntry::stockRefusalSelectsTheRow()
{
    Fixture f;
    f.open(TradeKind::Sales);
    f.choosePartner("顺发");
    f.addLine(1, "COLA");
    // Row 2 stays empty and draws no message. A quantity of 11 TEA exceeds its stock of 10.
    f.addLine(3, "TEA");
    typeAt(f.grid(), 3, 7, "11");
    f.grid()->setCurrentCell(1, 1);
    f.save();
    // The refusal names the product by its code and its name, which are both TEA here.
    QCOMPARE(shownTexts(), QStringList{"商品 TEA TEA 库存不足，不能出库！"});
    // The save moves the cursor to the refused row 3 and writes no sales head.
    QCOMPARE(f.grid()->currentRow(), 3);
    QCOMPARE(f.n("select count(*) from UXS"), 0);
}

void TstTradeEntry::preSavedReopenedAndPosted()
{
    Fixture f;
    f.open(TradeKind::Purchase);
    f.choosePartner("大华");
    f.addLine(1, "TEA");
    typeAt(f.grid(), 1, 6, "4");
    field<QLineEdit>(f.screen.get(), "Edit5")->setText("先存着");
    // Ticking CheckBox2 makes this a pre-save. The check below finds theYC set, no SList row and
    // nothing printed.
    field<QCheckBox>(f.screen.get(), "CheckBox2")->setChecked(true);
    f.save();
    const QString num = f.screen->savedNum();
    QCOMPARE(num, QString("CG121116-0001"));
    QCOMPARE(f.dm().value("select theYC from UJH").toString(), QString("是"));
    QCOMPARE(f.n("select count(*) from SList"), 0);
    QVERIFY(g_printed.isEmpty());

    // A second purchase screen is opened on the stored number. myDJNum is set before show, since
    // the checks right after show expect the lines already loaded.
    frmJH_In again;
    again.myDJNum = num;
    QSignalSpy saved(&again, &TradeEntryScreen::saved);
    again.show();
    QTableWidget *g = gridOf(&again);
    QCOMPARE(cellText(g, 1, 1), QString("TEA"));
    QCOMPARE(cellText(g, 1, 4), QString("个"));
    QCOMPARE(cellText(g, 1, 6), QString("4"));
    QCOMPARE(cellText(g, 1, 7), QString("40"));
    QCOMPARE(cellText(g, 1, 9), QString::number(f.tea));
    QCOMPARE(field(&again, "Edit1")->text(), QString("大华商行"));
    // Lab_Units holds the chosen partner's id, not its name.
    QCOMPARE(field<QLabel>(&again, "Lab_Units")->text(), QString::number(f.supplier));
    QCOMPARE(field(&again, "Edit3")->text(), QString("40"));
    QCOMPARE(field(&again, "Edit5")->text(), QString("先存着"));
    QCOMPARE(field<QComboBox>(&again, "DBLookupComboBox2")->currentText(), QString("一号库"));
    // The reopened document comes back with both checkboxes unticked, so a save will post it and
    // then close the screen.
    QVERIFY(!field<QCheckBox>(&again, "CheckBox1")->isChecked());
    QVERIFY(!field<QCheckBox>(&again, "CheckBox2")->isChecked());

    // The quantity changes from 4 to 5, making the amount 10 × 5 = 50.
    typeAt(g, 1, 6, "5");
    QTest::mouseClick(field<QPushButton>(&again, "BitBtn1"), Qt::LeftButton);
    QCOMPARE(shownTexts(), QStringList());
    // Posting updates the same head: one row with the same number, theYC changed and the new total
    // of 50.
    QCOMPARE(f.dm().rows("select theNum, theYC, theHJ from UJH"), (QVector<QVariantList>{{num, "否", 50}}));
    // The stock is 10 + 5 = 15. The pre-save added none, and the post adds the new quantity once.
    QCOMPARE(f.dm().myRetKC("一号库", f.tea).toString(), QString("15"));
    QCOMPARE(g_printed.size(), 1);
    QCOMPARE(g_printed[0].kind, TradeKind::Purchase);
    QCOMPARE(g_printed[0].num, num);
    // The saved signal carries the document number, and the screen closes as Accepted because
    // keep-entering is unticked.
    QCOMPARE(saved.size(), 1);
    QCOMPARE(saved[0][0].toString(), num);
    QVERIFY(!again.isVisible());
    QCOMPARE(again.result(), int(QDialog::Accepted));
}

void TstTradeEntry::afterSave_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("keepEntering");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("num");
    const int P = int(TradeKind::Purchase), S = int(TradeKind::Sales), PR = int(TradeKind::PurchaseReturn),
              SR = int(TradeKind::SalesReturn);
    QTest::newRow("purchase, keep entering") << P << true << "new" << "CG121116-0001";
    QTest::newRow("purchase") << P << false << "closed" << "CG121116-0001";
    QTest::newRow("sales, keep entering") << S << true << "new" << "XS121116-0001";
    QTest::newRow("sales") << S << false << "closed" << "XS121116-0001";
    QTest::newRow("purchase return, keep entering") << PR << true << "new" << "CT121116-0001";
    QTest::newRow("purchase return") << PR << false << "stays" << "CT121116-0001";
    QTest::newRow("sales return, keep entering") << SR << true << "new" << "XT121116-0001";
    QTest::newRow("sales return") << SR << false << "stays" << "XT121116-0001";
}

void TstTradeEntry::afterSave()
{
    QFETCH(int, kind);
    QFETCH(bool, keepEntering);
    QFETCH(QString, outcome);
    QFETCH(QString, num);
    Fixture f;
    TradeEntryScreen *s = f.open(TradeKind(kind));
    const bool customer = kind == int(TradeKind::Sales) || kind == int(TradeKind::SalesReturn);
    const bool isReturn = kind == int(TradeKind::PurchaseReturn) || kind == int(TradeKind::SalesReturn);
    // Return screens have neither CheckBox2 nor the L1 action, so they cannot pre-save or show the
    // price history.
    QCOMPARE(s->findChild<QCheckBox *>("CheckBox2") == nullptr, isReturn);
    QCOMPARE(s->findChild<QAction *>("L1") == nullptr, isReturn);
    f.choosePartner(customer ? "顺发" : "大华");
    QCOMPARE(field<QLabel>(s, "Lab_Units")->text(), QString::number(customer ? f.customer : f.supplier));
    // Edit7 is filled so the fresh-document checks can show which kinds keep it.
    field(s, "Edit7")->setText("王经理");
    f.addLine(1, "MILK");
    QCheckBox *keep = field<QCheckBox>(s, "CheckBox1");
    // CheckBox1 starts ticked on every kind. Each row sets it from keepEntering before the save.
    QVERIFY(keep->isChecked());
    keep->setChecked(keepEntering);
    f.save();
    QCOMPARE(shownTexts(), QStringList());
    QCOMPARE(s->savedNum(), num);
    QCOMPARE(g_printed.size(), 1);
    QCOMPARE(int(g_printed[0].kind), kind);
    QCOMPARE(g_printed[0].num, num);

    if (outcome == "closed") {
        QVERIFY(!s->isVisible());
        QCOMPARE(s->result(), int(QDialog::Accepted));
        return;
    }
    QVERIFY(s->isVisible());
    if (outcome == "stays") {
        // A return saved without keep-entering stays as it was, with its line and partner.
        // CheckBox1 is unticked and the save button disabled.
        QCOMPARE(cellText(f.grid(), 1, 1), QString("MILK"));
        QCOMPARE(field(s, "Edit1")->text(), QString(customer ? "顺发超市" : "大华商行"));
        QVERIFY(!keep->isChecked());
        // The saved return cannot be posted a second time from the same screen.
        QVERIFY(!field<QPushButton>(s, "BitBtn1")->isEnabled());
        // The click on the disabled button does nothing: still one print and one head row.
        f.save();
        QCOMPARE(g_printed.size(), 1);
        const TradeKindInfo &k = tradeKind(TradeKind(kind));
        QCOMPARE(f.t.dm().value(QString("select count(*) from %1").arg(k.head)).toInt(), 1);
        return;
    }
    // A fresh document with the user's defaults; the returns keep the search filters.
    QCOMPARE(cellText(f.grid(), 1, 1), QString());
    QCOMPARE(cellText(f.grid(), 1, f.screen->idColumn()), QString());
    // The fresh grid keeps its row labels; row 5's "@ 5" is checked as a sample.
    QCOMPARE(cellText(f.grid(), 5, 0), QString("@ 5"));
    QCOMPARE(field(s, "Edit1")->text(), QString());
    QCOMPARE(field<QLabel>(s, "Lab_Units")->text(), QString());
    QCOMPARE(field(s, "Edit7")->text(), QString(isReturn ? "王经理" : ""));
    QCOMPARE(field(s, "Edit2")->text(), QString("0"));
    // DBLookupComboBox4 returns to the default that init put in G.UserSFKR, and keep-entering
    // stays ticked.
    QCOMPARE(field<QComboBox>(s, "DBLookupComboBox4")->currentText(), QString("李四"));
    QVERIFY(keep->isChecked());
}

void TstTradeEntry::failurePartWayKeepsTheScreen()
{
    Fixture f;
    // Every insert into SList now fails with the given text, so the save breaks off part way.
    f.t.failInserts("SList", "磁盘已满");
    f.open(TradeKind::Purchase);
    f.choosePartner("大华");
    f.addLine(1, "COLA");
    f.addLine(2, "TEA");
    QLineEdit *paid = field(f.screen.get(), "Edit3");
    // A payment of 5 is set against the total of 2.5 + 10 = 12.5.
    paid->setText("5");
    f.save();
    // One error box, carrying the database's own text, is the only message shown.
    QCOMPARE(g_shown.size(), 1);
    QCOMPARE(g_shown[0].kind, Msg::Kind::Error);
    QVERIFY2(g_shown[0].text.contains("磁盘已满"), qPrintable(g_shown[0].text));
    // The whole save is undone: none of these tables holds a row, COLA's stock is still 10, and
    // nothing printed.
    for (const char *table : {"UJH", "UJH_List", "UJH_FK", "UList"})
        QCOMPARE(f.n(QString("select count(*) from %1").arg(table)), 0);
    QCOMPARE(f.dm().myRetKC("一号库", f.cola).toString(), QString("10"));
    QVERIFY(g_printed.isEmpty());
    // The screen keeps its lines, payment and partner, so the same document can be saved again.
    QVERIFY(f.screen->isVisible());
    QCOMPARE(cellText(f.grid(), 2, 1), QString("TEA"));
    QCOMPARE(paid->text(), QString("5"));
    QCOMPARE(field(f.screen.get(), "Edit1")->text(), QString("大华商行"));
}

void TstTradeEntry::customerNameClearsContact_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("sales") << int(TradeKind::Sales) << true;
    QTest::newRow("purchase") << int(TradeKind::Purchase) << false;
}

void TstTradeEntry::customerNameClearsContact()
{
    QFETCH(int, kind);
    QFETCH(bool, cleared);
    Fixture f;
    // Every partner gets a contact, phone and address, so choosing either kind's partner fills the
    // three boxes. Edit8 shows the phone.
    f.dm().mySQL("update SUnits set thePro='刘', thePho='123', theAdd='北街'");
    TradeEntryScreen *s = f.open(TradeKind(kind));
    f.choosePartner(kind == int(TradeKind::Sales) ? "顺发" : "大华");
    QCOMPARE(field(s, "Edit8")->text(), QString("123"));
    // Clearing the name on a sales screen also empties the contact, phone and address. On a
    // purchase screen they stay. Lab_Units keeps the partner's id in both cases.
    field(s, "Edit1")->clear();
    for (const char *e : {"Edit7", "Edit8", "Edit9"}) QCOMPARE(field(s, e)->text().isEmpty(), cleared);
    QVERIFY(!field<QLabel>(s, "Lab_Units")->text().isEmpty());
}

void TstTradeEntry::partnerFoundFromEveryBox_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("doubleClick");
    QTest::newRow("name, Enter") << "Edit1" << false;
    QTest::newRow("contact, Enter") << "Edit7" << false;
    QTest::newRow("phone, double-click") << "Edit8" << true;
    QTest::newRow("address, Enter") << "Edit9" << false;
}

void TstTradeEntry::partnerFoundFromEveryBox()
{
    QFETCH(QString, box);
    QFETCH(bool, doubleClick);
    Fixture f;
    // Only the first supplier gets contact details. The second has none, and its name lacks the
    // text searched for in Edit1, so each search below can match the first supplier only.
    f.dm().mySQL("update SUnits set thePro='刘', thePho='555', theAdd='北街' where ID=?", {f.supplier});
    f.t.addPartner("大华二厂", "供应商");
    TradeEntryScreen *s = f.open(TradeKind::PurchaseReturn);
    // Each box narrows the search among the two suppliers to the one it fits.
    const QHash<QString, QString> text{{"Edit1", "商行"}, {"Edit7", "刘"}, {"Edit8", "555"}, {"Edit9", "北"}};
    QLineEdit *e = field(s, qPrintable(box));
    e->setText(text[box]);
    // The phone box starts its search on a double-click; the other boxes start it on Enter.
    if (doubleClick) QTest::mouseDClick(e, Qt::LeftButton);
    else QTest::keyClick(e, Qt::Key_Return);
    QCOMPARE(field<QLabel>(s, "Lab_Units")->text(), QString::number(f.supplier));
    QCOMPARE(field(s, "Edit1")->text(), QString("大华商行"));
    // A found partner fills the name box and moves the focus on to the grid.
    QCOMPARE(s->focusWidget(), f.grid());
}

void TstTradeEntry::priceHistory()
{
    Fixture f;
    TradeEntryScreen *s = f.open(TradeKind::Purchase);
    QAction *history = s->findChild<QAction *>("L1");
    // With no partner chosen, the action shows a message and puts the focus on the partner box.
    history->trigger();
    QCOMPARE(shownTexts(), QStringList{"供应商 不能为空！ 请在 供应商 处 按回车 选择 供应商！"});
    QCOMPARE(s->focusWidget(), field(s, "Edit1"));
    f.choosePartner("大华");
    g_shown.clear();
    // With a partner but no product line, the action refuses again with its own message.
    history->trigger();
    QCOMPARE(shownTexts(), QStringList{"商品 不能为空！ 请在 商品信息 处 按回车 选择 商品！"});

    f.addLine(1, "TEA");
    QString seen;
    // The lambda captures by reference and runs inside the history dialog's modal loop. It records
    // the type, partner, product and title, then rejects the dialog so trigger returns.
    QTimer::singleShot(0, s, [&] {
        auto *dlg = qobject_cast<frmLSDJ *>(QApplication::activeModalWidget());
        if (!dlg) return;
        seen = QStringList{dlg->myType, dlg->myUID, dlg->mySID, dlg->windowTitle()}.join('|');
        dlg->reject();
    });
    history->trigger();
    // A purchase shows the history as type "CG", with the supplier's and TEA's ids and a title
    // made from the product's code and name.
    QCOMPARE(seen, QString("CG|%1|%2|TEA TEA 历史单价").arg(f.supplier).arg(f.tea));
}

// ---- numbers half typed, pasted, and shortcuts ----

void TstTradeEntry::halfTypedNumberThenRealRefusal_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("enters"); // Enter presses from the price to the cell
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    const int P = int(TradeKind::Purchase), S = int(TradeKind::Sales);
    // From the price cell, one Enter reaches a purchase's quantity and two reach a sale's
    // quantity, via the discount. Zero Enters leave the price itself.
    QTest::newRow("purchase quantity 1.2.") << P << 1 << "1.2." << "第 1 行的 数量 “1.2.”不是有效的数值，请重新录入！";
    QTest::newRow("purchase price .") << P << 0 << "." << "第 1 行的 单价 “.”不是有效的数值，请重新录入！";
    QTest::newRow("sales quantity 1.2.") << S << 2 << "1.2." << "第 1 行的 数量 “1.2.”不是有效的数值，请重新录入！";
}

void TstTradeEntry::halfTypedNumberThenRealRefusal()
{
    // No message hook: every box that opens is a real one with its own event
    // loop, closed by Enter from a timer. Typing opens none; the save refuses
    // the cell, and the screen, its lines and its open cell survive the box.
    QFETCH(int, kind);
    QFETCH(int, enters);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    Fixture f;
    // The guard is stopped so it cannot close the real boxes before RealModal answers them.
    f.modalGuard.stop();
    TradeEntryScreen *s = f.open(TradeKind(kind));
    // Keys go wherever the focus is, so the test waits until the screen's window is active before
    // typing.
    QVERIFY(QTest::qWaitForWindowActive(s));
    f.choosePartner(kind == int(TradeKind::Sales) ? "顺发" : "大华");
    f.addLine(1, "TEA");
    for (int i = 0; i < enters; ++i) Keys::press(Qt::Key_Return);
    const int column = f.grid()->currentColumn();
    // RealModal is created before the typing, so any box the keys opened would be recorded too.
    RealModal modal;
    Keys::type(typed);
    QCOMPARE(cellText(f.grid(), 1, column), typed);
    QVERIFY2(modal.boxes.isEmpty(), qPrintable(modal.texts().join('|')));
    // While the value is not yet a number, the line's amount stays empty.
    QCOMPARE(cellText(f.grid(), 1, f.screen->amountColumn()), QString());

    QTest::mouseClick(field<QPushButton>(s, "BitBtn1"), Qt::LeftButton);
    // The save shows exactly one real box, with the refusal for this cell.
    QCOMPARE(modal.texts(), QStringList{message});
    QVERIFY(s->isVisible());
    QCOMPARE(cellText(f.grid(), 1, 1), QString("TEA"));
    QCOMPARE(cellText(f.grid(), 1, f.screen->idColumn()), QString::number(f.tea));
    QCOMPARE(cellText(f.grid(), 1, column), typed);
    QCOMPARE(f.grid()->currentRow(), 1);
    QCOMPARE(f.grid()->currentColumn(), column);
    QCOMPARE(s->focusWidget(), f.grid());
    // What a window manager does when a box closes: its window is active again.
    s->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(s));
    const TradeKindInfo &k = tradeKind(TradeKind(kind));
    // Nothing is written to the kind's head table while the cell is refused.
    QCOMPARE(f.n(QString("select count(*) from %1").arg(k.head)), 0);

    // Corrected in place, the same document saves.
    Keys::type("2");
    QTest::mouseClick(field<QPushButton>(s, "BitBtn1"), Qt::LeftButton);
    // The box count is still 1, so the second save showed no box, and the document's head is now
    // stored.
    QCOMPARE(modal.boxes.size(), 1);
    QCOMPARE(f.n(QString("select count(*) from %1").arg(k.head)), 1);
}

void TstTradeEntry::pastedNumbersRefusedAtSave_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("where"); // a column caption of row 1, or "paid"
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("message");
    const int P = int(TradeKind::Purchase), S = int(TradeKind::Sales), PR = int(TradeKind::PurchaseReturn),
              SR = int(TradeKind::SalesReturn);
    // Each row names the column by caption, or the payment box with "paid", with the text to paste
    // and the refusal expected. The ranges come from the messages: 999999999.9999 for a quantity
    // and 99999999999.9999 for a payment.
    QTest::newRow("negative quantity") << P << "数量" << "-5" << "第 1 行的 数量 不能小于零，请重新录入！";
    QTest::newRow("letters in the price") << P << "单价" << "1e3" << "第 1 行的 单价 “1e3”不是有效的数值，请重新录入！";
    QTest::newRow("quantity beyond its range") << SR << "数量" << "1000000000"
                                               << "第 1 行的 数量 “1000000000”超出允许的范围（最大 999999999.9999），请重新录入！";
    QTest::newRow("negative discount") << S << "折扣" << "-5" << "第 1 行的 折扣 不能小于零，请重新录入！";
    QTest::newRow("discount with decimals") << S << "折扣" << "9.5" << "第 1 行的 折扣 只能是整数，请重新录入！";
    QTest::newRow("negative payment") << P << "paid" << "-6" << "付款金额 不能小于零，请重新录入！";
    QTest::newRow("negative receipt") << S << "paid" << "-6" << "收款金额 不能小于零，请重新录入！";
    QTest::newRow("payment beyond the range") << PR << "paid" << "100000000000"
                                              << "收款金额 “100000000000”超出允许的范围（最大 99999999999.9999），请重新录入！";
    QTest::newRow("grouped payment") << P << "paid" << "1,000" << "付款金额 “1,000”不是有效的数值，请重新录入！";
}

void TstTradeEntry::pastedNumbersRefusedAtSave()
{
    // What a paste puts in a cell or in the payment box passes no key filter;
    // the save refuses it with the field named and the cursor on it.
    QFETCH(int, kind);
    QFETCH(QString, where);
    QFETCH(QString, pasted);
    QFETCH(QString, message);
    Fixture f;
    TradeEntryScreen *s = f.open(TradeKind(kind));
    const bool customer = kind == int(TradeKind::Sales) || kind == int(TradeKind::SalesReturn);
    f.choosePartner(customer ? "顺发" : "大华");
    f.addLine(1, "TEA");
    f.addLine(2, "MILK");
    // The column stays −1 for the payment rows, which is how the checks after the save tell the
    // two cases apart.
    int column = -1;
    if (where == "paid") {
        field(s, "Edit3")->setText(pasted);
    } else {
        // The column is found by its header caption, so the same data works for purchase and sales
        // layouts, whose columns differ.
        for (int c = 1; c < f.grid()->columnCount(); ++c)
            if (f.grid()->horizontalHeaderItem(c)->text() == where) column = c;
        QVERIFY(column > 0);
        // Setting the item's text directly skips the editor and its key filter, as a paste would.
        f.grid()->item(1, column)->setText(pasted);
    }
    // The cursor is moved to row 2, so the check that it ends on row 1 proves the save moved it.
    f.grid()->setCurrentCell(2, 1);
    g_shown.clear();
    f.save();
    QCOMPARE(shownTexts(), QStringList{message});
    if (column > 0) {
        QCOMPARE(s->focusWidget(), f.grid());
        QCOMPARE(f.grid()->currentRow(), 1);
        QCOMPARE(f.grid()->currentColumn(), column);
    } else {
        QCOMPARE(s->focusWidget(), field(s, "Edit3"));
    }
    const TradeKindInfo &k = tradeKind(TradeKind(kind));
    // The refusal writes nothing: no head, no lines, and no rows in SList or UList.
    QCOMPARE(f.n(QString("select count(*) from %1").arg(k.head)) + f.n(QString("select count(*) from %1").arg(k.lines)), 0);
    QCOMPARE(f.n("select count(*) from SList") + f.n("select count(*) from UList"), 0);
}

void TstTradeEntry::shortcutsPassTheKeyFilters()
{
    Fixture f;
    TradeEntryScreen *s = f.open(TradeKind::Purchase);
    QVERIFY(QTest::qWaitForWindowActive(s));
    f.choosePartner("大华");
    QClipboard *clip = QApplication::clipboard();
    f.addLine(1, "TEA");
    QTableWidget *g = f.grid();

    // In the price cell: select all and copy, cut, paste back.
    Keys::type("12");
    Keys::press(Qt::Key_A, Qt::ControlModifier);
    Keys::press(Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clip->text(), QString("12"));
    Keys::press(Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(cellText(g, 1, 5), QString());
    Keys::press(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(cellText(g, 1, 5), QString("12"));
    // With the quantity still at 1, the restored price of 12 gives an amount of 12.
    QCOMPARE(cellText(g, 1, 7), QString("12"));

    // Ctrl+V on the quantity cell replaces it, like a typed key; a pasted
    // minus sign gets in, and the save refuses it there.
    Keys::press(Qt::Key_Return);
    QCOMPARE(g->currentColumn(), 6);
    // Ctrl+V on the quantity cell replaces its content. The minus sign is not filtered out, and no
    // box appears while pasting.
    clip->setText("-5");
    Keys::press(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(cellText(g, 1, 6), QString("-5"));
    QCOMPARE(shownTexts(), QStringList());

    // The name is not typed over, nor pasted over.
    g->setCurrentCell(1, 2);
    Keys::press(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(cellText(g, 1, 2), QString("TEA"));

    // The save refuses the −5 and puts the cursor on the quantity column.
    f.save();
    QCOMPARE(shownTexts(), QStringList{"第 1 行的 数量 不能小于零，请重新录入！"});
    QCOMPARE(g->currentColumn(), 6);
    QCOMPARE(f.n("select count(*) from UJH"), 0);

    // The payment box: Ctrl+A and Ctrl+V pass its filter, letters still do not.
    typeAt(g, 1, 6, "2");
    QLineEdit *paid = field(s, "Edit3");
    paid->setFocus();
    clip->setText("7.5");
    Keys::press(Qt::Key_A, Qt::ControlModifier);
    Keys::press(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(paid->text(), QString("7.5"));
    // Typing "x" still passes through the payment box's filter, which drops it.
    Keys::type("x");
    QCOMPARE(paid->text(), QString("7.5"));
    g_shown.clear();
    f.save();
    QCOMPARE(shownTexts(), QStringList());
    QCOMPARE(f.dm().rows("select theHJ, theSJ, theYF from UJH"), (QVector<QVariantList>{{24, 7.5, 16.5}}));
}

// ---- keyboard: focus, Tab, Esc ----

void TstTradeEntry::opensWithTheFocusOnThePartner_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("purchase") << int(TradeKind::Purchase);
    QTest::newRow("sales") << int(TradeKind::Sales);
    QTest::newRow("purchase return") << int(TradeKind::PurchaseReturn);
    QTest::newRow("sales return") << int(TradeKind::SalesReturn);
}

void TstTradeEntry::opensWithTheFocusOnThePartner()
{
    QFETCH(int, kind);
    Fixture f;
    TradeEntryScreen *s = f.open(TradeKind(kind));
    QVERIFY(QTest::qWaitForWindowActive(s));
    QCOMPARE(Keys::nameOf(Keys::focus()), QString("Edit1"));
    // The first keys are the partner's initials, not a tick of "连续新增".
    Keys::type(" 大");
    // The leading space lands in Edit1. Had the focus been on CheckBox1, the space would have
    // toggled it, and the check below would fail.
    QCOMPARE(field(s, "Edit1")->text(), QString(" 大"));
    QVERIFY(field<QCheckBox>(s, "CheckBox1")->isChecked());
}

void TstTradeEntry::tabOrderFollowsTheLayout_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("walk");
    // Every kind shares this start of the Tab order. Purchase and sales then pass CheckBox2, which
    // a return lacks, and each walk ends back at Edit1.
    const QStringList head{"Edit1", "Edit7", "Edit8", "Edit9", "DateTimePicker1", "DBLookupComboBox2",
                           "DBLookupComboBox3", "StringGrid1", "Edit3", "DBLookupComboBox1", "DBLookupComboBox4",
                           "Edit5", "CheckBox1"};
    QTest::newRow("purchase") << int(TradeKind::Purchase) << head + QStringList{"CheckBox2", "BitBtn1", "BitBtn2", "Edit1"};
    QTest::newRow("sales") << int(TradeKind::Sales) << head + QStringList{"CheckBox2", "BitBtn1", "BitBtn2", "Edit1"};
    QTest::newRow("sales return") << int(TradeKind::SalesReturn) << head + QStringList{"BitBtn1", "BitBtn2", "Edit1"};
}

void TstTradeEntry::tabOrderFollowsTheLayout()
{
    QFETCH(int, kind);
    QFETCH(QStringList, walk);
    Fixture f;
    TradeEntryScreen *s = f.open(TradeKind(kind));
    QVERIFY(QTest::qWaitForWindowActive(s));
    f.addLine(1, "TEA");  // a grid with lines still lets Tab through
    field(s, "Edit1")->setFocus();
    QCOMPARE(Keys::tabWalk(), walk);
}

void TstTradeEntry::tabLeavesTheGrid()
{
    Fixture f;
    TradeEntryScreen *s = f.open(TradeKind::Sales);
    QVERIFY(QTest::qWaitForWindowActive(s));
    f.addLine(1, "TEA");
    f.addLine(2, "COLA");
    QTableWidget *g = f.grid();
    // From an open cell: what was typed stays, the focus goes to the payment.
    g->setCurrentCell(2, 7);
    Keys::type("4");
    // The cell editor is open when Tab is pressed, so the test shows that Tab keeps what was
    // typed.
    QVERIFY(g->findChildren<QLineEdit *>().size() > 0);
    Keys::press(Qt::Key_Tab);
    QCOMPARE(Keys::focus(), field(s, "Edit3"));
    QCOMPARE(cellText(g, 2, 7), QString("4"));
    QCOMPARE(field(s, "Edit2")->text(), QString("29"));  // 15 + 3.5 × 4
    // Shift+Tab goes back into the grid, where it was; once more leaves it upwards.
    Keys::backTab();
    QCOMPARE(Keys::focus(), g);
    // Shift+Tab returns to the cell the cursor left, row 2 column 7.
    QCOMPARE(g->currentRow(), 2);
    QCOMPARE(g->currentColumn(), 7);
    Keys::backTab();
    QCOMPARE(Keys::nameOf(Keys::focus()), QString("DBLookupComboBox3"));
    // Enter still moves inside the grid.
    g->setFocus();
    g->setCurrentCell(1, 5);
    // Enter inside the grid moves from the price to the quantity and keeps the focus in the grid.
    Keys::press(Qt::Key_Return);
    QCOMPARE(Keys::focus(), g);
    QCOMPARE(g->currentColumn(), 6);
}

void TstTradeEntry::escapeAsksBeforeDiscarding_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("state");   // "empty", "lines", "saved", "partner only", "reopened"
    QTest::addColumn<QString>("how");     // "esc", "close", "quit"
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("closed");
    const int P = int(TradeKind::Purchase), PR = int(TradeKind::PurchaseReturn);
    // The answer column is what the hooked question returns: 0 keeps the screen, 1 lets the
    // discard go ahead.
    QTest::newRow("empty") << P << "empty" << "esc" << 0 << false << true;
    QTest::newRow("partner typed, no lines") << P << "partner only" << "esc" << 0 << false << true;
    QTest::newRow("lines, No") << P << "lines" << "esc" << 0 << true << false;
    QTest::newRow("lines, Yes") << P << "lines" << "esc" << 1 << true << true;
    QTest::newRow("lines, close button, No") << P << "lines" << "close" << 0 << true << false;
    QTest::newRow("lines, 退出, Yes") << PR << "lines" << "quit" << 1 << true << true;
    QTest::newRow("after a save, keep entering") << P << "saved" << "esc" << 0 << false << true;
    QTest::newRow("return saved and kept on screen") << PR << "saved" << "esc" << 0 << false << true;
    QTest::newRow("pre-saved reopened, unchanged") << P << "reopened" << "esc" << 0 << false << true;
}

void TstTradeEntry::escapeAsksBeforeDiscarding()
{
    QFETCH(int, kind);
    QFETCH(QString, state);
    QFETCH(QString, how);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, closed);
    Fixture f;
    if (state == "reopened") {
        f.open(TradeKind::Purchase);
        f.choosePartner("大华");
        f.addLine(1, "TEA");
        // The document is pre-saved with keep-entering unticked, giving number CG121116-0001 for
        // the screen created next.
        field<QCheckBox>(f.screen.get(), "CheckBox2")->setChecked(true);
        field<QCheckBox>(f.screen.get(), "CheckBox1")->setChecked(false);
        f.save();
        QCOMPARE(f.screen->savedNum(), QString("CG121116-0001"));
        // reset destroys the first screen, and the new one is loaded from the pre-saved number.
        // Escape on it, with nothing changed, asks nothing.
        f.screen.reset(makeScreen(TradeKind::Purchase));
        f.screen->myDJNum = "CG121116-0001";
        f.screen->show();
        QCOMPARE(cellText(f.grid(), 1, 1), QString("TEA"));
    } else {
        f.open(TradeKind(kind));
    }
    TradeEntryScreen *s = f.screen.get();
    QVERIFY(QTest::qWaitForWindowActive(s));
    // The focus starts on Edit1, so the typed text goes into the partner box without choosing a
    // partner.
    if (state == "partner only") Keys::type("大华");
    if (state == "lines" || state == "saved") {
        f.choosePartner("大华");
        f.addLine(1, "TEA");
        // The "8" goes into the price cell where addLine left the cursor. The final check reads it
        // back when the screen stays.
        Keys::type("8");
    }
    if (state == "saved") {
        // A purchase keeps entering and starts a fresh document. A return is left saved on screen.
        // Either way there is nothing unsaved when Escape comes.
        field<QCheckBox>(s, "CheckBox1")->setChecked(kind == int(TradeKind::Purchase));
        f.save();
        // Exactly one head row exists, in UJH for the purchase or in UCG_O for the return.
        QCOMPARE(f.n("select count(*) from UJH") + f.n("select count(*) from UCG_O"), 1);
    }
    g_shown.clear();
    g_answer = answer;
    if (how == "esc") Keys::press(Qt::Key_Escape);
    else if (how == "close") s->close();
    else QTest::mouseClick(field<QPushButton>(s, "BitBtn2"), Qt::LeftButton);

    if (asked) {
        QCOMPARE(g_shown.size(), 1);
        QCOMPARE(g_shown[0].kind, Msg::Kind::Question);
        QCOMPARE(g_shown[0].text, QString("放弃本单据吗？"));
        QCOMPARE(g_shown[0].caption, Msg::appTitle());
        // The question has its caption set from Msg::appTitle() and No as the default button.
        QVERIFY(g_shown[0].defaultNo);
    } else {
        QCOMPARE(shownTexts(), QStringList());
    }
    QCOMPARE(!s->isVisible(), closed);
    // A closed screen ends as Rejected. One kept open still has its price of 8.
    if (closed) QCOMPARE(s->result(), int(QDialog::Rejected));
    else QCOMPARE(cellText(f.grid(), 1, 5), QString("8"));
}

void TstTradeEntry::escapeRealQuestionKeepsTheLines()
{
    // The question is a real box; Enter takes its preselected answer, No.
    Fixture f;
    f.modalGuard.stop();
    TradeEntryScreen *s = f.open(TradeKind::Sales);
    QVERIFY(QTest::qWaitForWindowActive(s));
    f.addLine(1, "COLA");
    // RealModal answers the real box with Enter, which takes its default, No, so the screen and
    // its line stay.
    RealModal modal;
    Keys::press(Qt::Key_Escape);
    QCOMPARE(modal.boxes.size(), 1);
    QCOMPARE(modal.boxes[0].text, QString("放弃本单据吗？"));
    QVERIFY(s->isVisible());
    QCOMPARE(cellText(f.grid(), 1, 1), QString("COLA"));
    QCOMPARE(s->focusWidget(), f.grid());
}

void TstTradeEntry::keyboardOnlyPurchase()
{
    // A purchase receipt from the first key to the stored document: no mouse,
    // no focus set by the test; every key goes where the focus is.
    Fixture f;
    // thePY is set so that typing "dh" into the partner box finds the supplier.
    f.dm().mySQL("update SUnits set thePY='DHSH' where ID=?", {f.supplier});
    TradeEntryScreen *s = f.open(TradeKind::Purchase);
    QVERIFY(QTest::qWaitForWindowActive(s));
    auto at = [] { return Keys::nameOf(Keys::focus()); };
    QCOMPARE(at(), QString("Edit1"));
    Keys::type("dh");
    Keys::press(Qt::Key_Return);                   // one supplier matches
    QCOMPARE(field<QLabel>(s, "Lab_Units")->text(), QString::number(f.supplier));
    QCOMPARE(Keys::focus(), f.grid());
    Keys::type("TEA");
    Keys::press(Qt::Key_Return);                   // the product, then the price
    Keys::type("9");
    Keys::press(Qt::Key_Return);                   // the quantity
    Keys::type("3");
    Keys::press(Qt::Key_Return);                   // the next row
    QCOMPARE(f.grid()->currentRow(), 2);
    QCOMPARE(f.grid()->currentColumn(), 1);
    Keys::press(Qt::Key_Tab);                      // out of the grid, to the payment
    QCOMPARE(at(), QString("Edit3"));
    // The payment follows the total: 9 × 3 = 27.
    QCOMPARE(field(s, "Edit3")->text(), QString("27"));
    // Tab into a line edit selects its text, so "20" replaces the 27 and leaves 7 owed.
    Keys::type("20");
    Keys::press(Qt::Key_Tab);
    QCOMPARE(at(), QString("DBLookupComboBox1"));
    Keys::press(Qt::Key_Tab);
    QCOMPARE(at(), QString("DBLookupComboBox4"));
    Keys::press(Qt::Key_Tab);
    QCOMPARE(at(), QString("Edit5"));
    Keys::type("键盘");
    for (const char *next : {"CheckBox1", "CheckBox2", "BitBtn1"}) {
        Keys::press(Qt::Key_Tab);
        QCOMPARE(at(), QString(next));
    }
    Keys::press(Qt::Key_Space);                    // 保存
    QCOMPARE(shownTexts(), QStringList());
    // The stored head shows total 27, paid 20, owed 7, quantity 3, the typed remark and the
    // defaults from init. theYC shows it is not a pre-save.
    QCOMPARE(f.dm().rows("select theNum, UID, theHJ, theSJ, theYF, theCount, Remark, WName, AName, theYC from UJH"),
             (QVector<QVariantList>{{"CG121116-0001", f.supplier, 27, 20, 7, 3, "键盘", "一号库", "现金", "否"}}));
    QCOMPARE(f.dm().rows("select SID, thePrice, theCount, theSum, theBH from UJH_List"),
             (QVector<QVariantList>{{f.tea, 9, 3, 27, 1}}));
    // The supplier's owed balance rises by the 7 left unpaid.
    QCOMPARE(f.dm().value("select theYF from SUnits where ID=?", {f.supplier}).toDouble(), 7.0);
    QCOMPARE(g_printed.size(), 1);

    // "连续新增": the next document starts at the supplier again; this one is
    // saved with Enter on 保存.
    QCOMPARE(at(), QString("Edit1"));
    QCOMPARE(cellText(f.grid(), 1, 1), QString());
    Keys::type("dh");
    Keys::press(Qt::Key_Return);
    Keys::type("MILK");
    Keys::press(Qt::Key_Return);
    // From the grid, seven Tabs pass Edit3, DBLookupComboBox1, DBLookupComboBox4, Edit5, CheckBox1
    // and CheckBox2, and land on BitBtn1.
    for (int i = 0; i < 7; ++i) Keys::press(Qt::Key_Tab);
    QCOMPARE(at(), QString("BitBtn1"));
    Keys::press(Qt::Key_Return);
    QCOMPARE(shownTexts(), QStringList());
    // MILK at 4 with a quantity of 1 gives a total of 4. The untouched payment follows it, and the
    // number runs on to 0002.
    QCOMPARE(f.dm().rows("select theNum, theHJ, theSJ from UJH where theNum='CG121116-0002'"),
             (QVector<QVariantList>{{"CG121116-0002", 4, 4}}));
    QCOMPARE(at(), QString("Edit1"));
}

QTEST_MAIN(TstTradeEntry)
#include "tst_tradeentry.moc"
