// Reads beside the program's connection: the answer comes through the event
// loop from a second connection to the same books, a cancelled read is
// interrupted in the engine and never answers, and the side connection
// closes with the books. On the file and on the server.
#include "data/sideread.h"
#include "testdb.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QtTest>

namespace {

// Counts to a hundred million: minutes on either engine unless interrupted.
const QString Endless = QStringLiteral(
    "with recursive n(i) as (select 1 union all select i+1 from n where i<100000000) select count(*) from n");

} // namespace

class TstSideRead : public QObject {
    Q_OBJECT
private slots:
    void answersBesideTheConnection();
    void cancelInterruptsTheRunningRead();
    void closingTheBooksEndsTheReads();
};

void TstSideRead::answersBesideTheConnection()
{
    TestDb t;
    QVERIFY(SideRead::available(t.db()));
    t.addWarehouse(QStringLiteral("一号仓"));
    t.addWarehouse(QStringLiteral("二号仓"));
    QObject context;
    SideRead::Result got;
    bool came = false;
    SideRead::start(t.db().connectionName(), QStringLiteral("select count(*) from SWare where theName like ?"),
                    {QStringLiteral("%号仓")}, &context, [&](const SideRead::Result &r) {
                        got = r;
                        came = true;
                    });
    // Answered through the event loop only.
    QVERIFY(!came);
    QTRY_VERIFY(came);
    QVERIFY2(got.ok(), qPrintable(got.error));
    QCOMPARE(got.rows.size(), 1);
    QCOMPARE(got.rows[0][0].toInt(), 2);
    // An engine error is an answer too, with the engine's word.
    came = false;
    SideRead::start(t.db().connectionName(), QStringLiteral("select nothing from NoSuchTable"), {}, &context,
                    [&](const SideRead::Result &r) {
                        got = r;
                        came = true;
                    });
    QTRY_VERIFY(came);
    QVERIFY(!got.ok());
    QVERIFY(!got.error.isEmpty());
}

void TstSideRead::cancelInterruptsTheRunningRead()
{
    TestDb t;
    QObject context;
    bool endlessCame = false, nextCame = false;
    SideRead::Result next;
    const int before = SideRead::interruptions();
    const SideRead::Ticket endless = SideRead::start(t.db().connectionName(), Endless, {}, &context,
                                                     [&](const SideRead::Result &) { endlessCame = true; });
    // Queued behind it, and dropped before it runs.
    bool droppedCame = false;
    const SideRead::Ticket dropped = SideRead::start(t.db().connectionName(), QStringLiteral("select 1"), {}, &context,
                                                     [&](const SideRead::Result &) { droppedCame = true; });
    SideRead::cancel(dropped);
    QTest::qWait(300); // the endless read is under way
    QElapsedTimer clock;
    clock.start();
    SideRead::cancel(endless);
    QCOMPARE(SideRead::interruptions(), before + 1);
    SideRead::start(t.db().connectionName(), QStringLiteral("select 7"), {}, &context, [&](const SideRead::Result &r) {
        next = r;
        nextCame = true;
    });
    // The next read runs as soon as the interrupted one has stopped.
    QTRY_VERIFY_WITH_TIMEOUT(nextCame, 10000);
    QVERIFY(clock.elapsed() < 10000);
    QVERIFY2(next.ok(), qPrintable(next.error));
    QCOMPARE(next.rows[0][0].toInt(), 7);
    QTest::qWait(50);
    QVERIFY(!endlessCame);
    QVERIFY(!droppedCame);
}

void TstSideRead::closingTheBooksEndsTheReads()
{
    TestDb t;
    QObject context;
    bool came = false;
    SideRead::start(t.db().connectionName(), Endless, {}, &context, [&](const SideRead::Result &) { came = true; });
    QTest::qWait(300);
    QElapsedTimer clock;
    clock.start();
    // Waits for the side connection to be closed: the read is interrupted.
    SideRead::closeFor(t.db().connectionName());
    QVERIFY(clock.elapsed() < 10000);
    QVERIFY(!QSqlDatabase::contains(QStringLiteral("jxc-side")));
    QTest::qWait(50);
    QVERIFY(!came);
    // The next read opens it again.
    SideRead::Result r;
    SideRead::start(t.db().connectionName(), QStringLiteral("select 3"), {}, &context, [&](const SideRead::Result &x) {
        r = x;
        came = true;
    });
    QTRY_VERIFY(came);
    QCOMPARE(r.rows.value(0).value(0).toInt(), 3);
}

QTEST_GUILESS_MAIN(TstSideRead)
#include "tst_sideread.moc"
