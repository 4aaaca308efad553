// The four dictionary screens: save rules and messages, in-use guards, states,
// the category discount field and the category commands.
#include "data/globals.h"
#include "master/dictionaries.h"
#include "master/frmdictionary.h"
#include "master/frmszk.h"
#include "screenkeys.h"
#include "shell/screens.h"
#include "shellspy.h"
#include "testcaller.h"
#include "testdb.h"

#include <QAction>
#include <QLineEdit>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTableView>
#include <QtTest>
#include <memory>

namespace {

// Builds the screen from the kind found for this screen name and hands ownership to the caller, so
// the widget is deleted when the test ends; the name must be one that dictionaryKind recognises,
// because its result is dereferenced without a check.
std::unique_ptr<DictionaryScreen> open(const QString &screen)
{
    return std::make_unique<DictionaryScreen>(*dictionaryKind(screen));
}

// Searches every child under w, not only direct children, for a line edit with this object name;
// callers use the result directly, so the screen must have a field of that name.
QLineEdit *edit(QWidget *w, const char *name) { return w->findChild<QLineEdit *>(QLatin1String(name)); }

// Fills the name field Edit1 and the remark field Edit2; because remark defaults to an empty
// string, each call also clears whatever remark an earlier entry left behind.
void type(QWidget *w, const QString &name, const QString &remark = QString())
{
    edit(w, "Edit1")->setText(name);
    edit(w, "Edit2")->setText(remark);
}

// The list on every dictionary screen is the table view named DBGrid1.
QTableView *grid(QWidget *w) { return w->findChild<QTableView *>(QStringLiteral("DBGrid1")); }

// Makes the row with this name the grid's current row.
void select(QWidget *w, const QString &name)
{
    // Scans column 0 from the top and makes the first exact match current; QFAIL records the
    // failure and returns from this helper only, so the calling test goes on past it.
    QAbstractItemModel *m = grid(w)->model();
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->index(r, 0).data().toString() == name) {
            grid(w)->setCurrentIndex(m->index(r, 0));
            return;
        }
    QFAIL("row not in the grid");
}

// Collects the display text of column c for every row in model order, so comparing the whole list
// also checks the order of the rows.
QStringList column(QWidget *w, int c)
{
    QStringList out;
    QAbstractItemModel *m = grid(w)->model();
    for (int r = 0; r < m->rowCount(); ++r) out << m->index(r, c).data().toString();
    return out;
}

} // namespace

// Each private slot is one test, and every test builds its own TestDb, so the rows written by one
// test are not seen by the next.
class TstDictionaries : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test, so a test that sets ShopTX to "True" for the stock-limit command
    // cannot leave it set for the tests after it.
    void init() { setSession(); G.ShopTX = QStringLiteral("False"); }
    void messages_data();
    void messages();
    void duplicateOfDisabledRow();
    void oddNamesStoredExactly();
    void warehouseGuard();
    void categoryGuard();
    void accountsAndHandlersHaveNoGuard();
    void emptyGridCommands();
    void enableDisable();
    void discountField();
    void stockLimitItem();
    void categoryDiscount();
    void registeredByName();
    void pastedDiscountRefused_data();
    void pastedDiscountRefused();
    void realBoxKeepsTheScreen();
    void keyboard_data();
    void keyboard();
};

// One row per screen, holding its window title and its empty-name, duplicate-name and saved
// messages; all four screens share the same save path and differ only in these texts and their
// table.
void TstDictionaries::messages_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("emptyMsg");
    QTest::addColumn<QString>("dupMsg");
    QTest::addColumn<QString>("savedMsg");
    QTest::newRow("warehouse") << "frmWare" << "仓库设置" << "仓库名称 不能为空，请重新录入！"
                               << "仓库名称 已存在，请重新录入！" << "恭喜！恭喜！ 仓库信息 保存成功！";
    QTest::newRow("account") << "frmAccount" << "收付款方式设置" << "收付款方式 不能为空，请重新录入！"
                             << "收付款方式 已存在，请重新录入！" << "恭喜！恭喜！ 收付款方式 保存成功！";
    QTest::newRow("handler") << "frmStaff" << "经手人管理" << "经手人姓名 不能为空，请重新录入！"
                             << "经手人姓名 已存在，请重新录入！" << "恭喜！恭喜！ 经手人信息 保存成功！";
    QTest::newRow("category") << "frmSType" << "商品分类" << "商品分类 不能为空，请重新录入！"
                              << "商品分类 已存在，请重新录入！" << "恭喜！恭喜！ 商品分类信息 保存成功！";
}

