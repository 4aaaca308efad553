/*
 * frmDM wraps a single connection and sends every statement through run. run first reopens a lost
 * server session, then calls runOnce, which either reuses a cached prepared statement or executes
 * directly on the server, and reads a select once more if the session was lost outside a
 * transaction. mySQL, rows, value and rowCount finish the query after use, so the cached
 * statements can be run again. The stock, ledger, balance, dictionary and pick-list helpers are
 * all built on these calls. g_instance holds the most recently constructed object and is returned
 * by instance().
 */
#include "dm.h"
#include "dberror.h"
#include "engine.h"
#include "connection.h"
#include "globals.h"
#include "transaction.h"
#include "texts.h"
#include "words.h"

#include <QSqlError>
#include <algorithm>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QSet>

namespace { frmDM *g_instance = nullptr; }

// The latest constructed object becomes the one instance() returns.
frmDM::frmDM(QSqlDatabase db, QObject *parent) : QObject(parent), m_db(db)
{
    g_instance = this;
}

frmDM::~frmDM()
{
    // The pointer is cleared only if it still refers to this object, so destroying an older object
    // leaves a newer one registered.
    if (g_instance == this) g_instance = nullptr;
}

frmDM *frmDM::instance() { return g_instance; }

// placeholders(3) gives "?,?,?".
QString placeholders(int n) { return QStringList(n, QStringLiteral("?")).join(QLatin1Char(',')); }

QSqlQuery &frmDM::prepared(const QString &sql)
{
    // Statements are cached by their exact SQL text and stay prepared until forgetStatements
    // clears the cache.
    auto it = m_queries.find(sql);
    if (it == m_queries.end()) {
        QSqlQuery q(m_db);
        // Forward-only because every reader walks the result once with next().
        q.setForwardOnly(true);
        if (!q.prepare(sql)) throw DbError::fromSql(q.lastError(), m_db);
        it = m_queries.insert(sql, q);
    }
    return it.value();
}

namespace {
// The server prepares only the statements that read or change rows; anything
// else (CREATE, DROP, SET …) is sent as it is.
// The statement's first word, in lower case.
QString firstWord(const QString &sql)
{
    // For example, "  SELECT x" gives "select"; an empty or all-space statement gives "".
    const QString t = sql.trimmed();
    int end = 0;
    while (end < t.size() && !t[end].isSpace()) ++end;
    return t.left(end).toLower();
}

bool preparable(const QString &sql)
{
    const QString first = firstWord(sql);
    return first == QLatin1String("select") || first == QLatin1String("insert") || first == QLatin1String("update")
        || first == QLatin1String("delete") || first == QLatin1String("with");
}
}

void frmDM::reconnectIfLost() { ::reconnectIfLost(m_db); }

// Each cached statement is finished before the cache is cleared, so none keeps an open result. The
// direct query is dropped as well.
void frmDM::forgetStatements()
{
    for (QSqlQuery &q : m_queries) q.finish();
    m_queries.clear();
    m_direct = QSqlQuery();
}

QSqlQuery &frmDM::run(const QString &sql, const QVariantList &binds)
{
    // A lost server session is found and reopened before the statement is sent.
    reconnectIfLost();
    try {
        return runOnce(sql, binds);
    } catch (const DbError &) {
        // A read whose session was lost under it is read again on a new one;
        // a write is not (whether it was done is not known).
        if (!lostOutsideTransaction(m_db) || firstWord(sql) != QLatin1String("select"))
            throw;
    }
    reconnectIfLost();
    return runOnce(sql, binds);
}

