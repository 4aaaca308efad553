// The first database schema and the rows a new database starts with. This is
// the schema as files were made before versions were kept; every later change
// is an upgrade step (upgrade.cpp), which new files run as well.
#include "connection.h"
#include "dberror.h"
#include "engine.h"
#include "menutable.h"
#include "transaction.h"
#include "words.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {

// Column types, by engine (data/engine.h): the same columns with the same
// names and defaults on the file and on a server.
struct Types {
    // The engine whose column types each helper below asks EngineInfo for, so one column list
    // gives matching tables on the file and on a server.
    Engine e;
    // The whole key column definition, name included, comes from EngineInfo, so its form may
    // differ by engine while its name stays the same.
    QString id() const { return EngineInfo::idColumn(e); }
    // Gives "name TYPE", with the width passed to the engine's text type and no default;
    // txt("theNum", 15) yields "theNum " followed by textType(e, 15).
    QString txt(const char *name, int width) const
    {
        return QStringLiteral("%1 %2").arg(QLatin1String(name), EngineInfo::textType(e, width));
    }
    // Amount columns default to 0, so an insert that leaves them out stores zero rather than NULL.
    QString money(const char *name) const
    {
        return QStringLiteral("%1 %2 DEFAULT 0").arg(QLatin1String(name), EngineInfo::moneyType(e));
    }
    // INT is written literally for both engines; def is 0 unless given, as SLabel gives 8 rows and
    // 3 columns.
    QString integer(const char *name, int def = 0) const
    {
        return QStringLiteral("%1 INT DEFAULT %2").arg(QLatin1String(name)).arg(def);
    }
    // A flag column, defaulting to 0 in the engine's bit type.
    QString bit(const char *name) const
    {
        return QStringLiteral("%1 %2 DEFAULT 0").arg(QLatin1String(name), EngineInfo::bitType(e));
    }
    // The deleted mark, two characters wide; latestLinePriceSql in prices.cpp treats a document as
    // live when its theDel equals this same default word.
    QString delFlag() const { return txt("theDel", 2) + QStringLiteral(" DEFAULT '否'"); }
    // The state column shared by the dictionaries, products, units and users, starting in the
    // enabled word.
    QString stateWord() const { return txt("theState", 4) + QStringLiteral(" DEFAULT '启用'"); }
};

// A table's name and its column definitions in creation order, later joined with ", " into a
// CREATE TABLE statement.
struct Table { QString name; QStringList columns; };

// payable picks theYF over theYS as the last amount. UJH and UXS_O pass true, while UCG_O and UXS
// pass false. preSave adds theYC, which only UJH and UXS get.
QStringList tradeHeader(const Types &t, bool payable, bool preSave)
{
    QStringList c{t.id(), t.txt("theNum", 15), t.txt("theDate", 10), t.txt("myDate", 10), t.integer("UID"),
                  t.txt("MName", 50), t.txt("WName", 20), t.txt("AName", 20), t.txt("UName", 20), t.txt("IName", 20),
                  t.txt("Remark", 100), t.money("theHJ"), t.money("theSJ"), t.money(payable ? "theYF" : "theYS"),
                  t.money("theCount"), t.txt("theDX", 80)};
    // theYC goes between theDX and theDel, so theDel always stays the last column of a trade
    // header.
    if (preSave) c << t.txt("theYC", 2) + QStringLiteral(" DEFAULT '否'");
    c << t.delFlag();
    return c;
}

// The common line shape; only UXS_List passes sales and gets theZK and theJJ after Remark.
QStringList lines(const Types &t, bool sales = false)
{
    QStringList c{t.id(), t.txt("theNum", 15), t.integer("theBH"), t.integer("SID"), t.money("thePrice"),
                  t.money("theCount"), t.money("theSum"), t.txt("Remark", 100)};
    if (sales) c << t.integer("theZK") << t.money("theJJ");
    return c;
}

// pay picks FKDate/theFKR over SKDate/theSKR. UJH_FK and UXS_O_FK pay, while UXS_SK and UCG_O_SK
// receive.
QStringList settlement(const Types &t, bool pay)
{
    return {t.id(), t.txt("theNum", 15), t.txt(pay ? "FKDate" : "SKDate", 10), t.money("theMoney"), t.txt("AName", 20),
            t.txt(pay ? "theFKR" : "theSKR", 20)};
}