void TstDictionaries::messages()
{
    QFETCH(QString, screen);
    QFETCH(QString, title);
    QFETCH(QString, emptyMsg);
    QFETCH(QString, dupMsg);
    QFETCH(QString, savedMsg);
    TestDb t;
    MsgSpy spy;
    auto w = open(screen);
    QCOMPARE(w->windowTitle(), title);
    const DictionaryKind &k = w->kind();
    // Counting rows first lets the final check hold no matter how many rows TestDb puts in the
    // table before the test.
    const int before = t.dm().rowCount(QStringLiteral("select ID from %1").arg(k.table));

    // A remark alone does not make an entry; the empty name is refused before anything is written.
    type(w.get(), QString(), QStringLiteral("备注一"));
    w->BitBtn2Click();
    QCOMPARE(spy.lastText(), emptyMsg);
    // The message caption is the application title, not the screen title.
    QCOMPARE(spy.lastCaption(), Msg::appTitle());

    type(w.get(), QStringLiteral("甲"), QStringLiteral("备注一"));
    w->BitBtn2Click();
    QCOMPARE(spy.lastText(), savedMsg);
    // Ready for the next entry: fields empty, the row listed as enabled.
    QCOMPARE(edit(w.get(), "Edit1")->text(), QString());
    QCOMPARE(edit(w.get(), "Edit2")->text(), QString());
    QVERIFY(column(w.get(), 0).contains(QStringLiteral("甲")));
    QCOMPARE(t.dm().value(QStringLiteral("select theState from %1 where theName='甲'").arg(k.table)).toString(),
             QStringLiteral("启用"));

    // The same name with a different remark is still a duplicate, so duplicates are found by name
    // alone.
    type(w.get(), QStringLiteral("甲"), QStringLiteral("另一个"));
    w->BitBtn2Click();
    QCOMPARE(spy.lastText(), dupMsg);
    // A refused save leaves the typed text where it was and writes nothing.
    QCOMPARE(edit(w.get(), "Edit1")->text(), QStringLiteral("甲"));
    QCOMPARE(edit(w.get(), "Edit2")->text(), QStringLiteral("另一个"));
    // Only the one accepted save has added a row, so the count is before + 1.
    QCOMPARE(t.dm().rowCount(QStringLiteral("select ID from %1").arg(k.table)), before + 1);
}

// Disabled rows still take part in the duplicate check, so a disabled name cannot be entered
// again.
void TstDictionaries::duplicateOfDisabledRow()
{
    TestDb t;
    MsgSpy spy;
    t.addWarehouse(QStringLiteral("旧库"));
    // The update has no where clause, but the warehouse just added is the only one it disables in
    // this test.
    t.dm().mySQL(QStringLiteral("update SWare set theState='停用'"));
    auto w = open(QStringLiteral("frmWare"));
    type(w.get(), QStringLiteral("旧库"));
    w->BitBtn2Click();
    QCOMPARE(spy.lastText(), QStringLiteral("仓库名称 已存在，请重新录入！"));
    // Names are compared exactly: a name with a trailing blank is another name.
    type(w.get(), QStringLiteral("旧库 "));
    w->BitBtn2Click();
    QCOMPARE(spy.lastText(), QStringLiteral("恭喜！恭喜！ 仓库信息 保存成功！"));
}

