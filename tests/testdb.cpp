/*
 * Gives every test books of its own: a file under a folder of its own, or, when JXC_TEST_ENGINE is
 * "server", a PostgreSQL database copied from a template that is built once per schema version.
 * Creating and dropping databases and roles goes through one admin connection to the server's
 * "postgres" database. A Seat TestDb opens its books first as the owner, then under a login role
 * of its own. Helpers add triggers that refuse writes, add products, partners and warehouses, and
 * hold the books for writing from another thread. The destructor closes every connection, side
 * reads included, before it drops the database and role.
 */
#include "testdb.h"

#include "data/connection.h"
#include "data/engine.h"
#include "data/globals.h"
#include "data/passwords.h"
#include "data/sideread.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <chrono>
#include <stdexcept>

namespace {

// Shared by connection names and database names: both increment it, so names are unique within one
// process, and the pid keeps programs running side by side apart.
int g_serial = 0;

// Every test program makes books (one password hash each) and logs in many
// times: new hashes at libsodium's lowest cost keep that quick. The cost the
// program uses is tested on its own (tst_login).
const bool g_quickHashes = [] {
    // Runs during static initialisation, before any test makes books.
    Passwords::setCost(Passwords::Cost::Lowest);
    return true;
}();

[[noreturn]] void fail(const QString &what) { throw std::runtime_error(what.toStdString()); }

QString socketFolder()
{
    // The file holds the server's host (its socket folder) on one line; it is trimmed of the
    // trailing newline.
    const QString state = qEnvironmentVariable("JXC_TEST_SERVER_STATE");
    QFile f(state);
    if (state.isEmpty() || !f.open(QIODevice::ReadOnly))
        fail(QStringLiteral("JXC_TEST_ENGINE=server needs JXC_TEST_SERVER_STATE naming the file tests/pgcluster.sh wrote (%1)")
                 .arg(state));
    return QString::fromLocal8Bit(f.readAll()).trimmed();
}

// The connection to the server's maintenance database, for creating and dropping test databases.
QSqlDatabase admin()
{
    const QString name = QStringLiteral("jxc-test-admin");
    // Opened on the first call; every later call returns the same connection.
    if (QSqlDatabase::contains(name)) return QSqlDatabase::database(name);
    const BooksLocation w = testServer(QStringLiteral("postgres"));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(w.host);
    db.setPort(w.port);
    db.setDatabaseName(w.database);
    db.setUserName(w.user);
    if (!db.open()) fail(QStringLiteral("test server: ") + db.lastError().text());
    // Keeps notices, such as the one from "drop database if exists" on a missing database, out of
    // the test output.
    QSqlQuery(db).exec(QStringLiteral("SET client_min_messages = warning"));
    return db;
}

void adminExec(const QString &sql)
{
    QSqlQuery q(admin());
    if (!q.exec(sql)) fail(QStringLiteral("test server: %1\n%2").arg(q.lastError().text(), sql));
}

bool databaseExists(const QString &name)
{
    QSqlQuery q(admin());
    q.prepare(QStringLiteral("select count(*) from pg_database where datname=?"));
    q.addBindValue(name);
    if (!q.exec() || !q.next()) fail(q.lastError().text());
    return q.value(0).toInt() > 0;
}

// The books of the current schema, made once per server and copied for every test.
QString templateDatabase()
{
    // The schema version is in the name, so a new schema gets a new template. `known` lets later
    // calls in this process skip the lock.
    const QString name = QStringLiteral("jxc_template_v%1").arg(currentSchemaVersion());
    static bool known = false;
    if (known) return name;
    // Test programs running side by side build it once: the first builds, the others wait.
    adminExec(QStringLiteral("select pg_advisory_lock(1)"));
    if (!databaseExists(name)) {
        // The books are built under another name and renamed only when complete, so a half-built
        // template is never taken as finished; a leftover from an interrupted build is dropped
        // here.
        const QString building = name + QStringLiteral("_building");
        adminExec(QStringLiteral("drop database if exists %1").arg(building));
        adminExec(QStringLiteral("create database %1").arg(building));
        QString err;
        const QString conn = QStringLiteral("jxc-test-template");
        // Opening the empty database through openServer makes the books in it. The connection is
        // then closed and removed, because PostgreSQL refuses to rename a database, or copy it as
        // a template, while sessions are connected to it.
        if (!openServer(testServer(building), conn, &err)) fail(err);
        closeDatabase(conn);
        QSqlDatabase::removeDatabase(conn);
        adminExec(QStringLiteral("alter database %1 rename to %2").arg(building, name));
    }
    adminExec(QStringLiteral("select pg_advisory_unlock(1)"));
    known = true;
    return name;
}

QString newDatabaseName()
{
    // E.g. pid 4242 and serial 3 give "jxct_4242_3".
    return QStringLiteral("jxct_%1_%2").arg(QCoreApplication::applicationPid()).arg(++g_serial);
}

} // namespace