// Unlike tradeHeader, theDel comes before the voucher's single amount (theFK or theSK) here.
QStringList voucher(const Types &t, bool pay)
{
    return {t.id(), t.txt("theNum", 15), t.txt("theDate", 10), t.txt("myDate", 10), t.integer("UID"), t.txt("MName", 50),
            t.txt("AName", 20), t.txt("UName", 20), t.txt("IName", 20), t.txt("Remark", 100), t.txt("theDX", 80),
            t.delFlag(), t.money(pay ? "theFK" : "theSK")};
}

// issuing adds DName right after WName (UDB, UCZ); totals adds theSum, theCount and theDX (UDB,
// UBS, UBY); UCZ alone has no totals.
QStringList stockHeader(const Types &t, bool issuing, bool totals)
{
    QStringList c{t.id(), t.txt("theNum", 15), t.txt("theDate", 10), t.txt("myDate", 10), t.txt("WName", 20)};
    if (issuing) c << t.txt("DName", 20);
    c << t.txt("UName", 20) << t.txt("IName", 20) << t.txt("Remark", 100);
    if (totals) c << t.money("theSum") << t.money("theCount") << t.txt("theDX", 80);
    c << t.delFlag();
    return c;
}

// Name, remark and state; discount adds theZK after the state, and only SType asks for it.
QStringList dictionary(const Types &t, bool discount)
{
    QStringList c{t.id(), t.txt("theName", 20), t.txt("Remark", 50), t.stateWord()};
    if (discount) c << t.integer("theZK");
    return c;
}

