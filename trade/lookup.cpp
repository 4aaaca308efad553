#include "lookup.h"

#include "data/dm.h"
#include "data/words.h"
#include "master/barcodes.h"

namespace {

QVector<CallerRule> build()
{
    const QString customer = QString::fromUtf8(Words::UTypeCustomer);
    const QString supplier = QString::fromUtf8(Words::UTypeSupplier);
    auto rule = [](const char *code) { CallerRule s; s.code = QString::fromLatin1(code); return s; };
    QVector<CallerRule> t;

    CallerRule jh = rule("jh");
    jh.products = jh.partners = true;
    jh.price = PriceSource::SuggestPurchase;
    jh.totals = jh.partnerContact = jh.contactFilters = true;
    jh.excludedPartnerType = customer;
    t << jh;

    CallerRule cgth = rule("cgth");
    cgth.products = cgth.partners = true;
    cgth.price = PriceSource::ListPurchase;
    cgth.totals = cgth.contactFilters = true;
    cgth.excludedPartnerType = customer;
    t << cgth;

    CallerRule xs = rule("xs");
    xs.products = xs.partners = true;
    xs.price = PriceSource::SuggestSales;
    xs.salesLine = true;
    xs.totals = xs.partnerContact = xs.contactFilters = true;
    xs.excludedPartnerType = supplier;
    t << xs;

    CallerRule xsth = rule("xsth");
    xsth.products = xsth.partners = true;
    xsth.price = PriceSource::ListSales;
    xsth.totals = xsth.contactFilters = true;
    xsth.excludedPartnerType = supplier;
    t << xsth;

    // Stock documents: purchase price, quantity 1. Transfers, losses and
    // overages keep totals; the two assembly grids have none.
    // The stock count ("pd") takes a product onto its sheet, without totals.
    for (const char *c : {"db", "bs", "by", "cz", "czrk", "pd"}) {
        CallerRule s = rule(c);
        s.products = true;
        s.price = PriceSource::ListPurchase;
        s.totals = qstrcmp(c, "cz") != 0 && qstrcmp(c, "czrk") != 0 && qstrcmp(c, "pd") != 0;
        t << s;
    }

    CallerRule fk = rule("fk");
    fk.partners = true;
    fk.partnerToAmount = true;
    fk.excludedPartnerType = customer;
    t << fk;

    CallerRule sk = rule("sk");
    sk.partners = true;
    sk.partnerToAmount = true;
    sk.excludedPartnerType = supplier;
    t << sk;
    return t;
}

const QVector<CallerRule> &table()
{
    static const QVector<CallerRule> t = build();
    return t;
}

QString pattern(const QString &text) { return QStringLiteral("%") + text + QStringLiteral("%"); }

// The texts that start with `prefix` end before this one (its last character
// one on), or it is empty.
QString prefixEnd(const QString &prefix)
{
    QList<uint> u = prefix.toUcs4();
    if (u.isEmpty() || u.last() >= 0x10FFFF) return QString();
    ++u.last();
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(u.constData()), u.size());
}

// For a search text of one or two characters (no wildcard): the text upper
// cased (A to Z only, as the indexes hold codes and input codes) and its
// length; an empty text otherwise.
QString startingText(const QString &text, int *length)
{
    *length = int(text.toUcs4().size());
    if (*length < 1 || *length > 2 || text.contains(QLatin1Char('%')) || text.contains(QLatin1Char('_'))) return QString();
    QString upper = text;
    for (QChar &c : upper)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = c.toUpper();
    return upper;
}

// The first `length` characters of a column, upper cased: each of them is an
// index's first field (then the picker's order), so the products that one or
// two typed characters start come from it in the picker's order.
QString startOf(const char *column, int length)
{
    return QStringLiteral("upper(substr(%1,1,%2))").arg(QLatin1String(column)).arg(length);
}

bool salesPrice(const CallerRule &s)
{
    return s.price == PriceSource::SuggestSales || s.price == PriceSource::ListSales;
}