// Single quotes in the name and the remark are stored as typed; the name is read back through a
// bound parameter, so the quote in the query cannot change what is asked.
void TstDictionaries::oddNamesStoredExactly()
{
    TestDb t;
    MsgSpy spy;
    auto w = open(QStringLiteral("frmStaff"));
    type(w.get(), QStringLiteral("O'Neil"), QStringLiteral("it's"));
    w->BitBtn2Click();
    QCOMPARE(spy.lastText(), QStringLiteral("恭喜！恭喜！ 经手人信息 保存成功！"));
    QCOMPARE(t.dm().value(QStringLiteral("select Remark from SStaff where theName=?"), {QStringLiteral("O'Neil")}).toString(),
             QStringLiteral("it's"));
}

void TstDictionaries::warehouseGuard()
{
    TestDb t;
    MsgSpy spy;
    t.addWarehouse(QStringLiteral("一号库"));
    t.addWarehouse(QStringLiteral("二号库"));
    const int sid = t.addProduct(QStringLiteral("可乐"));
    // A stock row holding zero still names the warehouse.
    t.dm().KC_Up(QStringLiteral("一号库"), sid, Money::fromString("2"));
    t.dm().KC_Do(QStringLiteral("一号库"), sid, Money::fromString("2"));
    auto w = open(QStringLiteral("frmWare"));

    select(w.get(), QStringLiteral("一号库"));
    w->D1Click();
    QCOMPARE(spy.lastText(), QStringLiteral("该仓库有商品库存，不能删除！"));
    QCOMPARE(spy.shown.size(), 1); // no question asked
    // Both warehouses are still in the table after the refusal.
    QCOMPARE(t.dm().rowCount(QStringLiteral("select ID from SWare")), 2);

    // Never moved: asks, and No keeps it.
    spy.clear();
    select(w.get(), QStringLiteral("二号库"));
    w->D1Click();
    QCOMPARE(spy.shown.size(), 1);
    QCOMPARE(spy.shown[0].kind, Msg::Kind::Question);
    QCOMPARE(spy.shown[0].text, QStringLiteral("确认要删除吗？该删除将不可恢复！"));
    QCOMPARE(spy.shown[0].caption, QStringLiteral("删除"));
    // The question defaults to No, and the spy answers No until answer is set, so the row stays.
    QVERIFY(spy.shown[0].defaultNo);
    QCOMPARE(t.dm().rowCount(QStringLiteral("select ID from SWare")), 2);

    spy.answer = true;
    select(w.get(), QStringLiteral("二号库"));
    w->D1Click();
    QCOMPARE(t.dm().rowCount(QStringLiteral("select ID from SWare where theName='二号库'")), 0);
    // The grid is reloaded after the delete and lists only the remaining warehouse.
    QCOMPARE(column(w.get(), 0), QStringList{QStringLiteral("一号库")});
}

void TstDictionaries::categoryGuard()
{
    TestDb t;
    MsgSpy spy;
    // Saves never ask a question, so answering Yes here affects only the two deletes further down.
    spy.answer = true;
    auto w = open(QStringLiteral("frmSType"));
    for (const char *name : {"饮料", "食品"}) {
        type(w.get(), QString::fromUtf8(name));
        w->BitBtn2Click();
    }
    const int a = t.addProduct(QStringLiteral("可乐"));
    const int b = t.addProduct(QStringLiteral("雪碧"));
    const int c = t.addProduct(QStringLiteral("饼干"));
    // Products a and b are marked deleted in 饮料, while c stays live in 食品.
    t.dm().mySQL(QStringLiteral("update SShop set theType='饮料', theDel='是' where ID in (?,?)"), {a, b});
    t.dm().mySQL(QStringLiteral("update SShop set theType='食品' where ID=?"), {c});

    spy.clear();
    select(w.get(), QStringLiteral("食品"));
    w->D1Click();
    // One live product is enough to block the delete, and it is refused with no question asked.
    QCOMPARE(spy.lastText(), QStringLiteral("该商品分类有商品信息，不能删除！"));
    QCOMPARE(t.dm().rowCount(QStringLiteral("select ID from SType where theName='食品'")), 1);

    // Only deleted products: the category may go.
    select(w.get(), QStringLiteral("饮料"));
    w->D1Click();
    // The last message is the delete question, so the guard let it through, and the Yes answer
    // removed the row.
    QCOMPARE(spy.lastText(), QStringLiteral("确认要删除吗？该删除将不可恢复！"));
    QCOMPARE(t.dm().rowCount(QStringLiteral("select ID from SType where theName='饮料'")), 0);
}