// The first schema for one engine, in the order createFirstSchema creates it and programTables
// lists it.
QList<Table> tables(Engine e)
{
    const Types t{e};
    // UBB is built column by column, because its columns are numbered per prefix.
    QStringList ubb{t.id(), t.txt("theDate", 10)};
    // Each prefix gets its amount columns, then one INT column numbered after them. For example,
    // CG gives CG1 to CG4 as amounts and CG5 INT; FK gives FK1 and FK2 INT; BS gives BS1, BS2 and
    // BS3 INT.
    for (const char *g : {"CG", "CT", "FK", "XS", "XT", "SK", "BS", "BY"}) {
        const QString p = QLatin1String(g);
        const int moneyCount = (p == QLatin1String("FK") || p == QLatin1String("SK")) ? 1
                             : (p == QLatin1String("BS") || p == QLatin1String("BY")) ? 2 : 4;
        for (int i = 1; i <= moneyCount; ++i) ubb << QStringLiteral("%1%2 %3 DEFAULT 0").arg(p).arg(i).arg(EngineInfo::moneyType(e));
        ubb << QStringLiteral("%1%2 INT DEFAULT 0").arg(p).arg(moneyCount + 1);
    }
    // Table names here are what hasProgramTables checks for and what a server restore copies,
    // table by table, through programTables.
    return {
        {QStringLiteral("SShop"), {t.id(), t.txt("theNum", 16), t.txt("theName", 50), t.txt("thePY", 50), t.txt("theType", 20),
                                   t.txt("theStand", 20), t.txt("theUnit", 10), t.money("theJH"), t.money("theXS"), t.money("theCB"),
                                   t.integer("theZK"), t.money("theKCMin"), t.money("theKCMax"), t.txt("theCD", 20), t.txt("thePH", 20),
                                   t.txt("Remark", 100), t.txt("theDate", 10), t.stateWord(), t.delFlag()}},
        {QStringLiteral("SUnits"), {t.id(), t.txt("theName", 50), t.txt("thePY", 50), t.txt("thePro", 20), t.txt("thePho", 30),
                                    t.txt("theAdd", 60), t.txt("Remark", 100), t.txt("theType", 10), t.money("theYS"), t.money("theYF"),
                                    t.stateWord(), t.delFlag()}},
        {QStringLiteral("SType"), dictionary(t, true)},
        {QStringLiteral("SWare"), dictionary(t, false)},
        {QStringLiteral("SAccount"), dictionary(t, false)},
        {QStringLiteral("SStaff"), dictionary(t, false)},
        {QStringLiteral("SUType"), {t.id(), t.txt("theName", 10)}},
        {QStringLiteral("SDept"), {t.id(), t.txt("theName", 30), t.txt("thePhone", 100), t.txt("theAdd", 100), t.txt("theGG", 100),
                                   t.txt("theZH", 100), t.txt("theSW", 100), t.txt("theT1", 100), t.txt("theT2", 100), t.txt("theGS", 100),
                                   t.bit("theTX"), t.money("theKC"), t.bit("theJH"), t.bit("theXS"), t.bit("theJH1"), t.bit("theXS1"),
                                   t.txt("theCB", 12), t.bit("theFKC"), t.money("theKCMin"), t.money("theKCMax")}},
        {QStringLiteral("SUser"), {t.id(), t.txt("theName", 20), t.txt("thePass", 12), t.txt("Remark", 50), t.stateWord(),
                                   t.txt("theCK", 20), t.txt("theZH", 20), t.txt("theJSR", 20), t.txt("theSFKR", 20)}},
        {QStringLiteral("SMenu"), {t.txt("MNum", 3), t.txt("MName", 40)}},
        {QStringLiteral("SLevel"), {t.integer("UID"), t.txt("MNum", 3)}},
        {QStringLiteral("SDJ"), {t.id(), t.txt("theName", 20)}},
        {QStringLiteral("UJH"), tradeHeader(t, true, true)},
        {QStringLiteral("UJH_List"), lines(t)},
        {QStringLiteral("UCG_O"), tradeHeader(t, false, false)},
        {QStringLiteral("UCG_O_List"), lines(t)},
        {QStringLiteral("UXS"), tradeHeader(t, false, true)},
        {QStringLiteral("UXS_List"), lines(t, true)},
        {QStringLiteral("UXS_O"), tradeHeader(t, true, false)},
        {QStringLiteral("UXS_O_List"), lines(t)},
        {QStringLiteral("UJH_FK"), settlement(t, true)},
        {QStringLiteral("UXS_O_FK"), settlement(t, true)},
        {QStringLiteral("UXS_SK"), settlement(t, false)},
        {QStringLiteral("UCG_O_SK"), settlement(t, false)},
        {QStringLiteral("UFK"), voucher(t, true)},
        {QStringLiteral("USK"), voucher(t, false)},
        {QStringLiteral("UDB"), stockHeader(t, true, true)},
        {QStringLiteral("UDB_List"), lines(t)},
        {QStringLiteral("UBS"), stockHeader(t, false, true)},
        {QStringLiteral("UBS_List"), lines(t)},
        {QStringLiteral("UBY"), stockHeader(t, false, true)},
        {QStringLiteral("UBY_List"), lines(t)},
        {QStringLiteral("UCZ"), stockHeader(t, true, false)},
        {QStringLiteral("UCZ_O_List"), lines(t)},
        {QStringLiteral("UCZ_I_List"), lines(t)},
        {QStringLiteral("UKC"), {t.id(), t.txt("WName", 20), t.integer("SID"), t.money("theCount")}},
        {QStringLiteral("SList"), {t.id(), t.txt("theDate", 10), t.txt("theType", 12), t.txt("theNum", 15), t.txt("WName", 20),
                                   t.integer("SID"), t.money("ICount"), t.money("OCount"), t.money("SPrice"), t.money("WCount"),
                                   t.txt("UName", 20)}},
        {QStringLiteral("UList"), {t.id(), t.txt("theDate", 10), t.txt("theType", 12), t.txt("theNum", 15), t.money("theIn"),
                                   t.money("theOut"), t.txt("MName", 20), t.txt("UName", 20), t.txt("IName", 20)}},
        {QStringLiteral("UBB"), ubb},
    };
}

