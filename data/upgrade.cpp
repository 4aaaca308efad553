// Schema versions. A database records the version of its schema in SVersion;
// a file made before versions were kept is version 1. Every change of the
// schema after the first is a numbered step here, run once on every shop's
// file at start (all missing steps in one transaction) and on every new file
// after the first schema, so that old and new files end up alike.
#include "connection.h"
#include "daysums.h"
#include "linesums.h"
#include "dberror.h"
#include "engine.h"
#include "menutable.h"
#include "passwords.h"
#include "serverrights.h"
#include "transaction.h"

#include <QPair>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <functional>

namespace {

// The document tables whose number identifies one document (lines and
// settlements refer to it).
const char *const NumberedTables[] = {"UJH", "UCG_O", "UXS", "UXS_O", "UFK", "USK", "UDB", "UBS", "UBY", "UCZ"};

struct Step {
    int version;
    std::function<void(QSqlDatabase, QStringList *notes)> run;
    // How many parts the step tells as it goes (it calls partDone after each);
    // unset: one part, told when the step has run.
    std::function<int(QSqlDatabase)> parts = {};
};

UpgradeProgress g_progress;

// The parts of the missing steps told so far, of how many.
struct PartsTold {
    int done = 0;
    int total = 0;
};
PartsTold g_told;

void partDone()
{
    ++g_told.done;
    if (g_progress) g_progress(g_told.done, g_told.total);
}

QSqlQuery exec(QSqlDatabase db, const QString &sql, const QVariantList &binds = {})
{
    QSqlQuery q(db);
    // Statements without values are sent as they are (a server prepares no CREATE).
    if (binds.isEmpty()) {
        if (!q.exec(sql)) throw DbError::fromSql(q.lastError(), db);
        return q;
    }
    if (!q.prepare(sql)) throw DbError::fromSql(q.lastError(), db);
    for (const QVariant &v : binds) q.addBindValue(v);
    if (!q.exec()) throw DbError::fromSql(q.lastError(), db);
    return q;
}

bool tableExists(QSqlDatabase db, const QString &table)
{
    return EngineInfo::tableNames(db).contains(table, Qt::CaseInsensitive);
}

// Version 2: the schema records its version; a document number is unique in
// its table, so two documents can never share lines.
void uniqueNumbers(QSqlDatabase db, QStringList *notes)
{
    exec(db, QStringLiteral("CREATE TABLE SVersion (theVersion INT NOT NULL)"));
    exec(db, QStringLiteral("insert into SVersion(theVersion) values(1)"));
    for (const char *t : NumberedTables) {
        const QString table = QLatin1String(t);
        QSqlQuery dup = exec(db, QStringLiteral("select theNum from %1 group by theNum having count(*)>1 order by theNum").arg(table));
        QStringList numbers;
        while (dup.next()) numbers << dup.value(0).toString();
        if (!numbers.isEmpty()) {
            // Documents that already share a number cannot be told apart by
            // their lines; they stay as they are, and new numbers skip them.
            if (numbers.size() > 10) numbers = numbers.mid(0, 10) << QStringLiteral("…");
            notes->append(QStringLiteral("表 %1 中有重复的单据编号：%2。这些单据保持原样，新单据不会再用到这些编号。")
                              .arg(table, numbers.join(QStringLiteral("、"))));
            continue;
        }
        exec(db, QStringLiteral("DROP INDEX IF EXISTS IX_%1_theNum").arg(table));
        exec(db, QStringLiteral("CREATE UNIQUE INDEX IX_%1_theNum ON %1(theNum)").arg(table));
    }
}

// Version 3: the number index of the four trade line tables also holds the
// product, price, quantity and amount of each line (and a sales line's unit
// cost), so that sums over the lines of many documents are read from the index
// alone, without visiting every line's row: the line queries' count and totals
// (lines joined to their documents by number) and the purchase and sales
// statistics (documents driving their lines, totalled per product or document).
// One index serves both and still finds a document's lines by its number.
void linesCoveredByNumber(QSqlDatabase db, QStringList *)
{
    for (const char *t : {"UJH_List", "UCG_O_List", "UXS_List", "UXS_O_List"}) {
        const QString table = QLatin1String(t);
        const QString cost = table == QLatin1String("UXS_List") ? QStringLiteral(",theJJ") : QString();
        exec(db, QStringLiteral("DROP INDEX IF EXISTS IX_%1_theNum").arg(table));
        exec(db, QStringLiteral("CREATE INDEX IX_%1_theNum ON %1(theNum,SID,thePrice,theCount,theSum%2)").arg(table, cost));
    }
}

// Version 4: the stock query sums the quantity and the value of every stock
// row of the live products; with the quantity beside the product in an index
// the sums read the index alone, product after product.
void stockTotals(QSqlDatabase db, QStringList *)
{
    exec(db, QStringLiteral("CREATE INDEX IF NOT EXISTS IX_UKC_SID_theCount ON UKC(SID, theCount)"));
}

// Version 5: the product lookup finds "contains" matches through an index
// where the engine has one (the server). A server that cannot make it (the
// extension missing or not allowed) goes on without it, and says so once.
void productSearch(QSqlDatabase db, QStringList *notes)
{
    const QStringList statements = EngineInfo::productSearchIndex(EngineInfo::of(db));
    if (statements.isEmpty()) return;
    Transaction index(db);
    try {
        for (const QString &sql : statements) exec(db, sql);
        index.commit();
    } catch (const DbError &e) {
        if (notes) *notes << QStringLiteral("服务器上未能建立查找商品用的索引，查找商品会慢一些。\n详细信息：%1").arg(e.text());
    }
}

// Version 6: users' passwords are kept as salted slow hashes, never as the
// password itself; each stored password (the first user's empty one too) is
// replaced by its hash, so everyone logs in with the password they know.
// From now on letter case counts. A missing password (NULL), which matched
// nothing, stays missing. The column needs no widening: the file
// stores text of any length whatever its declared width, and the server's
// text columns have none.
void hashedPasswords(QSqlDatabase db, QStringList *)
{
    QSqlQuery users = exec(db, QStringLiteral("select ID,thePass from SUser order by ID"));
    QList<QPair<int, QString>> plain;
    while (users.next())
        if (!users.value(1).isNull()) plain.append({users.value(0).toInt(), users.value(1).toString()});
    for (const auto &[id, pass] : plain)
        exec(db, QStringLiteral("update SUser set thePass=? where ID=?"), {Passwords::hash(pass), id});
}

// Gives the shop's administrator the right of a menu item added after the
// first schema (the others get it from the administrator's users screen).
void grantNewMenuItem(QSqlDatabase db, const QString &code)
{
    const MenuEntry *item = menuEntryByCode(code);
    if (!item) return;
    exec(db, QStringLiteral("insert into SMenu(MNum,MName) select ?,? where not exists (select 1 from SMenu where MNum=?)"),
         {item->code, item->rightsName(), item->code});
    exec(db, QStringLiteral("insert into SLevel(UID,MNum) select ID,? from SUser where theName=? "
                            "and not exists (select 1 from SLevel L where L.UID=SUser.ID and L.MNum=?)"),
         {item->code, QStringLiteral("系统管理员"), item->code});
}

// Version 7: the operation log, whose rows can only be added, read by time
// (the newest month first) and by document number; its menu item is granted
// to the shop's administrator alone.
void operationLog(QSqlDatabase db, QStringList *)
{
    createProgramTable(db, QStringLiteral("SOpLog"));
    exec(db, QStringLiteral("CREATE INDEX IX_SOpLog_theTime ON SOpLog(theTime)"));
    exec(db, QStringLiteral("CREATE INDEX IX_SOpLog_theNum ON SOpLog(theNum)"));
    for (const QString &sql : EngineInfo::appendOnly(EngineInfo::of(db), QStringLiteral("SOpLog"),
                                                     QStringLiteral("操作日志只能添加，不能修改或删除")))
        exec(db, sql);
    grantNewMenuItem(db, QString::fromLatin1(OpLogMenuCode));
}

// Version 8: the operation log read for one user over a time range, newest
// first; the amount and quantity beside the time let the totals of the user's
// rows be read from the index alone.
void opLogByUser(QSqlDatabase db, QStringList *)
{
    exec(db, QStringLiteral("CREATE INDEX IX_SOpLog_UName_theTime ON SOpLog(UName,theTime,theAmount,theCount)"));
}

// Version 9: on a server, the books' own functions through which the seats'
// role logs in and changes users, rights and passwords (serverrights.h);
// nothing on the file.
void seatFunctions(QSqlDatabase db, QStringList *)
{
    if (!EngineInfo::onServer(db)) return;
    for (const QString &sql : ServerRights::functionStatements(db)) exec(db, sql);
}

// Version 10: a product's movements are read a page at a time in the order
// written, and a warehouse's stock rows in the order they came to be; each
// through an index that holds them in that order, so that the first page is
// read without sorting all of them first (on the file the row's counter is
// in every index anyway; the server needs it named). The ledger's product
// index becomes one of product, counter and warehouse: it finds a product's
// rows as well, and the movements in one warehouse are picked out of it
// without visiting the rows of the others.
void pagesInOrder(QSqlDatabase db, QStringList *)
{
    exec(db, QStringLiteral("DROP INDEX IF EXISTS IX_SList_SID"));
    exec(db, QStringLiteral("CREATE INDEX IX_SList_SIDIDWName ON SList(SID, ID, WName)"));
    exec(db, QStringLiteral("CREATE INDEX IX_UKC_WNameID ON UKC(WName, ID)"));
}

// Version 11: the purchase and sales lines carry their document's partner,
// kept so by the engine whoever writes lines or documents, and are indexed by
// product and partner in line order: the suggested price and the price
// history of a product for one partner read that partner's lines of it
// newest first, and find at once that there are none, instead of looking at
// every line of the product.
void partnerOnLines(QSqlDatabase db, QStringList *)
{
    const Engine e = EngineInfo::of(db);
    for (const char *h : {"UJH", "UXS"}) {
        const QString head = QLatin1String(h), lines = head + QStringLiteral("_List");
        exec(db, QStringLiteral("ALTER TABLE %1 ADD COLUMN UID INT").arg(lines));
        exec(db, QStringLiteral("update %1 set UID=(select H.UID from %2 H where H.theNum=%1.theNum)").arg(lines, head));
        exec(db, QStringLiteral("CREATE INDEX IX_%1_SIDUID ON %1(SID,UID,ID)").arg(lines));
        for (const QString &sql : EngineInfo::linePartnerKept(e, head, lines)) exec(db, sql);
    }
}

// Version 12: the product lookup while typing. On the file a trigram table
// of the product texts answers "contains" for three characters or more (the
// server's trigram indexes already do); on both, the products in the
// picker's order (category, name, unit) let its first page be read without
// sorting every match; the upper-cased code and input code let one or two
// typed characters find the products they start, in any case of A to Z.
void productLookupIndexes(QSqlDatabase db, QStringList *)
{
    for (const QString &sql : EngineInfo::productTextTable(EngineInfo::of(db))) exec(db, sql);
    exec(db, QStringLiteral("CREATE INDEX IX_SShop_theTypetheNametheUnitID ON SShop(theType,theName,theUnit,ID)"));
    exec(db, QStringLiteral("CREATE INDEX IX_SShop_UpperNum ON SShop(upper(theNum))"));
    exec(db, QStringLiteral("CREATE INDEX IX_SShop_UpperPY ON SShop(upper(thePY))"));
}

// Version 13: one or two characters typed in a line's code cell find the
// products whose input code or code starts with them. Indexed by those first
// characters and then in the picker's order, they come merged from two such
// indexes in that order, and a page of them is read without sorting the
// thousands that one letter may start.
void productStartIndexes(QSqlDatabase db, QStringList *)
{
    for (const char *column : {"thePY", "theNum"})
        for (int length : {1, 2})
            exec(db, QStringLiteral("CREATE INDEX IX_SShop_%1Start%2 ON SShop(upper(substr(%1,1,%2)),theType,theName,theUnit,ID)")
                         .arg(QLatin1String(column))
                         .arg(length));
}

// A step that runs the statements made for the engine by `statements`, one
// part each (a table of running totals, its triggers, and one grouped insert
// per source over all the documents already there).
Step statementsStep(int version, QStringList (*statements)(Engine))
{
    return {version,
            [statements](QSqlDatabase db, QStringList *) {
                for (const QString &sql : statements(EngineInfo::of(db))) {
                    exec(db, sql);
                    partDone();
                }
            },
            [statements](QSqlDatabase db) { return int(statements(EngineInfo::of(db)).size()); }};
}

// Version 15: the product list reads a page at a time in its order
// (category, name, unit, each with empty values first, then the product).
// The file's index of the picker's order (version 12) holds that order; a
// server's index holds empty values last, so the server gets one of its own.
void productListOrder(QSqlDatabase db, QStringList *)
{
    const QString first = EngineInfo::emptyFirst(EngineInfo::of(db));
    if (first.isEmpty()) return;
    exec(db, QStringLiteral("CREATE INDEX IF NOT EXISTS IX_SShop_ListOrder ON SShop(theType%1,theName%1,theUnit%1,ID)").arg(first));
}

// Version 18: the stock count, barcodes and labels. A count (UPD) holds one
// line per product of its sheet (UPD_List); its posted losses and overages
// join the running totals by day for the period reports. A product may carry
// a barcode, unique among the live products that have one, found by the
// lookup through its own index. The shop's label layout is kept in SLabel.
// The count's menu items are granted to the administrator.
void stockCountAndBarcodes(QSqlDatabase db, QStringList *)
{
    createProgramTable(db, QStringLiteral("UPD"));
    createProgramTable(db, QStringLiteral("UPD_List"));
    createProgramTable(db, QStringLiteral("SLabel"));
    exec(db, QStringLiteral("CREATE UNIQUE INDEX IX_UPD_theNum ON UPD(theNum)"));
    exec(db, QStringLiteral("CREATE INDEX IX_UPD_theDate ON UPD(theDate)"));
    exec(db, QStringLiteral("CREATE INDEX IX_UPD_myDate ON UPD(myDate)"));
    exec(db, QStringLiteral("CREATE UNIQUE INDEX IX_UPD_List_theNumSID ON UPD_List(theNum,SID)"));
    exec(db, QStringLiteral("CREATE INDEX IX_UPD_List_SID ON UPD_List(SID)"));
    addProgramColumns(db, 18);
    exec(db, QStringLiteral("CREATE INDEX IX_SShop_theBarCode ON SShop(theBarCode)"));
    exec(db, QStringLiteral("CREATE UNIQUE INDEX IX_SShop_LiveBarCode ON SShop(theBarCode) WHERE theDel='否' AND theBarCode<>''"));
    for (const QString &sql : countDaySumStatements(EngineInfo::of(db))) exec(db, sql);
    for (const char *code : StockCountMenuCodes) grantNewMenuItem(db, QString::fromLatin1(code));
}

const QList<Step> &steps()
{
    static const QList<Step> s{
        {2, uniqueNumbers},
        {3, linesCoveredByNumber},
        {4, stockTotals},
        {5, productSearch},
        {6, hashedPasswords},
        {7, operationLog},
        {8, opLogByUser},
        {9, seatFunctions},
        {10, pagesInOrder},
        {11, partnerOnLines},
        {12, productLookupIndexes},
        {13, productStartIndexes},
        // Version 14: the day, month and year reports read running totals by
        // business day, warehouse, handler, user and account (daysums.h)
        // instead of every document header; the engine keeps them whoever
        // writes the headers.
        statementsStep(14, daySumStatements),
        {15, productListOrder},
        // Version 16: the purchase and sales statistics read running totals
        // of the trade lines by business date, partner, warehouse, handler
        // and entry clerk (linesums.h) for those items and filters.
        statementsStep(16, lineSumStatements),
        // Version 17: and running totals by product and line price over all
        // time for those items when no filter of date, document or partner applies.
        statementsStep(17, productSumStatements),
        {18, stockCountAndBarcodes},
    };
    return s;
}

} // namespace