void TstDictionaries::accountsAndHandlersHaveNoGuard()
{
    TestDb t;
    MsgSpy spy;
    spy.answer = true;
    setSession();
    // An old document names the account and the handler.
    t.dm().mySQL(QStringLiteral("insert into UJH(theNum,theDate,AName,UName,theDel) values('CG1','2012-11-16','现金','张三','否')"));
    t.dm().mySQL(QStringLiteral("insert into SStaff(theName,Remark,theState) values('张三','','启用')"));
    for (const char *screen : {"frmAccount", "frmStaff"}) {
        auto w = open(QString::fromLatin1(screen));
        // No row has been selected, so the delete acts on the first row; an empty grid afterwards
        // shows that the list held only this row and that the delete was not blocked by the
        // document.
        w->D1Click(); // the first row: 现金 / 张三
        QCOMPARE(grid(w.get())->model()->rowCount(), 0);
    }
    // Deleting the dictionary rows leaves the document's stored names as they were.
    QCOMPARE(t.dm().value(QStringLiteral("select AName||UName from UJH")).toString(), QStringLiteral("现金张三"));
}

void TstDictionaries::emptyGridCommands()
{
    TestDb t;
    MsgSpy spy;
    // With the option on, N3 has no option message to show, so an empty shown list proves that
    // none of the row commands reacted to the empty grid.
    G.ShopTX = QStringLiteral("True");
    auto w = open(QStringLiteral("frmSType"));
    QCOMPARE(grid(w.get())->model()->rowCount(), 0);
    w->Q1Click();
    w->T1Click();
    w->D1Click();
    w->N3Click();
    // The disable, enable, delete and stock-limit commands each return silently when there is no
    // row.
    QCOMPARE(spy.shown.size(), 0);
    QCOMPARE(t.dm().rowCount(QStringLiteral("select ID from SType")), 0);
}

void TstDictionaries::enableDisable()
{
    TestDb t;
    MsgSpy spy;
    t.addWarehouse(QStringLiteral("一号库"));
    t.addWarehouse(QStringLiteral("二号库"));
    auto w = open(QStringLiteral("frmWare"));
    select(w.get(), QStringLiteral("二号库"));
    w->T1Click();
    // Column 2 holds the state, and the rows keep their order, 一号库 first.
    QCOMPARE(column(w.get(), 2), (QStringList{QStringLiteral("启用"), QStringLiteral("停用")}));
    // A disabled warehouse leaves the pick list but stays on this screen.
    QCOMPARE(t.dm().DBComWare()->rowCount(), 1);
    select(w.get(), QStringLiteral("二号库"));
    w->Q1Click();
    QCOMPARE(column(w.get(), 2), (QStringList{QStringLiteral("启用"), QStringLiteral("启用")}));
    QCOMPARE(t.dm().DBComWare()->rowCount(), 2);
    // Triggering the menu action has the same effect as T1Click; after the enable the current row
    // is the first one, so that row is the one disabled.
    w->findChild<QAction *>(QStringLiteral("T1"))->trigger(); // the first row
    QCOMPARE(column(w.get(), 2).first(), QStringLiteral("停用"));
}

