/*
 * Runs read-only queries on one background thread, over a side connection cloned from a named
 * connection, and posts each result to the thread of a context object. start queues a Job under
 * the Reader's mutex and makes the thread on first use. The loop takes jobs one at a time, remakes
 * the side connection whenever the connection name or its key changes, runs the query and posts
 * the callback unless it was cancelled. cancel drops a queued read or interrupts the running one,
 * and closeFor clears a connection's reads and blocks until its close has run.
 */
#include "sideread.h"

#include "connection.h"
#include "dberror.h"
#include "engine.h"
#include "pgconn.h"

#include <QCoreApplication>
#include <QMutex>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QWaitCondition>

#include <libpq-fe.h>
#include <sqlite3.h>

namespace SideRead {
namespace {

// The name of the only side connection. A read for another connection or key closes it and makes
// it again.
const QString SideName = QStringLiteral("jxc-side");

// A queued request. A close job carries only its connection and the close flag, with ticket 0.
struct Job {
    Ticket ticket = 0;
    QString connection;
    QString key;        // what the connection pointed at when the read was asked
    QString sql;
    QVariantList binds;
    QObject *context = nullptr;
    std::function<void(const Result &)> then;
    bool close = false; // close the side connection instead
};

// What a connection points at: the side connection made from it is used while
// this stays the same.
QString keyOf(const QSqlDatabase &db)
{
    // The fields are joined with the 0x1f control character, which ordinary names do not hold, so
    // different fields do not run together into one key.
    return QStringList{db.driverName(), db.databaseName(), db.hostName(), QString::number(db.port()), db.userName()}
        .join(QLatin1Char('\x1f'));
}

// Returns null unless the driver reports a "sqlite3*" handle, so a server connection yields null
// here.
sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    if (!db.isOpen() || !db.driver()) return nullptr;
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3 *const *>(v.constData());
}

class Reader {
public:
    QMutex mutex;
    QWaitCondition wake;
    QWaitCondition idle;
    QList<Job> queue;
    // Tickets count up from 1, so 0 means none: cancel ignores it, and running is 0 while nothing
    // runs.
    Ticket last = 0;
    Ticket running = 0;
    QString runningConnection;
    bool runningCancelled = false;
    bool quit = false;
    // closeFor waits until closesDone reaches the number it drew, so each caller waits for its own
    // close and every close queued before it.
    quint64 closesAsked = 0, closesDone = 0;
    int interrupted = 0;
    // The running statement's engine, to interrupt it from another thread.
    sqlite3 *fileHandle = nullptr;
    PGcancel *serverCancel = nullptr;
    QThread *thread = nullptr;

    // Only the reader's thread touches these.
    QString madeFrom, madeKey;
    bool open = false;

    void ensureThread()
    {
        if (thread) return;
        thread = QThread::create([this] { loop(); });
        thread->setObjectName(QStringLiteral("side reads"));
        thread->start();
        qAddPostRoutine([] { instance().stop(); });
    }

    static Reader &instance()
    {
        static Reader *r = new Reader; // lives to the end of the process
        return *r;
    }

    // Waits for the thread outside the mutex, because the loop needs the mutex to see quit. quit
    // is reset so a later start can make a new thread.
    void stop()
    {
        {
            QMutexLocker lock(&mutex);
            if (!thread) return;
            queue.clear();
            interruptRunning();
            quit = true;
            wake.wakeAll();
        }
        thread->wait();
        delete thread;
        thread = nullptr;
        quit = false;
    }

    // Under the mutex.
    void interruptRunning()
    {
        // running is 0 during a close job, so a close is never interrupted.
        if (!running) return;
        runningCancelled = true;
        ++interrupted;
        if (fileHandle) sqlite3_interrupt(fileHandle);
        if (serverCancel) {
            char buffer[256];
            // The buffer takes PQcancel's error text, which is not read.
            PQcancel(serverCancel, buffer, sizeof buffer);
        }
    }

    // The handles are cleared under the mutex before the close, so an interrupt from another
    // thread no longer reaches this connection. The inner block drops the QSqlDatabase copy before
    // removeDatabase.
    void closeSide()
    {
        {
            QMutexLocker lock(&mutex);
            fileHandle = nullptr;
            if (serverCancel) PQfreeCancel(serverCancel);
            serverCancel = nullptr;
        }
        if (QSqlDatabase::contains(SideName)) {
            {
                QSqlDatabase db = QSqlDatabase::database(SideName, false);
                db.close();
            }
            QSqlDatabase::removeDatabase(SideName);
        }
        open = false;
        madeFrom.clear();
        madeKey.clear();
    }

    // Opens the side connection for `job` unless it is open on the same books.
    QString ensureSide(const Job &job)
    {
        if (open && madeFrom == job.connection && madeKey == job.key) return QString();
        closeSide();
        QSqlDatabase db = QSqlDatabase::cloneDatabase(job.connection, SideName);
        if (!db.isValid()) return QStringLiteral("无法打开数据库连接");
        const bool server = EngineInfo::onServer(db);
        if (server) {
            // A session of its own name, told from the seat's first session.
            QString options = db.connectOptions();
            // Replaces the application_name value, whether quoted (with backslash escapes) or
            // running up to ";". For example, application_name='jxc/h/ab/1';x=1 becomes
            // application_name='jxc/h/ab/2';x=1. Options without application_name stay as they
            // were.
            options.replace(QRegularExpression(QStringLiteral("application_name=('(\\\\.|[^'])*'|[^;]*)")),
                            QStringLiteral("application_name='%1'").arg(serverApplicationName()));
            db.setConnectOptions(options);
        }
        if (!db.open()) {
            const QString text = DbError::fromSql(db.lastError(), db).text();
            closeSide();
            return text;
        }
        QString error;
        if (server && !prepareSession(db, &error)) {
            closeSide();
            return error;
        }
        if (!server) {
            // Only reads go this way.
            QSqlQuery q(db);
            q.exec(QStringLiteral("PRAGMA query_only=1"));
        }
        {
            QMutexLocker lock(&mutex);
            // Published under the mutex so interruptRunning, on another thread, sees them. One of
            // the two stays null, depending on the engine.
            fileHandle = sqliteHandle(db);
            if (PGconn *conn = serverConnectionHandle(db)) serverCancel = PQgetCancel(conn);
        }
        open = true;
        madeFrom = job.connection;
        madeKey = job.key;
        return QString();
    }