QString productColumns(const CallerRule &s)
{
    return QStringLiteral("theNum,theType,theName,theStand,theUnit,%1,Remark,ID,theZK")
        .arg(salesPrice(s) ? QStringLiteral("theXS") : QStringLiteral("theJH"));
}

ProductHit toProduct(const QVariantList &v)
{
    ProductHit p;
    p.num = v[0].toString();
    p.type = v[1].toString();
    p.name = v[2].toString();
    p.stand = v[3].toString();
    p.unit = v[4].toString();
    p.price = Money::fromVariant(v[5]);
    p.remark = v[6].toString();
    p.id = v[7].toInt();
    p.zk = v[8].isNull() ? 100 : v[8].toInt();
    return p;
}

PartnerHit toPartner(const QVariantList &v)
{
    return PartnerHit{v[0].toString(), v[1].toString(), v[2].toString(), v[3].toString(), v[4].toString(), v[5].toInt()};
}

const CallerRule &ruleOf(const QString &code)
{
    static const CallerRule none;
    const CallerRule *s = callerRule(code);
    return s ? *s : none;
}

} // namespace

QString CallerRule::priceCaption() const
{
    return salesPrice(*this) ? QStringLiteral("销售单价") : QStringLiteral("采购单价");
}

const CallerRule *callerRule(const QString &code)
{
    for (const CallerRule &s : table())
        if (s.code == code) return &s;
    return nullptr;
}

QStringList callerCodes()
{
    QStringList out;
    for (const CallerRule &s : table()) out << s.code;
    return out;
}

// ---- products ----

bool rowHasProduct(const PickerCaller &caller, int row)
{
    return !caller.cell(row, ruleOf(caller.callerCode()).idColumn()).isEmpty();
}

QList<int> productsOnGrid(const PickerCaller &caller)
{
    const int idCol = ruleOf(caller.callerCode()).idColumn();
    QList<int> ids;
    for (int row = 1; row <= caller.lastRow(); ++row) {
        bool ok = false;
        const int id = caller.cell(row, idCol).toInt(&ok);
        if (ok) ids << id;
    }
    return ids;
}

namespace {
// The first products in the picker's order a search by "contains" looks at
// before it reads every product.
const int FirstLooked = 1000;

// findProductsSql over `source` (SShop, or the first of them in order);
// *readsAll tells a search that reads every product's texts.
QString productsSql(frmDM &dm, const QString &code, const QString &text, const QList<int> &excluded, int offset,
                    int limit, QVariantList *bound, const QString &source, bool *readsAll)
{
    const CallerRule &s = ruleOf(code);
    // Live products, in the picker's order: its first page is read from the
    // index of that order, not by sorting every match.
    QString sql = QStringLiteral("select %1 from %2 where theState='启用' and theDel='否'").arg(productColumns(s), source);
    QVariantList binds;
    if (!excluded.isEmpty()) {
        QStringList marks;
        for (int id : excluded) {
            marks << QStringLiteral("?");
            binds << id;
        }
        sql += QStringLiteral(" and ID not in (%1)").arg(marks.join(QLatin1Char(',')));
    }
    bool sortAll = false;
    int length = 0;
    const QString starting = startingText(text, &length);
    // One or two characters: the products whose input code or code starts
    // with them, when there are any; only when there are none, every
    // product whose texts contain them. Those starting with them are merged
    // from the two indexes in the picker's order: a page reads its own
    // products and the ones before it, however many thousands match. Each
    // side is limited to that many by itself, so that no engine is tempted
    // to read all of a letter's products and sort them.
    if (!starting.isEmpty()
        && dm.value(QStringLiteral("select count(*) from (%1 and (%2=? or %3=?) limit 1) F")
                        .arg(sql, startOf("thePY", length), startOf("theNum", length)),
                    binds + QVariantList{starting, starting})
                   .toInt()
               > 0) {
        const QString order = QStringLiteral(" order by theType,theName,theUnit,ID");
        const QString each = limit >= 0 ? order + QStringLiteral(" limit ?") : QString();
        QString merged = QStringLiteral("select * from (%1 and %2=?%4) A union all select * from (%1 and %3=? and coalesce(%2,'')<>?%4) B")
                             .arg(sql, startOf("thePY", length), startOf("theNum", length), each)
                         + order;
        QVariantList mergedBinds = binds + QVariantList{starting};
        if (limit >= 0) mergedBinds << offset + limit;
        mergedBinds += binds + QVariantList{starting, starting};
        if (limit >= 0) {
            mergedBinds << offset + limit;
            merged += QStringLiteral(" limit ? offset ?");
            mergedBinds << limit << offset;
        }
        *bound = mergedBinds;
        if (readsAll) *readsAll = false;
        return merged;
    }
    if (!text.isEmpty()) {
        QVariant match;
        QString term;
        QVariantList textBinds;
        if (!(term = dm.productTextMatch(text, &match)).isEmpty()) {
            textBinds = {match};
        } else {
            // Every product's texts are read once and the matches put in
            // order: walking the picker's order instead would read most
            // products again, one by one, when the text is that of a category.
            term = QStringLiteral("(%1 or %2 or %3)").arg(dm.likeTerm(QStringLiteral("theName")), dm.likeTerm(QStringLiteral("thePY")),
                                                          dm.likeTerm(QStringLiteral("theNum")));
            textBinds = {pattern(text), pattern(text), pattern(text)};
            sortAll = true;
        }
        sql += QStringLiteral(" and ") + term;
        binds += textBinds;
    }
    // An expression of the category keeps a search that reads every product
    // off the index of the picker's order.
    sql += sortAll ? QStringLiteral(" order by theType||'',theName,theUnit,ID") : QStringLiteral(" order by theType,theName,theUnit,ID");
    if (limit >= 0) {
        sql += QStringLiteral(" limit ? offset ?");
        binds << limit << offset;
    }
    *bound = binds;
    if (readsAll) *readsAll = sortAll;
    return sql;
}
} // namespace