QSqlQuery &frmDM::runOnce(const QString &sql, const QVariantList &binds)
{
    // The direct path applies only on a server, with no binds, and only to statements other than
    // select/insert/update/delete/with. m_direct is replaced on each such call, so the returned
    // reference describes only the latest direct statement.
    if (binds.isEmpty() && !preparable(sql) && EngineInfo::onServer(m_db)) {
        m_direct = QSqlQuery(m_db);
        if (!m_direct.exec(sql)) throw DbError::fromSql(m_direct.lastError(), m_db);
        return m_direct;
    }
    QSqlQuery &q = prepared(sql);
    // Binds are positional: binds[0] goes to the first "?".
    for (int i = 0; i < binds.size(); ++i) q.bindValue(i, binds[i]);
    if (!q.exec()) {
        // The error is taken before finish releases the statement, then thrown with the
        // connection's details.
        const QSqlError e = q.lastError();
        q.finish();
        throw DbError::fromSql(e, m_db);
    }
    return q;
}

void frmDM::mySQL(const QString &sql, const QVariantList &binds)
{
    // The statement is finished at once, since no rows are read.
    run(sql, binds).finish();
}

QVector<QVariantList> frmDM::rows(const QString &sql, const QVariantList &binds)
{
    QSqlQuery &q = run(sql, binds);
    QVector<QVariantList> out;
    // The column count is read once from the result's record and used for every row.
    const int n = q.record().count();
    while (q.next()) {
        QVariantList r;
        r.reserve(n);
        for (int i = 0; i < n; ++i) r << q.value(i);
        out << r;
    }
    q.finish();
    return out;
}

QVariant frmDM::value(const QString &sql, const QVariantList &binds)
{
    QSqlQuery &q = run(sql, binds);
    QVariant v;
    // With no row, this returns an invalid QVariant; KC_Up and KC_Do use that to detect a missing
    // stock row.
    if (q.next()) v = q.value(0);
    q.finish();
    return v;
}

int frmDM::rowCount(const QString &sql, const QVariantList &binds)
{
    QSqlQuery &q = run(sql, binds);
    // Counts by walking every row rather than asking the driver for a size.
    int n = 0;
    while (q.next()) ++n;
    q.finish();
    return n;
}

void frmDM::insertRows(const QString &table, const QStringList &columns, const QVector<QVariantList> &rows)
{
    // Rows to a statement: few round trips, well inside either engine's limit
    // of bound values.
    constexpr int PerStatement = 100;
    const QString group = QLatin1Char('(') + placeholders(columns.size()) + QLatin1Char(')');
    const QString head = QStringLiteral("insert into %1(%2) values").arg(table, columns.join(QLatin1Char(',')));
    for (int from = 0; from < rows.size(); from += PerStatement) {
        const int n = std::min<int>(PerStatement, rows.size() - from);
        QVariantList binds;
        binds.reserve(n * columns.size());
        for (int i = from; i < from + n; ++i) {
            // A row of the wrong width throws before its chunk is sent; chunks sent before it have
            // already run.
            if (rows[i].size() != columns.size()) throw DbError(QStringLiteral("插入 %1 的数据列数不对。").arg(table));
            binds += rows[i];
        }
        mySQL(head + QStringList(n, group).join(QLatin1Char(',')), binds);
    }
}

qint64 frmDM::insertId(const QString &sql, const QVariantList &binds)
{
    // On a server the new ID comes back from the insert itself via "returning ID"; on the file it
    // is read with last_insert_rowid() on the same connection right after the insert.
    if (EngineInfo::onServer(m_db)) return value(sql + QStringLiteral(" returning ID"), binds).toLongLong();
    mySQL(sql, binds);
    return value(QStringLiteral("select last_insert_rowid()")).toLongLong();
}

QVector<QVariantList> frmDM::rowsToChange(const QString &sql, const QVariantList &binds, const QString &lockAlias)
{
    // The engine's row-lock clause is appended after the caller's SQL, using lockAlias.
    return rows(sql + EngineInfo::rowLock(EngineInfo::of(m_db), lockAlias), binds);
}

QString frmDM::likeTerm(const QString &field) const
{
    return EngineInfo::likeTerm(EngineInfo::of(m_db), field);
}

QString frmDM::productTextMatch(const QString &text, QVariant *bind, const QStringList &columns) const
{
    return EngineInfo::productTextMatch(EngineInfo::of(m_db), text, bind, columns);
}