void TstDictionaries::discountField()
{
    TestDb t;
    MsgSpy spy;
    auto w = open(QStringLiteral("frmSType"));
    QLineEdit *zk = edit(w.get(), "Edit3");
    // A new category starts with a discount of 100.
    QCOMPARE(zk->text(), QStringLiteral("100"));
    zk->clear();
    // The key filter drops the letters, the minus sign and the dot, so from "a-.9x" only the 9
    // gets through.
    QTest::keyClicks(zk, QStringLiteral("a-.9x"));
    QCOMPARE(zk->text(), QStringLiteral("9"));
    QTest::keyClick(zk, Qt::Key_Backspace);
    QCOMPARE(zk->text(), QString());

    type(w.get(), QStringLiteral("饮料"));
    w->BitBtn2Click();
    // A valid name with an empty discount is refused, and no row is written.
    QCOMPARE(spy.lastText(), QStringLiteral("销售折扣 不能为空，请重新录入！"));
    QCOMPARE(t.dm().rowCount(QStringLiteral("select ID from SType")), 0);

    // Both ends of the range, 0 and 999, are stored.
    for (const char *value : {"0", "999"}) {
        // Each value gets its own name, 类0 and 类999, so the second save is not refused as a
        // duplicate.
        type(w.get(), QStringLiteral("类") + QLatin1String(value));
        zk->setText(QLatin1String(value));
        w->BitBtn2Click();
        QCOMPARE(t.dm().value(QStringLiteral("select theZK from SType where theName=?"),
                              {QStringLiteral("类") + QLatin1String(value)}).toInt(),
                 QString::fromLatin1(value).toInt());
    }
    // "新增" puts the discount back to 100.
    w->BitBtn1Click();
    QCOMPARE(zk->text(), QStringLiteral("100"));
}

void TstDictionaries::stockLimitItem()
{
    TestDb t;
    MsgSpy spy;
    auto w = open(QStringLiteral("frmSType"));
    type(w.get(), QStringLiteral("饮料"));
    w->BitBtn2Click();
    spy.clear();
    // With the option off, N3 only tells the user where to turn it on and opens no dialog.
    G.ShopTX = QStringLiteral("False");
    w->findChild<QAction *>(QStringLiteral("N3"))->trigger();
    QCOMPARE(spy.lastText(), QStringLiteral("请在 文件 菜单 里 本地信息 里 启用 库存警戒！"));
    // With the option on, the category's stock-limit dialog opens on the
    // shop's default limits; its save sets both limits of every product of
    // the category, deleted ones included.
    const int a = t.addProduct(QStringLiteral("可乐"));
    const int b = t.addProduct(QStringLiteral("饼干"));
    t.dm().mySQL(QStringLiteral("update SShop set theType='饮料' where ID=?"), {a});
    spy.clear();
    G.ShopTX = QStringLiteral("True");
    G.ShopKCMin = QStringLiteral("5");
    G.ShopKCMax = QStringLiteral("500");
    select(w.get(), QStringLiteral("饮料"));
    // The script runs its callback on the next modal dialog that opens and fills seen with the
    // name that is later compared against frmKCJJ.
    ModalScript modal;
    QString seen, caption, shown;
    modal.next(&seen, [&](QDialog *d) {
        caption = d->windowTitle();
        auto *lo = d->findChild<QLineEdit *>(QStringLiteral("Edit1"));
        auto *hi = d->findChild<QLineEdit *>(QStringLiteral("Edit2"));
        shown = lo->text() + QLatin1Char('/') + hi->text();
        lo->setText(QStringLiteral("2"));
        // Clearing the upper limit is stored as 0, which is the second value in the expected {2,
        // 0} for product a.
        hi->clear();
        d->findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
    });
    w->N3Click();
    QCOMPARE(seen, QStringLiteral("frmKCJJ"));
    QCOMPARE(caption, QStringLiteral("饮料 库存警戒设置"));
    QCOMPARE(shown, QStringLiteral("5/500"));
    QCOMPARE(spy.lastText(), QStringLiteral("饮料 库存警戒设置 保存成功！"));
    // Rows are ordered by ID, so a comes first and b second; b is outside the category and keeps
    // the 0 and 1000 it had.
    QCOMPARE(t.dm().rows(QStringLiteral("select theKCMin, theKCMax from SShop order by ID")),
             (QVector<QVariantList>{{2, 0}, {0, 1000}}));
    // b exists only as the product outside the category that must stay unchanged.
    Q_UNUSED(b);
}