QString findProductsSql(frmDM &dm, const QString &code, const QString &text, const QList<int> &excluded, int offset,
                        int limit, QVariantList *binds)
{
    return productsSql(dm, code, text, excluded, offset, limit, binds, QStringLiteral("SShop"), nullptr);
}

QVector<ProductHit> findProducts(frmDM &dm, const QString &code, const QString &text, const QList<int> &excluded,
                                 int offset, int limit)
{
    QVariantList binds;
    bool readsAll = false;
    const QString sql = productsSql(dm, code, text, excluded, offset, limit, &binds, QStringLiteral("SShop"), &readsAll);
    QVector<ProductHit> out;
    if (readsAll && limit >= 0 && offset + limit <= FirstLooked) {
        // A page of "contains" is often met among the first products in
        // order (a digit found everywhere): those first are looked at, and
        // when they hold the whole page it is the page. Otherwise (the text
        // of a few categories) every product is read.
        QVariantList firstBinds;
        const QString first = productsSql(dm, code, text, excluded, offset, limit, &firstBinds,
                                          QStringLiteral("(select * from SShop order by theType,theName,theUnit,ID limit %1) S")
                                              .arg(FirstLooked), nullptr);
        for (const QVariantList &v : dm.rows(QString(first).replace(QStringLiteral("order by theType||''"), QStringLiteral("order by theType")), firstBinds))
            out << toProduct(v);
        if (out.size() == limit) return out;
        out.clear();
    }
    for (const QVariantList &v : dm.rows(sql, binds)) out << toProduct(v);
    return out;
}

QString scannedProductSql(const QString &code)
{
    // The barcode's own index finds the one live product holding it.
    return QStringLiteral("select %1 from SShop where theBarCode=? and theDel='否' and theState='启用'")
        .arg(productColumns(ruleOf(code)));
}

ProductHit scannedProduct(frmDM &dm, const QString &code, const QString &text, const QList<int> &excluded)
{
    if (!Barcode::valid(text)) return {};
    const auto r = dm.rows(scannedProductSql(code), {text});
    if (r.size() != 1) return {};
    const ProductHit p = toProduct(r[0]);
    if (excluded.contains(p.id)) return {};
    // A code and a barcode that coincide: the code is searched for as before.
    if (dm.rowCount(QStringLiteral("select ID from SShop where theNum=? and theDel='否' and ID<>?"), {text, p.id}) > 0)
        return {};
    return p;
}