// The tables later upgrade steps make, each with the version whose step makes it.
QList<QPair<int, Table>> laterTables(Engine e)
{
    const Types t{e};
    // The version of each pair decides when tablesAt counts the table; createProgramTable looks it
    // up by name alone.
    return {
        // The operation log: who did what, when, at which seat. Rows are only ever added.
        {7, {QStringLiteral("SOpLog"), {t.id(), t.txt("theTime", 19), t.txt("UName", 20), t.txt("theHost", 64),
                                        t.txt("theKind", 20), t.txt("theNum", 15), t.money("theAmount"),
                                        t.money("theCount"), t.txt("Remark", 255)}}},
        // The stock count: one warehouse (and perhaps one category) counted;
        // theYC "是" while it is only saved, "否" once its differences are
        // posted. theDate is the business date of its last save or posting;
        // the loss and overage figures are those of the posting.
        {18, {QStringLiteral("UPD"), {t.id(), t.txt("theNum", 15), t.txt("theDate", 10), t.txt("myDate", 10),
                                      t.txt("WName", 20), t.txt("SType", 20), t.txt("theBlind", 2) + QStringLiteral(" DEFAULT '否'"),
                                      t.txt("UName", 20), t.txt("IName", 20), t.txt("Remark", 100),
                                      t.money("theBSSum"), t.money("theBSCount"), t.money("theBYSum"), t.money("theBYCount"),
                                      t.txt("theYC", 2) + QStringLiteral(" DEFAULT '是'"), t.delFlag()}}},
        // A line per product: the book quantity shown on the sheet, the
        // counted quantity (NULL while not counted), and from the posting the
        // stock then, the cost price and the amount of the difference.
        {18, {QStringLiteral("UPD_List"), {t.id(), t.txt("theNum", 15), t.integer("theBH"), t.integer("SID"),
                                           t.money("theBook"), QStringLiteral("theCount ") + EngineInfo::moneyType(e),
                                           t.money("theKC"), t.money("thePrice"), t.money("theSum"), t.txt("Remark", 100)}}},
        // The shop's label layout (one row): an A4 sheet of rows × columns
        // with its margins and gaps, or one label per page of a label
        // printer of that width and height; lengths in millimetres.
        {18, {QStringLiteral("SLabel"), {t.id(), t.integer("theRows", 8), t.integer("theColumns", 3),
                                         t.money("theTop"), t.money("theLeft"), t.money("theRight"), t.money("theBottom"),
                                         t.money("theGapX"), t.money("theGapY"), t.bit("theOnePerPage"),
                                         t.money("theWidth"), t.money("theHeight")}}},
    };
}

// Columns later upgrade steps add to tables of the first schema, each with the
// version whose step adds it.
struct LaterColumn {
    // tablesAt counts the column at this version and after; addProgramColumns adds it only when
    // asked for exactly this version.
    int version;
    // Compared case-sensitively with the names in tables(), so it has to be spelled exactly as
    // there or tablesAt adds it nowhere.
    QString table;
    // The full "name TYPE" text as Types builds it, appended unchanged both to CREATE and to ALTER
    // TABLE.
    QString definition;
};

QList<LaterColumn> laterColumns(Engine e)
{
    const Types t{e};
    return {
        // A product's barcode besides its code (EAN-13 or any other the scanner reads).
        {18, QStringLiteral("SShop"), t.txt("theBarCode", 32)},
    };
}

// The program's tables at `version` (0: this program's version).
QList<Table> tablesAt(Engine e, int version)
{
    // Version 0 or below means the program's own. For example, 17 gives only the first schema,
    // while 18 adds UPD, UPD_List, SLabel and SShop.theBarCode.
    if (version <= 0) version = currentSchemaVersion();
    QList<Table> out = tables(e);
    // Later tables go after the first ones, so the list keeps the order in which the steps make
    // them.
    for (const auto &later : laterTables(e))
        if (later.first <= version) out << later.second;
    // Columns are appended after a table's existing ones (SShop's barcode lands after theDel),
    // matching where ALTER TABLE ADD COLUMN puts them; they are added after the later tables, so a
    // later column may also target one of those.
    for (const LaterColumn &c : laterColumns(e)) {
        if (c.version > version) continue;
        for (Table &table : out)
            if (table.name == c.table) table.columns << c.definition;
    }
    return out;
}