void TstDictionaries::categoryDiscount()
{
    ModalScript modal;
    TestDb t;
    MsgSpy spy;
    auto w = open(QStringLiteral("frmSType"));
    for (const char *name : {"饮料", "食品"}) {
        type(w.get(), QString::fromUtf8(name));
        w->BitBtn2Click();
    }
    const int a = t.addProduct(QStringLiteral("可乐"));
    const int b = t.addProduct(QStringLiteral("旧可乐"));
    const int c = t.addProduct(QStringLiteral("饼干"));
    t.dm().mySQL(QStringLiteral("update SShop set theType='饮料' where ID in (?,?)"), {a, b});
    // b belongs to 饮料 but is marked deleted; it is used to show that the discount reaches deleted
    // products too.
    t.dm().mySQL(QStringLiteral("update SShop set theDel='是' where ID=?"), {b});
    t.dm().mySQL(QStringLiteral("update SShop set theType='食品' where ID=?"), {c});

    select(w.get(), QStringLiteral("饮料"));
    QString seen;
    QString shownDiscount;
    modal.next(&seen, [&](QDialog *d) {
        auto *e = d->findChild<QLineEdit *>(QStringLiteral("Edit1"));
        shownDiscount = e->text();
        e->setText(QStringLiteral("85"));
        d->findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
    });
    // Z1 opens the discount dialog on the selected category, showing that category's current
    // discount of 100.
    w->Z1Click();
    QCOMPARE(seen, QStringLiteral("frmSZK"));
    QCOMPARE(shownDiscount, QStringLiteral("100"));
    QCOMPARE(spy.lastText(), QStringLiteral("商品分类折扣 修改 保存成功！"));
    QCOMPARE(t.dm().value(QStringLiteral("select theZK from SType where theName='饮料'")).toInt(), 85);
    // Every product of the category, the deleted one included; no other.
    QCOMPARE(t.dm().value(QStringLiteral("select group_concat(theZK) from (select theZK from SShop order by ID)")).toString(),
             QStringLiteral("85,85,100"));
    // The screen shows the new discount.
    select(w.get(), QStringLiteral("饮料"));
    // Column 1 holds the discount, and 饮料 is the first row.
    QCOMPARE(column(w.get(), 1).first(), QStringLiteral("85"));

    // An empty discount is refused and changes nothing.
    frmSZK dlg;
    // The dialog is set up directly for 食品 with a current discount of 100; c keeping 100
    // afterwards shows that the refusal wrote nothing.
    dlg.setup(QString::fromUtf8(frmSZK::CategoryMode), QStringLiteral("食品"), 2, 100);
    dlg.findChild<QLineEdit *>(QStringLiteral("Edit1"))->clear();
    dlg.BitBtn1Click();
    QCOMPARE(spy.lastText(), QStringLiteral("销售折扣 不能为空，请重新录入！"));
    QCOMPARE(t.dm().value(QStringLiteral("select theZK from SShop where ID=?"), {c}).toInt(), 100);
}

void TstDictionaries::registeredByName()
{
    TestDb t;
    // Screens must be registered before create can build any of them by name.
    Screens::registerAll();
    for (const char *name : {"frmWare", "frmAccount", "frmStaff", "frmSType"}) {
        std::unique_ptr<QWidget> w(Screens::create(QLatin1String(name), nullptr));
        QVERIFY2(w, name);
        // The screen's object name and its class name both equal the name it was registered under.
        QCOMPARE(w->objectName(), QLatin1String(name));
        QCOMPARE(QString::fromLatin1(w->metaObject()->className()), QLatin1String(name));
    }
}

void TstDictionaries::pastedDiscountRefused_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("message");
    QTest::newRow("minus") << "-5" << "销售折扣 不能小于零，请重新录入！";
    QTest::newRow("decimals") << "9.5" << "销售折扣 只能是整数，请重新录入！";
    // A value that does not parse as a number gets a message that quotes the pasted text.
    QTest::newRow("letters") << "九十" << "销售折扣 “九十”不是有效的数值，请重新录入！";
}