ProductHit productHit(frmDM &dm, const QString &code, int id)
{
    const auto r = dm.rows(QStringLiteral("select %1 from SShop where ID=?").arg(productColumns(ruleOf(code))), {id});
    return r.size() == 1 ? toProduct(r[0]) : ProductHit{};
}

void putProduct(frmDM &dm, PickerCaller &caller, const ProductHit &p)
{
    const CallerRule &s = ruleOf(caller.callerCode());
    const int row = caller.currentRow();
    Money price = p.price;
    if (s.price == PriceSource::SuggestPurchase) price = dm.myRetJHPrice(p.id, caller.partnerId());
    else if (s.price == PriceSource::SuggestSales) price = dm.myRetXSPrice(p.id, caller.partnerId());

    caller.setCell(row, 1, p.num);
    caller.setCell(row, 2, p.name);
    caller.setCell(row, 3, p.stand);
    caller.setCell(row, 4, p.unit);
    caller.setCell(row, 5, price.toString());
    Money amount = price;
    if (s.salesLine) {
        caller.setCell(row, 6, QString::number(p.zk));
        amount = Money::product(price, Money::fromUnits(Money::Scale), p.zk, 100);
    }
    caller.setCell(row, s.quantityColumn(), QStringLiteral("1"));
    caller.setCell(row, s.amountColumn(), amount.toString());
    caller.setCell(row, s.idColumn(), QString::number(p.id));
    if (s.totals) caller.recomputeTotals();
}

int putAllProducts(frmDM &dm, PickerCaller &caller, const QVector<ProductHit> &list)
{
    int written = 0;
    for (const ProductHit &p : list) {
        // The grid has a fixed number of rows; what does not fit is left out
        // rather than written past the last row.
        if (caller.currentRow() > caller.lastRow()) break;
        putProduct(dm, caller, p);
        ++written;
        caller.setCurrentRow(caller.currentRow() + 1);
    }
    return written;
}

// ---- partners ----

QVector<PartnerHit> findPartners(frmDM &dm, const QString &code, const PartnerBoxes &boxes)
{
    const CallerRule &s = ruleOf(code);
    QString sql = QStringLiteral("select theName,thePro,thePho,theAdd,Remark,ID from SUnits "
                                 "where theState='启用' and theDel='否' and coalesce(theType,'')<>? and (%1 or %2)")
                      .arg(dm.likeTerm(QStringLiteral("theName")), dm.likeTerm(QStringLiteral("thePY")));
    QVariantList binds{s.excludedPartnerType, pattern(boxes.name), pattern(boxes.name)};
    if (s.contactFilters) {
        // Partners without a contact, phone or address are found too.
        sql += QStringLiteral(" and %1 and %2 and %3")
                   .arg(dm.likeTerm(QStringLiteral("coalesce(thePro,'')")), dm.likeTerm(QStringLiteral("coalesce(thePho,'')")),
                        dm.likeTerm(QStringLiteral("coalesce(theAdd,'')")));
        binds << pattern(boxes.contact) << pattern(boxes.phone) << pattern(boxes.address);
    }
    sql += QStringLiteral(" order by theType,theName");
    QVector<PartnerHit> out;
    for (const QVariantList &v : dm.rows(sql, binds)) out << toPartner(v);
    return out;
}

PartnerHit partnerHit(frmDM &dm, int id)
{
    const auto r = dm.rows(QStringLiteral("select theName,thePro,thePho,theAdd,Remark,ID from SUnits where ID=?"), {id});
    return r.size() == 1 ? toPartner(r[0]) : PartnerHit{};
}

void putPartner(PickerCaller &caller, const PartnerHit &p)
{
    const CallerRule &s = ruleOf(caller.callerCode());
    caller.setPartner(p.name, p.id);
    if (s.partnerContact) caller.setPartnerContact(p.contact, p.phone, p.address);
    if (s.partnerToAmount) caller.focusAmount();
    else caller.focusGrid();
}