// The columns that lists, lookups and postings search by.
QStringList indexes()
{
    QStringList out;
    // Index names are IX_table_columns with commas dropped, so "WName,SID" on UKC becomes
    // IX_UKC_WNameSID.
    auto idx = [&](const QString &table, const QString &cols, bool unique = false) {
        QString name = QStringLiteral("IX_%1_%2").arg(table, QString(cols).remove(QLatin1Char(',')));
        out << QStringLiteral("CREATE %1INDEX %2 ON %3(%4)")
                   .arg(unique ? QStringLiteral("UNIQUE ") : QString(), name, table, cols);
    };
    idx(QStringLiteral("SShop"), QStringLiteral("theNum"));
    idx(QStringLiteral("SShop"), QStringLiteral("thePY"));
    idx(QStringLiteral("SShop"), QStringLiteral("theName"));
    idx(QStringLiteral("SShop"), QStringLiteral("theDate"));
    idx(QStringLiteral("SUnits"), QStringLiteral("thePY"));
    idx(QStringLiteral("SUnits"), QStringLiteral("theName"));
    idx(QStringLiteral("SLevel"), QStringLiteral("UID"));
    // Each document header is searched by number, business date and entry date.
    for (const char *h : {"UJH", "UCG_O", "UXS", "UXS_O", "UFK", "USK", "UDB", "UBS", "UBY", "UCZ"}) {
        const QString t = QLatin1String(h);
        idx(t, QStringLiteral("theNum"));
        idx(t, QStringLiteral("theDate"));
        idx(t, QStringLiteral("myDate"));
    }
    // Only trade headers and vouchers carry a partner UID; stock headers have none.
    for (const char *h : {"UJH", "UCG_O", "UXS", "UXS_O", "UFK", "USK"})
        idx(QLatin1String(h), QStringLiteral("UID"));
    // Lines are found by their document number and by product.
    for (const char *l : {"UJH_List", "UCG_O_List", "UXS_List", "UXS_O_List", "UDB_List", "UBS_List", "UBY_List",
                          "UCZ_O_List", "UCZ_I_List"}) {
        idx(QLatin1String(l), QStringLiteral("theNum"));
        idx(QLatin1String(l), QStringLiteral("SID"));
    }
    // Settlement rows hang off their document number only.
    for (const char *s : {"UJH_FK", "UXS_O_FK", "UXS_SK", "UCG_O_SK"})
        idx(QLatin1String(s), QStringLiteral("theNum"));
    // One stock row per warehouse and product.
    idx(QStringLiteral("UKC"), QStringLiteral("WName,SID"), true);
    idx(QStringLiteral("UKC"), QStringLiteral("SID"));
    idx(QStringLiteral("SList"), QStringLiteral("SID"));
    idx(QStringLiteral("SList"), QStringLiteral("theDate"));
    idx(QStringLiteral("SList"), QStringLiteral("theNum"));
    idx(QStringLiteral("UList"), QStringLiteral("theDate"));
    idx(QStringLiteral("UList"), QStringLiteral("theNum"));
    idx(QStringLiteral("UBB"), QStringLiteral("theDate"));
    return out;
}

// Any failure throws DbError with the driver's text and the statement on the next line, so the
// caller's transaction never reaches its commit.
void exec(QSqlDatabase db, const QString &sql, const QVariantList &binds = {})
{
    QSqlQuery q(db);
    // Statements without values are sent as they are (a server prepares no CREATE).
    if (binds.isEmpty()) {
        if (!q.exec(sql)) throw DbError(q.lastError().text() + QLatin1Char('\n') + sql);
        return;
    }
    if (!q.prepare(sql)) throw DbError(q.lastError().text() + QLatin1Char('\n') + sql);
    // Values are bound by position, in the order of the ? marks.
    for (const QVariant &v : binds) q.addBindValue(v);
    if (!q.exec()) throw DbError(q.lastError().text() + QLatin1Char('\n') + sql);
}

} // namespace

// Names do not depend on the engine, so the file engine's list serves both; order follows
// tablesAt.
QStringList programTables(int version)
{
    QStringList out;
    for (const Table &t : tablesAt(Engine::File, version)) out << t.name;
    return out;
}

// Only tables from laterTables are known here; a first-schema or unknown name creates nothing and
// raises no error. No index is made with them.
void createProgramTable(QSqlDatabase db, const QString &table)
{
    for (const auto &later : laterTables(EngineInfo::of(db)))
        if (later.second.name == table)
            exec(db, QStringLiteral("CREATE TABLE %1 (%2)").arg(table, later.second.columns.join(QStringLiteral(", "))));
}

// Runs ALTER TABLE only for columns of exactly this version; a version without later columns
// issues nothing.
void addProgramColumns(QSqlDatabase db, int version)
{
    for (const LaterColumn &c : laterColumns(EngineInfo::of(db)))
        if (c.version == version) exec(db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(c.table, c.definition));
}