bool testsOnServer()
{
    return qEnvironmentVariable("JXC_TEST_ENGINE") == QLatin1String("server");
}

BooksLocation testServer(const QString &database)
{
    BooksLocation w;
    w.server = true;
    w.host = socketFolder();
    w.port = 5432;
    w.database = database;
    w.user = QStringLiteral("postgres");
    return w;
}

QString booksArgument(const BooksLocation &w)
{
    // File books are passed as their path.
    if (!w.server) return w.file;
    // Built piece by piece: the encoded folder holds "%2F", which arg() would take for a marker.
    return QStringLiteral("postgresql:///") + w.database + QStringLiteral("?host=")
           + QString::fromLatin1(QUrl::toPercentEncoding(w.host)) + QStringLiteral("&port=") + QString::number(w.port)
           + QStringLiteral("&user=") + w.user;
}

QSqlDatabase addTestConnection(const BooksLocation &where, const QString &name)
{
    // The connection is only added; the caller opens it.
    if (!where.server) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(where.file);
        return db;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(where.host);
    db.setPort(where.port);
    db.setDatabaseName(where.database);
    db.setUserName(where.user);
    return db;
}

QString createEmptyTestServerDatabase()
{
    const QString name = newDatabaseName();
    adminExec(QStringLiteral("create database %1").arg(name));
    return name;
}

void dropTestServerDatabase(const QString &database)
{
    // "with (force)" ends sessions still connected to the database, such as a side read's, which
    // would otherwise block the drop.
    adminExec(QStringLiteral("drop database if exists %1 with (force)").arg(database));
}

TestDb::TestDb(Role role)
{
    // Connection names run test1, test2, … from the same serial as database names.
    m_conn = QStringLiteral("test%1").arg(++g_serial);
    QString err;
    if (testsOnServer()) {
        const QString name = newDatabaseName();
        // Copying the template saves building the schema for every test.
        adminExec(QStringLiteral("create database %1 template %2").arg(name, templateDatabase()));
        m_where = testServer(name);
        if (role == Seat) {
            // The seats' role of these books; the owner's start gives it its rights.
            m_seatRole = name + QStringLiteral("_seat");
            // With a password, for clusters that ask for one.
            adminExec(QStringLiteral("create role %1 login password '%1'").arg(m_seatRole));
            m_ownerConn = m_conn + QStringLiteral("-owner");
            // The owner's connection stays open for asOwner and trigger; afterwards m_where names
            // the seat role, so the main connection below and openSeat log in as the seat.
            if (!openBooks(m_where, m_ownerConn, &err)) throw std::runtime_error(err.toStdString());
            m_where.user = m_seatRole;
            m_where.password = m_seatRole;
        }
    } else {
        // The books file sits in a Data folder under m_dir.
        m_where = BooksLocation::ofFile(m_dir.path() + QStringLiteral("/Data/db.edb"));
    }
    if (!openBooks(m_where, m_conn, &err)) throw std::runtime_error(err.toStdString());
    m_dm = std::make_unique<frmDM>(QSqlDatabase::database(m_conn));
    // On a server, the proof the changes of users and rights are made with:
    // the first user's, as after his login with the empty password.
    if (m_where.server) {
        // jxc_login_salt returns the first user's salt; hashing the empty password with it gives
        // the same proof as that user's login.
        const QString salt = m_dm->value(QStringLiteral("select jxc_login_salt(?)"), {QStringLiteral("系统管理员")}).toString();
        G.LoginProof = Passwords::hashWithSalt(QString(), salt);
    }
}