int currentSchemaVersion() { return steps().isEmpty() ? 1 : steps().last().version; }

int schemaVersion(QSqlDatabase db)
{
    if (!tableExists(db, QStringLiteral("SVersion"))) return 1;
    QSqlQuery q = exec(db, QStringLiteral("select max(theVersion) from SVersion"));
    return q.next() ? q.value(0).toInt() : 1;
}

QStringList upgradeSchema(QSqlDatabase db, int upTo)
{
    QStringList notes;
    if (upTo <= 0) upTo = currentSchemaVersion();
    if (schemaVersion(db) >= upTo) return notes;
    Transaction tx(db);
    // Read again under the write lock: another seat may have upgraded meanwhile.
    const int from = schemaVersion(db);
    QList<const Step *> missing;
    g_told = {};
    for (const Step &step : steps()) {
        if (step.version <= from || step.version > upTo) continue;
        missing << &step;
        g_told.total += step.parts ? step.parts(db) : 1;
    }
    if (!missing.isEmpty() && g_progress) g_progress(0, g_told.total);
    for (const Step *step : missing) {
        step->run(db, &notes);
        if (!step->parts) partDone();
        exec(db, QStringLiteral("update SVersion set theVersion=?"), {step->version});
    }
    tx.commit();
    return notes;
}

void setUpgradeProgress(UpgradeProgress progress) { g_progress = std::move(progress); }

void createSchema(QSqlDatabase db, int version)
{
    Transaction tx(db);
    createFirstSchema(db);
    upgradeSchema(db, version);
    tx.commit();
}