// The table is matched case-insensitively, so lower-case names taken from a server backup still
// find their definitions.
QList<SchemaColumn> programColumns(const QString &table, int version)
{
    QList<SchemaColumn> out;
    for (const Table &t : tablesAt(Engine::File, version)) {
        if (t.name.compare(table, Qt::CaseInsensitive) != 0) continue;
        for (const QString &definition : t.columns) {
            // "name TYPE …" as the file declares it.
            const QStringList w = definition.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // The type is the second word, with any "(width)" part dropped and upper-cased, so a
            // type written as NAME(15) compares as NAME.
            const QString type = w.value(1).section(QLatin1Char('('), 0, 0).toUpper();
            SchemaColumn c;
            c.name = w.value(0);
            // UPD_List.theCount is built without a default but with the same money type, so it is
            // still counted as money.
            c.money = type == EngineInfo::moneyType(Engine::File).toUpper();
            // A column is a number when it is money, INT, INTEGER or the file's bit type; every
            // other column, text included, is not.
            c.number = c.money || type == QLatin1String("INT") || type == QLatin1String("INTEGER")
                       || type == EngineInfo::bitType(Engine::File).toUpper();
            out << c;
        }
    }
    return out;
}

// A failure to list the tables counts as not having them. Only the first schema's tables are
// required, compared case-insensitively.
bool hasProgramTables(QSqlDatabase db)
{
    QStringList have;
    try {
        have = EngineInfo::tableNames(db);
    } catch (const DbError &) {
        return false;
    }
    for (const Table &t : tables(EngineInfo::of(db)))
        if (!have.contains(t.name, Qt::CaseInsensitive)) return false;
    return true;
}

// Everything runs in one transaction: tables, then their indexes, then the starting rows.
// tx.commit is reached only when every statement succeeded.
void createFirstSchema(QSqlDatabase db)
{
    Transaction tx(db);
    for (const Table &t : tables(EngineInfo::of(db)))
        exec(db, QStringLiteral("CREATE TABLE %1 (%2)").arg(t.name, t.columns.join(QStringLiteral(", "))));
    // Indexes come after the tables they name.
    for (const QString &s : indexes()) exec(db, s);

    // One SDJ row for each of these ten titles, inserted in this order.
    const char *titles[] = {"采购入库单", "采购退货单", "付款单", "销售出库单", "销售退货单",
                            "收款单", "商品报损单", "商品报溢单", "商品调拨单", "商品拆装单"};
    for (const char *t : titles)
        exec(db, QStringLiteral("insert into SDJ(theName) Values(?)"), {QString::fromUtf8(t)});

    // The single starting account. The first user below gets the same name as its theZH.
    exec(db, QStringLiteral("insert into SAccount(theName,Remark,theState) Values(?,?,?)"),
         {QStringLiteral("现金"), QString(), QString::fromUtf8(Words::StateOn)});

    // The three partner kinds, taken from Words.
    for (const char *t : {Words::UTypeBoth, Words::UTypeSupplier, Words::UTypeCustomer})
        exec(db, QStringLiteral("insert into SUType(theName) Values(?)"), {QString::fromUtf8(t)});

    // The one SDept row: the remaining text fields are empty, theJH1 and theXS1 are 1, the other
    // flags and theKCMin are 0, theKCMax is 1000, and the cost method is the word bound for theCB.
    exec(db, QStringLiteral("insert into SDept(theName,thePhone,theAdd,theGG,theZH,theSW,theT1,theT2,theGS,"
                            "theTX,theKC,theJH,theXS,theJH1,theXS1,theCB,theFKC,theKCMin,theKCMax) "
                            "Values(?,?,?,'','','','','','',0,0,0,0,1,1,?,0,0,1000)"),
         {QStringLiteral("Tavrel软件"), QStringLiteral("电话：0000-00000000"), QStringLiteral("地址：本店地址"),
          QString::fromUtf8(Words::CostPurchasePrice)});

    // The starting user, enabled, with an empty password and the starting account.
    exec(db, QStringLiteral("insert into SUser(theName,thePass,Remark,theState,theCK,theZH,theJSR,theSFKR) "
                            "Values(?,'','',?,'',?,'','')"),
         {QStringLiteral("系统管理员"), QString::fromUtf8(Words::StateOn), QStringLiteral("现金")});

    // Each coded menu item gets its SMenu row and a grant in SLevel to user ID 1, so that user
    // starts with every right listed there.
    for (const MenuEntry &e : codedMenuItems()) {
        exec(db, QStringLiteral("insert into SMenu(MNum,MName) Values(?,?)"), {e.code, e.rightsName()});
        exec(db, QStringLiteral("insert into SLevel(UID,MNum) Values(1,?)"), {e.code});
    }
    tx.commit();
}