QVector<QVariantList> frmDM::rowsOfIds(const QString &sql, const QVariantList &lead, const QList<int> &ids, bool toChange)
{
    constexpr int PerStatement = 500;
    // Duplicates are dropped and the first-seen order is kept, e.g. ids 3,5,3 become 3,5.
    QVariantList distinct;
    QSet<int> seen;
    for (int id : ids)
        if (!seen.contains(id)) {
            seen.insert(id);
            distinct << id;
        }
    QVector<QVariantList> out;
    // The SQL must contain %1 for the placeholder list, and the lead binds come before each chunk.
    // For example, 1200 distinct ids run as three statements of 500, 500 and 200.
    for (int from = 0; from < distinct.size(); from += PerStatement) {
        const QVariantList part = distinct.mid(from, PerStatement);
        const QString text = sql.arg(placeholders(int(part.size())));
        const QVariantList binds = lead + part;
        out += toChange ? rowsToChange(text, binds) : rows(text, binds);
    }
    return out;
}

bool frmDM::readsLookupsFirst() const { return EngineInfo::readsLookupsFirst(EngineInfo::of(m_db)); }

// ---- stock ----

namespace {
// The stock change of one product in one warehouse, returning the stock after it.
const char *const StockChange = "update UKC set theCount=round(theCount%1?,4) where WName=? and SID=? returning theCount";
}

Money frmDM::KC_Up(const QString &wname, int sid, Money quantity)
{
    // %1 becomes '+'; the update returns the new stock, or no row when the product has no stock
    // row in that warehouse.
    const QVariant after = value(QString::fromLatin1(StockChange).arg(QLatin1Char('+')), {quantity.toVariant(), wname, sid});
    if (after.isValid()) return Money::fromVariant(after);
    // The first movement of a product in a warehouse creates its stock row.
    mySQL(QStringLiteral("insert into UKC(WName,SID,theCount) values(?,?,?)"), {wname, sid, quantity.toVariant()});
    // For a new row, the stock after the movement is the quantity itself.
    return quantity;
}

Money frmDM::KC_Do(const QString &wname, int sid, Money quantity)
{
    // No test for enough stock here: whether stock may go negative is the screens' decision.
    const QVariant after = value(QString::fromLatin1(StockChange).arg(QLatin1Char('-')), {quantity.toVariant(), wname, sid});
    if (after.isValid()) return Money::fromVariant(after);
    // A first issue creates the row with the negated quantity.
    mySQL(QStringLiteral("insert into UKC(WName,SID,theCount) values(?,?,?)"), {wname, sid, (-quantity).toVariant()});
    // For example, issuing 3 from a product with no row stores and returns -3.
    return -quantity;
}

Money frmDM::myRetKC(const QString &wname, int sid)
{
    const QString sql = QStringLiteral("select theCount from UKC where WName=? and SID=?");
    // Read inside a save, the stock row stays locked until the save ends: the
    // stock test and the stock update see the same quantity.
    const auto r = Transaction::active(m_db) ? rowsToChange(sql, {wname, sid}) : rows(sql, {wname, sid});
    // Anything but exactly one row gives a default Money.
    return r.size() == 1 ? Money::fromVariant(r[0][0]) : Money();
}

QHash<int, Money> frmDM::myRetKCs(const QString &wname, const QList<int> &sids)
{
    QHash<int, Money> out;
    // Every requested SID is given a default first, so products without a stock row still appear
    // in the result.
    for (int sid : sids) out.insert(sid, Money());
    const QString sql = QStringLiteral("select SID, theCount from UKC where WName=? and SID in (%1)");
    for (const QVariantList &r : rowsOfIds(sql, {wname}, sids, Transaction::active(m_db)))
        out[r[0].toInt()] = Money::fromVariant(r[1]);
    return out;
}

void frmDM::SaveSList(const QString &word, const QString &num, const QString &wname, int sid,
                      Money countIn, Money countOut, Money price)
{
    // Callers post the stock change first, so this is the stock after the movement.
    SaveSListRows({LedgerRow{word, num, wname, sid, countIn, countOut, price, myRetKC(wname, sid)}});
}