void TstDictionaries::pastedDiscountRefused()
{
    // The key filter lets only digits be typed; a paste gets past it, and the
    // save refuses what it brought, in the category screen and in the
    // discount dialog alike.
    QFETCH(QString, pasted);
    QFETCH(QString, message);
    TestDb t;
    MsgSpy spy;
    auto w = open(QStringLiteral("frmSType"));
    w->show();
    type(w.get(), QStringLiteral("饮料"));
    edit(w.get(), "Edit3")->setText(pasted);
    w->BitBtn2Click();
    QCOMPARE(spy.lastText(), message);
    // A refusal is shown as an information box, not a question.
    QCOMPARE(spy.shown.last().kind, Msg::Kind::Info);
    // After the refusal, focus returns to the discount field so the user can correct it.
    QCOMPARE(w->focusWidget(), edit(w.get(), "Edit3"));
    QCOMPARE(t.dm().rowCount(QStringLiteral("select ID from SType")), 0);

    edit(w.get(), "Edit3")->setText(QStringLiteral("90"));
    w->BitBtn2Click();
    QCOMPARE(spy.lastText(), QStringLiteral("恭喜！恭喜！ 商品分类信息 保存成功！"));
    // The category saved with 90 is the only row in SType, so this query returns its ID.
    const int id = t.dm().value(QStringLiteral("select ID from SType")).toInt();

    frmSZK dlg;
    dlg.setup(QString::fromUtf8(frmSZK::CategoryMode), QStringLiteral("饮料"), id, 90);
    dlg.show();
    edit(&dlg, "Edit1")->setText(pasted);
    spy.clear();
    dlg.BitBtn1Click();
    QCOMPARE(spy.lastText(), message);
    QCOMPARE(dlg.focusWidget(), edit(&dlg, "Edit1"));
    // A refused value keeps the dialog open, and the category's stored discount stays at 90.
    QVERIFY(dlg.isVisible());
    QCOMPARE(t.dm().value(QStringLiteral("select theZK from SType")).toInt(), 90);

    // Beyond three digits only the data side can be asked.
    QCOMPARE(saveDictionaryRow(t.dm(), *dictionaryKind(QStringLiteral("frmSType")), QStringLiteral("茶"), QString(),
                               QStringLiteral("1000")),
             DictionarySave::BadDiscount);
    QCOMPARE(discountRefusal(QStringLiteral("1000")),
             QStringLiteral("销售折扣 “1000”超出允许的范围（最大 999），请重新录入！"));
    QCOMPARE(discountRefusal(QStringLiteral("999")), QString());
}

void TstDictionaries::realBoxKeepsTheScreen()
{
    // No message hook: the refusal and the success are real boxes, each
    // closed by Enter from a timer inside its own event loop.
    TestDb t;
    auto w = open(QStringLiteral("frmSType"));
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    // RealModal records the text of each real message box and closes the box with Enter, so
    // BitBtn2Click returns after each one.
    RealModal modal;
    // The screen opens with focus in the name field, so the typed text goes into Edit1.
    Keys::type(QStringLiteral("饮料"));
    edit(w.get(), "Edit3")->setText(QStringLiteral("-5"));
    w->BitBtn2Click();
    QCOMPARE(modal.texts(), QStringList{QStringLiteral("销售折扣 不能小于零，请重新录入！")});
    QVERIFY(w->isVisible());
    QCOMPARE(w->focusWidget(), edit(w.get(), "Edit3"));
    // The refusal keeps the typed name, and no row has been written.
    QCOMPARE(edit(w.get(), "Edit1")->text(), QStringLiteral("饮料"));
    QCOMPARE(t.dm().rowCount(QStringLiteral("select ID from SType")), 0);

    edit(w.get(), "Edit3")->setText(QStringLiteral("85"));
    w->BitBtn2Click();
    // Two boxes have now appeared in total: the earlier refusal and this success.
    QCOMPARE(modal.boxes.size(), 2);
    QCOMPARE(modal.boxes[1].text, QStringLiteral("恭喜！恭喜！ 商品分类信息 保存成功！"));
    QCOMPARE(column(w.get(), 0), QStringList{QStringLiteral("饮料")});
    QCOMPARE(column(w.get(), 1), QStringList{QStringLiteral("85")});
    // After a successful save, focus goes back to the name field for the next entry.
    QCOMPARE(w->focusWidget(), edit(w.get(), "Edit1"));
}