    Result run(const Job &job)
    {
        Result r;
        const QString failure = ensureSide(job);
        if (!failure.isEmpty()) {
            r.error = failure;
            return r;
        }
        QSqlDatabase db = QSqlDatabase::database(SideName, false);
        QSqlQuery q(db);
        // Rows are read once, front to back, so Qt need not keep them for going back.
        q.setForwardOnly(true);
        bool ok = q.prepare(job.sql);
        if (ok) {
            for (const QVariant &b : job.binds) q.addBindValue(b);
            ok = q.exec();
        }
        if (!ok) {
            r.error = DbError::fromSql(q.lastError(), db).text();
            // A failure keeps a non-null error even when the text is empty, unlike the null error
            // of a success.
            if (r.error.isNull()) r.error = QString(QLatin1String(""));
            // A session lost on the server is opened again for the next read.
            if (!db.isOpen() || (EngineInfo::onServer(db) && !serverConnectionHandle(db))) closeSide();
            return r;
        }
        const int columns = q.record().count();
        while (q.next()) {
            QVariantList row;
            row.reserve(columns);
            for (int c = 0; c < columns; ++c) row << q.value(c);
            r.rows << row;
        }
        // An error while stepping through rows, such as an interrupt, comes back together with the
        // rows read before it.
        if (q.lastError().isValid()) r.error = DbError::fromSql(q.lastError(), db).text();
        return r;
    }

    void loop()
    {
        for (;;) {
            Job job;
            {
                QMutexLocker lock(&mutex);
                while (queue.isEmpty() && !quit) wake.wait(&mutex);
                if (quit) break;
                job = queue.takeFirst();
                running = job.close ? 0 : job.ticket;
                runningConnection = job.connection;
                runningCancelled = false;
            }
            if (job.close) {
                // A close for a connection the side was not made from is only counted as done.
                if (madeFrom == job.connection) closeSide();
                QMutexLocker lock(&mutex);
                ++closesDone;
                idle.wakeAll();
                continue;
            }
            Result r = run(job);
            QMutexLocker lock(&mutex);
            // Posted under the lock: whoever cancels (before its context goes)
            // either finds it posted, and the context's end drops it, or stops it here.
            if (!runningCancelled) {
                auto then = std::move(job.then);
                // The lambda is queued to the context's thread and is dropped if the context is
                // destroyed first.
                QMetaObject::invokeMethod(job.context, [then, r] { then(r); }, Qt::QueuedConnection);
            }
            running = 0;
            runningCancelled = false;
        }
        closeSide();
    }
};

} // namespace

bool available(const QSqlDatabase &db)
{
    if (!db.isValid() || !db.isOpen()) return false;
    if (EngineInfo::onServer(db)) return true;
    const QString name = db.databaseName();
    // An in-memory database cannot be read from a clone, which would open a separate, empty
    // database.
    return !name.isEmpty() && name != QLatin1String(":memory:") && !name.startsWith(QLatin1String("file::memory:"));
}

Ticket start(const QString &connection, const QString &sql, const QVariantList &binds, QObject *context,
             std::function<void(const Result &)> then)
{
    Reader &r = Reader::instance();
    Job job;
    job.connection = connection;
    job.key = keyOf(QSqlDatabase::database(connection, false));
    job.sql = sql;
    job.binds = binds;
    job.context = context;
    job.then = std::move(then);
    QMutexLocker lock(&r.mutex);
    r.ensureThread();
    job.ticket = ++r.last;
    r.queue << job;
    r.wake.wakeAll();
    return job.ticket;
}

void cancel(Ticket ticket)
{
    if (!ticket) return;
    Reader &r = Reader::instance();
    QMutexLocker lock(&r.mutex);
    // Only queued reads match: close jobs have ticket 0 and are skipped.
    for (int i = 0; i < r.queue.size(); ++i)
        if (r.queue[i].ticket == ticket && !r.queue[i].close) {
            r.queue.removeAt(i);
            return;
        }
    // The runningCancelled check stops a second cancel from interrupting the same read again or
    // counting it twice.
    if (r.running == ticket && !r.runningCancelled) r.interruptRunning();
}

void closeFor(const QString &connection)
{
    Reader &r = Reader::instance();
    QMutexLocker lock(&r.mutex);
    if (!r.thread) return;
    // Removes from the back so the indices still to be checked stay valid.
    for (int i = r.queue.size() - 1; i >= 0; --i)
        if (r.queue[i].connection == connection) r.queue.removeAt(i);
    if (r.runningConnection == connection) r.interruptRunning();
    Job close;
    close.close = true;
    close.connection = connection;
    // Put at the front, ahead of other connections' queued reads.
    r.queue.prepend(close);
    // Wakes the thread, then waits on idle until the close just queued has run.
    const quint64 mine = ++r.closesAsked;
    r.wake.wakeAll();
    while (r.closesDone < mine) r.idle.wait(&r.mutex);
}

int interruptions()
{
    Reader &r = Reader::instance();
    QMutexLocker lock(&r.mutex);
    return r.interrupted;
}

} // namespace SideRead