void frmDM::SaveSListRows(const QVector<LedgerRow> &rows)
{
    // The column order matches the order of the values built below.
    static const QStringList columns{QStringLiteral("theDate"), QStringLiteral("theType"), QStringLiteral("theNum"),
                                     QStringLiteral("WName"),   QStringLiteral("SID"),     QStringLiteral("ICount"),
                                     QStringLiteral("OCount"),  QStringLiteral("SPrice"),  QStringLiteral("WCount"),
                                     QStringLiteral("UName")};
    QVector<QVariantList> values;
    values.reserve(rows.size());
    // Each row is stamped with the same work date and login name, not with values from the row
    // itself.
    for (const LedgerRow &r : rows)
        values << QVariantList{G.WorkDate, r.word, r.num, r.wname, r.sid, r.countIn.toVariant(), r.countOut.toVariant(),
                               r.price.toVariant(), r.after.toVariant(), G.LoginName};
    insertRows(QStringLiteral("SList"), columns, values);
}

// ---- money ----

void frmDM::SaveList(const QString &word, const QString &num, Money in, Money out,
                     const QString &account, const QString &payer, const QString &clerk)
{
    // Writes one money-ledger row, with the work date as its date.
    mySQL(QStringLiteral("insert into UList(theDate,theType,theNum,theIn,theOut,MName,UName,IName) "
                         "values(?,?,?,?,?,?,?,?)"),
          {G.WorkDate, word, num, in.toVariant(), out.toVariant(), account, payer, clerk});
}

void frmDM::balance(const char *sql, int uid, Money amount)
{
    // The amount binds first and the ID second, matching the order of the "?" in each balance
    // statement.
    mySQL(QString::fromLatin1(sql), {amount.toVariant(), uid});
}

// Each receivable (YS) or payable (YF) change is rounded to four decimal places in the database.
void frmDM::YS_Up(int uid, Money a) { balance("update SUnits set theYS=round(theYS+?,4) where ID=?", uid, a); }
void frmDM::YS_Do(int uid, Money a) { balance("update SUnits set theYS=round(theYS-?,4) where ID=?", uid, a); }
void frmDM::YF_Up(int uid, Money a) { balance("update SUnits set theYF=round(theYF+?,4) where ID=?", uid, a); }
void frmDM::YF_Do(int uid, Money a) { balance("update SUnits set theYF=round(theYF-?,4) where ID=?", uid, a); }

// ---- dictionaries ----

void frmDM::myState(const QString &table, const QString &state, int id)
{
    static const QStringList allowed{QStringLiteral("SUser"), QStringLiteral("SType"), QStringLiteral("SWare"),
                                     QStringLiteral("SAccount"), QStringLiteral("SStaff"), QStringLiteral("SUnits"),
                                     QStringLiteral("SShop")};
    // The table name is spliced into the SQL text, so only the listed tables are accepted; any
    // other name throws before a statement is sent.
    if (!allowed.contains(table)) throw DbError(QStringLiteral("未知的表：") + table);
    mySQL(QStringLiteral("update %1 set theState=? where ID=?").arg(table), {state, id});
}

QString frmDM::myRetZK(const QString &category)
{
    // An empty category, or one that does not match exactly one SType row, gives "100".
    if (category.isEmpty()) return QStringLiteral("100");
    const auto r = rows(QStringLiteral("select theZK from SType where theName=?"), {category});
    return r.size() == 1 ? r[0][0].toString() : QStringLiteral("100");
}