TestDb::~TestDb()
{
    // frmDM goes first, so nothing still uses the connection when it is removed.
    m_dm.reset();
    for (const QString &conn : {m_conn, m_ownerConn}) {
        if (conn.isEmpty()) continue;
        // A list's count beside the screen may have a connection of its own open.
        SideRead::closeFor(conn);
        {
            QSqlDatabase db = QSqlDatabase::database(conn, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(conn);
    }
    if (m_where.server) {
        // A destructor must not throw, so a failed drop is only logged.
        try {
            dropTestServerDatabase(m_where.database);
            if (!m_seatRole.isEmpty()) adminExec(QStringLiteral("drop role if exists %1").arg(m_seatRole));
        } catch (const std::exception &e) {
            qWarning("%s", e.what());
        }
    }
}

QSqlDatabase TestDb::ownerDb()
{
    // Without a Seat role there is no owner connection, and the main connection is the owner's.
    return m_ownerConn.isEmpty() ? db() : QSqlDatabase::database(m_ownerConn);
}

QVariant TestDb::asOwner(const QString &sql, const QVariantList &binds)
{
    QSqlQuery q(ownerDb());
    // Statements without values are sent as they are (a server prepares no CREATE).
    bool ok = binds.isEmpty() ? q.exec(sql) : q.prepare(sql);
    if (ok && !binds.isEmpty()) {
        for (const QVariant &v : binds) q.addBindValue(v);
        ok = q.exec();
    }
    if (!ok) fail(q.lastError().text() + QLatin1Char('\n') + sql);
    // The first column of the first row, or an invalid QVariant when the statement returns no
    // rows.
    return q.next() ? q.value(0) : QVariant();
}

QSqlDatabase TestDb::openSeat(const QString &name, int lockWaitMs)
{
    QSqlDatabase db = addTestConnection(m_where, name);
    // Waits on a lock for lockWaitMs (SQLite's busy timeout, the server's lock_timeout), so a
    // blocked write fails after that time instead of hanging.
    if (!m_where.server) db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(lockWaitMs));
    if (!db.open()) fail(db.lastError().text());
    if (m_where.server) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SET lock_timeout = %1").arg(lockWaitMs))) fail(q.lastError().text());
    }
    return db;
}