void TstDictionaries::keyboard_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QStringList>("walk");
    // The walk ends on Edit1 again, which shows that Tab wraps from the list back to the name
    // field.
    const QStringList plain{"Edit1", "Edit2", "BitBtn1", "BitBtn2", "BitBtn3", "DBGrid1", "Edit1"};
    QTest::newRow("frmWare") << "frmWare" << plain;
    QTest::newRow("frmAccount") << "frmAccount" << plain;
    QTest::newRow("frmStaff") << "frmStaff" << plain;
    // Only the category screen has the discount field Edit3, and it comes between the name and the
    // remark in the tab order.
    QTest::newRow("frmSType") << "frmSType"
                              << QStringList{"Edit1", "Edit3", "Edit2", "BitBtn1", "BitBtn2", "BitBtn3", "DBGrid1", "Edit1"};
}

void TstDictionaries::keyboard()
{
    // Opens in the name; Tab runs down the fields and the buttons, through the
    // list (rows in it or not) and back to the name; Enter on a button reached
    // by Tab presses it.
    QFETCH(QString, screen);
    QFETCH(QStringList, walk);
    TestDb t;
    MsgSpy spy;
    const DictionaryKind &k = *dictionaryKind(screen);
    // Two rows are written straight through the data side so the list already has rows before the
    // walk; the discount argument "100" is passed for every kind.
    for (const char *n : {"甲", "乙"}) saveDictionaryRow(t.dm(), k, QString::fromUtf8(n), QString(), QStringLiteral("100"));
    auto w = open(screen);
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QCOMPARE(Keys::nameOf(Keys::focus()), QStringLiteral("Edit1"));
    QCOMPARE(Keys::tabWalk(), walk);

    Keys::type(QStringLiteral("丙"));
    // The number of Tab presses is the index of BitBtn2 in the walk: 3 on the plain screens (Edit1
    // to Edit2 to BitBtn1 to BitBtn2), and 4 on frmSType because of Edit3.
    for (int i = 0; i < walk.indexOf(QStringLiteral("BitBtn2")); ++i) Keys::press(Qt::Key_Tab);
    QCOMPARE(Keys::nameOf(Keys::focus()), QStringLiteral("BitBtn2"));
    Keys::press(Qt::Key_Return);
    QCOMPARE(spy.lastText(), Msg::savedText(k.savedObject));
    // Only the last three rows are compared, since rows that TestDb puts in first, such as the
    // account row seen in the account test, come ahead of them; new rows are listed in the order
    // they were saved.
    QCOMPARE(column(w.get(), 0).mid(column(w.get(), 0).size() - 3),
             (QStringList{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")}));
    QCOMPARE(Keys::nameOf(Keys::focus()), QStringLiteral("Edit1"));

    // The Menu key in the list opens the pop-up with its first item lit.
    auto *grid = w->findChild<QTableView *>();
    QVERIFY(grid);
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 0));
    // What the window makes of the Menu key: a context event from the keyboard.
    const QPoint at = grid->visualRect(grid->currentIndex()).center();
    // The event is built as coming from the keyboard, at the centre of the current cell, with that
    // point also converted to global coordinates.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, at, grid->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(grid->viewport(), &menuKey);
    auto *menu = w->findChild<QMenu *>(QStringLiteral("PopupMenu1"));
    QVERIFY(menu);
    // Polls until the menu is visible, since the pop-up may be shown only after sending the event
    // has returned.
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(menu->activeAction(), menu->actions().first());
    // The menu is closed so that it does not stay open after the screen is destroyed.
    menu->close();
}

// Creates the application and runs every private slot as a test, calling init before each one and
// feeding each _data table to its test.
QTEST_MAIN(TstDictionaries)
#include "tst_dictionaries.moc"