void frmDM::SaveBB(const QString &date, const QStringList &figures)
{
    // Thirty fixed columns; a figure missing from the list is taken as an empty string.
    static const char *cols[30] = {"CG1", "CG2", "CG3", "CG4", "CG5", "CT1", "CT2", "CT3", "CT4", "CT5",
                                   "FK1", "FK2", "XS1", "XS2", "XS3", "XS4", "XS5", "XT1", "XT2", "XT3",
                                   "XT4", "XT5", "SK1", "SK2", "BS1", "BS2", "BS3", "BY1", "BY2", "BY3"};
    QStringList names{QStringLiteral("theDate")};
    QVariantList binds{date};
    for (int i = 0; i < 30; ++i) {
        names << QLatin1String(cols[i]);
        const QString f = i < figures.size() ? figures[i].trimmed() : QString();
        bool ok = true;
        const Money m = Money::fromString(f, &ok);
        // Any figure that is not a number throws before the insert, so no row is written.
        if (!ok) throw DbError(Texts::notNumber(f));
        binds << m.toVariant();
    }
    // Thirty-one placeholders: theDate and then the thirty figures.
    mySQL(QStringLiteral("insert into UBB(%1) values(%2)")
              .arg(names.join(QLatin1Char(',')), QStringList(31, QStringLiteral("?")).join(QLatin1Char(','))),
          binds);
}

void frmDM::releaseStatements()
{
    // The pick models are also cleared, so that they no longer hold queries on the old session.
    forgetStatements();
    for (QSqlQueryModel *m : m_pick)
        if (m) m->clear();
}

// ---- shop row ----

void frmDM::FindDept()
{
    const auto r = rows(QStringLiteral("select theName,thePhone,theAdd,theGG,theTX,theKC,theJH,theXS,theJH1,theXS1,"
                                       "theCB,theFKC,theKCMin,theKCMax from SDept"));
    // Only the first SDept row is used.
    if (r.isEmpty()) return; // no shop row: the shop values stay empty
    const QVariantList &d = r.first();
    G.ShopName = d[0].toString();
    // ShopTX is kept as the text "True" or "False", while the other switches become bools.
    G.ShopTX = d[4].toInt() ? QStringLiteral("True") : QStringLiteral("False");
    G.ShopJH = d[6].toInt() != 0;
    G.ShopXS = d[7].toInt() != 0;
    G.ShopJH1 = d[8].toInt() != 0;
    G.ShopXS1 = d[9].toInt() != 0;
    G.ShopCB = d[10].toString();
    G.ShopFKC = d[11].toInt() != 0;
    G.ShopKCMin = Money::fromVariant(d[12]).toString();
    G.ShopKCMax = Money::fromVariant(d[13]).toString();
}

// ---- pick lists ----

QSqlQueryModel *frmDM::pickModel(int which, const QString &sql)
{
    // A model is created on first use for each slot, owned by this object, and reused afterwards.
    if (!m_pick[which]) m_pick[which] = new QSqlQueryModel(this);
    QSqlQueryModel *model = m_pick[which];
    // readWithReconnect runs setQuery once more on a new session if the first read loses it. All
    // rows are fetched here, so the model holds the full list.
    readWithReconnect(m_db, [&] {
        model->setQuery(sql, m_db);
        if (model->lastError().isValid()) throw DbError::fromSql(model->lastError(), m_db);
        while (model->canFetchMore()) model->fetchMore();
    });
    return model;
}

// Slots 0 to 5 each belong to one list. The first five show only rows in the enabled state,
// ordered by ID; SUType shows every row.
QSqlQueryModel *frmDM::DBComUser() { return pickModel(0, QStringLiteral("select theName from SUser where theState='启用' order by ID")); }
QSqlQueryModel *frmDM::DBComSType() { return pickModel(1, QStringLiteral("select theName from SType where theState='启用' order by ID")); }
QSqlQueryModel *frmDM::DBComWare() { return pickModel(2, QStringLiteral("select theName from SWare where theState='启用' order by ID")); }
QSqlQueryModel *frmDM::DBComAccount() { return pickModel(3, QStringLiteral("select theName from SAccount where theState='启用' order by ID")); }
QSqlQueryModel *frmDM::DBComStaff() { return pickModel(4, QStringLiteral("select theName from SStaff where theState='启用' order by ID")); }
QSqlQueryModel *frmDM::DBComSUType() { return pickModel(5, QStringLiteral("select theName from SUType order by ID")); }