void TestDb::closeSeat(const QString &name)
{
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

namespace {
// A trigger refusing the writes `event` ("insert", "update") of `table` when
// `when` holds: on the server its function, then the trigger.
QStringList failWrites(bool server, const QString &event, const QString &table, const QString &when, const QString &message)
{
    // On the server, the function jxc_fail_<table> raises the message when `when` holds and
    // otherwise returns the new row, so the write goes through; SQLite puts the condition in the
    // trigger's WHEN clause and aborts with raise().
    if (server)
        return {QStringLiteral("create or replace function jxc_fail_%1() returns trigger language plpgsql as $$ "
                               "begin if %2 then raise exception '%3'; end if; return new; end $$")
                    .arg(table, when, message),
                QStringLiteral("create trigger fail before %1 on %2 for each row execute function jxc_fail_%2()").arg(event, table)};
    return {QStringLiteral("create trigger fail before %1 on %2 when %3 begin select raise(abort, '%4'); end")
                .arg(event, table, when, message)};
}
} // namespace

bool TestDb::seatsOwnTable(const QString &table)
{
    // Only a Seat's server session has temporary tables apart from the owner's; the "pg_temp."
    // prefix looks up the session's own temporary table.
    if (!m_where.server || m_ownerConn.isEmpty()) return false;
    return m_dm->value(QStringLiteral("select to_regclass(?) is not null"), {QStringLiteral("pg_temp.") + table.toLower()}).toBool();
}

void TestDb::trigger(const QStringList &statements, const QString &table)
{
    // The table a seat's session has of its own (the reports' scratch table)
    // takes its trigger there; the function and every other table's trigger
    // are the owner's.
    const bool own = seatsOwnTable(table);
    for (int i = 0; i < statements.size(); ++i) {
        // The last statement is the trigger itself. It goes through the seat's connection, which
        // can see its temporary table.
        if (own && i == statements.size() - 1)
            m_dm->mySQL(statements[i]);
        else
            asOwner(statements[i]);
    }
}

void TestDb::failInserts(const QString &table, const QString &message, int fromRows, const QString &newRowCondition)
{
    // count(*) counts the rows already there, so inserts pass until the table holds fromRows rows:
    // with fromRows 2 on an empty table, two inserts pass and the third is refused.
    QString when = QStringLiteral("(select count(*) from %1) >= %2").arg(table).arg(fromRows);
    if (!newRowCondition.isEmpty()) when += QStringLiteral(" and (%1)").arg(newRowCondition);
    trigger(failWrites(m_where.server, QStringLiteral("insert"), table, when, message), table);
}

void TestDb::failUpdates(const QString &table, const QString &message)
{
    trigger(failWrites(m_where.server, QStringLiteral("update"), table, QStringLiteral("true"), message), table);
}

void TestDb::stopFailing(const QString &table)
{
    // SQLite names a trigger without its table; the server needs the table. The server's function
    // stays and is replaced by the next failWrites.
    trigger({m_where.server ? QStringLiteral("drop trigger fail on %1").arg(table) : QStringLiteral("drop trigger fail")}, table);
}

int TestDb::addProduct(const QString &name, Money purchase, Money sales, const QString &date)
{
    // The purchase price is also stored as the cost price (theCB); insertId returns the new
    // product's id.
    return int(m_dm->insertId(QStringLiteral("insert into SShop(theNum,theName,thePY,theType,theStand,theUnit,theJH,theXS,theCB,theZK,"
                                             "theKCMin,theKCMax,theCD,thePH,Remark,theDate,theState,theDel) "
                                             "values(?,?,'','','','个',?,?,?,100,0,1000,'','','',?,'启用','否')"),
                              {name, name, purchase.toVariant(), sales.toVariant(), purchase.toVariant(), date}));
}

int TestDb::addPartner(const QString &name, const QString &type)
{
    return int(m_dm->insertId(QStringLiteral("insert into SUnits(theName,thePY,thePro,thePho,theAdd,Remark,theType,theYS,theYF,"
                                             "theState,theDel) values(?,'','','','','',?,0,0,'启用','否')"),
                              {name, type}));
}

void TestDb::addWarehouse(const QString &name)
{
    m_dm->mySQL(QStringLiteral("insert into SWare(theName,Remark,theState) values(?,'','启用')"), {name});
}

void setSession(const QString &workDate, const QString &login)
{
    // Sets the work date and login in the program's globals, for the code under test to read.
    G.WorkDate = workDate;
    G.LoginName = login;
}

OtherSeat::OtherSeat(TestDb &t, int holdMs, const QString &sqlWhileHolding)
{
    const BooksLocation where = t.location();
    // The thread opens a connection of its own, because a Qt connection is used only in the thread
    // that made it; the atomic serial keeps the names of concurrent seats apart.
    m_thread = std::thread([=] {
        static std::atomic<int> serial{0};
        const QString name = QStringLiteral("other-seat-%1").arg(++serial);
        {
            QSqlDatabase db;
            if (where.server) {
                db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
                db.setHostName(where.host);
                db.setPort(where.port);
                db.setDatabaseName(where.database);
                db.setUserName(where.user);
            } else {
                db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                db.setDatabaseName(where.file);
            }
            db.open();
            QSqlQuery q(db);
            // Takes the books for writing the way every seat of the program does.
            for (const QString &s : EngineInfo::beginWrite(EngineInfo::of(db))) q.exec(s);
            if (!sqlWhileHolding.isEmpty()) q.exec(sqlWhileHolding);
            // Set once writing has begun and the statement has run, so the constructor returns
            // only while the books are held.
            m_holding = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
            // The lock is released only after holdMs, when the other seat commits.
            q.exec(QStringLiteral("COMMIT"));
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    });
    while (!m_holding) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// Blocks until the other seat has committed and removed its connection.
OtherSeat::~OtherSeat() { m_thread.join(); }

void storeShopOptions(frmDM &dm)
{
    // Has no WHERE clause, so it writes the shop options from G to every SDept row.
    dm.mySQL(QStringLiteral("update SDept set theFKC=?, theJH=?, theXS=?, theCB=?"),
             {G.ShopFKC ? 1 : 0, G.ShopJH ? 1 : 0, G.ShopXS ? 1 : 0, G.ShopCB});
}
