/*
 * Checks the Money type and the NumInput reader using Qt Test's data-driven pattern. Each `_data`
 * slot builds a table of named rows, and the slot with the same name minus the suffix runs once
 * per row, reading the columns with QFETCH. The Money cases cover several behaviours: text with at
 * most four decimals, rounding of a fifth decimal, exact sums, the printed form, and a band of
 * values above the storable range that are still valid but must throw DbError instead of binding.
 * The NumInput rows check each rule's limits and the exact refusal message it builds for one
 * label.
 */
#include "data/dberror.h"
#include "data/money.h"
#include "data/numinput.h"

#include <QtTest>

// QTest runs the private slots in declaration order, and each `name_data` slot supplies the rows
// for `name`.
class TstMoney : public QObject {
    Q_OBJECT
private slots:
    void parseAndShow_data();
    void parseAndShow();
    void sumsAreExact();
    void outOfRange_data();
    void outOfRange();
    void printForm_data();
    void printForm();
    void multiplyRounds();
    void outOfRangeIsInvalid_data();
    void outOfRangeIsInvalid();
    void invalidNeverReachesAStatement();
    void readTypedNumbers_data();
    void readTypedNumbers();
};

void TstMoney::parseAndShow_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("integer") << "12" << "12";
    // toString drops trailing zeros, so 12.50 shows as 12.5 and 0.0 shows as 0.
    QTest::newRow("decimal") << "12.50" << "12.5";
    QTest::newRow("four decimals") << "0.0001" << "0.0001";
    // A fifth decimal rounds half up, so 0.00005 becomes 0.0001.
    QTest::newRow("fifth decimal rounds") << "0.00005" << "0.0001";
    QTest::newRow("negative") << "-3.25" << "-3.25";
    QTest::newRow("zero point zero") << "0.0" << "0";
    // Empty text parses as zero and still sets ok, as the check after the comparison requires.
    QTest::newRow("empty") << "" << "0";
    // These two rows are the storable limits; the outOfRange rows show that valid values go
    // further.
    QTest::newRow("largest of the range") << "99999999999.9999" << "99999999999.9999";
    QTest::newRow("smallest of the range") << "-99999999999.9999" << "-99999999999.9999";
}

void TstMoney::parseAndShow()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    // ok starts false, so the final QVERIFY proves that fromString sets it on success.
    bool ok = false;
    QCOMPARE(Money::fromString(typed, &ok).toString(), shown);
    QVERIFY(ok);
}

// Numbers past the range of Money are refused, never wrapped into another value.
void TstMoney::outOfRange_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("shown");
    QTest::newRow("largest stored") << "99999999999.9999" << true << "99999999999.9999";
    QTest::newRow("negative largest stored") << "-99999999999.9999" << true << "-99999999999.9999";
    // 100000000000 is past the storable limit but is still a valid value, so it prints and ok is
    // true; outOfRangeIsInvalid shows that it cannot be stored.
    QTest::newRow("past the books, still a value") << "100000000000" << true << "100000000000";
    QTest::newRow("largest value") << "922337203685477.5807" << true << "922337203685477.5807";
    // One unit of the fourth decimal past the largest accepted value is refused, and toString then
    // gives the fixed out-of-range text instead of digits.
    QTest::newRow("one past") << "922337203685477.5808" << false << "超出范围";
    // The rounded value is what gets judged: .58075 rounds half up to .5808, which is one unit
    // past the limit.
    QTest::newRow("fifth decimal rounds past") << "922337203685477.58075" << false << "超出范围";
    QTest::newRow("sixteen digits") << "9999999999999999" << false << "超出范围";
    QTest::newRow("seventeen digits") << "99999999999999999" << false << "超出范围";
    QTest::newRow("negative twenty digits") << "-12345678901234567890" << false << "超出范围";
    // fromString accepts exponent notation, so 1e3 reads as 1000, while 1e20 is refused for size;
    // NumInput refuses exponents altogether.
    QTest::newRow("exponent") << "1e20" << false << "超出范围";
    QTest::newRow("exponent in range") << "1e3" << true << "1000";
}

void TstMoney::outOfRange()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(QString, shown);
    // ok starts as the opposite of the expected outcome, so the row fails unless fromString writes
    // ok on refusal as well as on success.
    bool ok = !accepted;
    QCOMPARE(Money::fromString(typed, &ok).toString(), shown);
    QCOMPARE(ok, accepted);
}

void TstMoney::sumsAreExact()
{
    // 0.3 − 0.1 − 0.2 leaves a tiny remainder in doubles; here it must come out as an exact zero.
    Money balance = Money::fromString("0.3");
    balance -= Money::fromString("0.1");
    balance -= Money::fromString("0.2");
    QCOMPARE(balance.toString(), QString("0"));
    QVERIFY(balance.isZero());
    // The same through doubles, as values come back from the database.
    Money viaDouble = Money::fromDouble(0.1 + 0.2);
    QCOMPARE(viaDouble, Money::fromString("0.3"));
    bool ok = true;
    // A trailing letter refuses the whole text; the leading 12 is not read.
    Money::fromString("12a", &ok);
    QVERIFY(!ok);
}

void TstMoney::printForm_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("printed");
    // toPrintString always shows two decimals and groups thousands with commas, whatever the
    // stored precision.
    QTest::newRow("thousands") << "1234.5" << "1,234.50";
    QTest::newRow("millions") << "1234567" << "1,234,567.00";
    // 0.005 rounds half up to 0.01 in the two-decimal printed form.
    QTest::newRow("round half up") << "0.005" << "0.01";
    QTest::newRow("negative") << "-1000" << "-1,000.00";
    QTest::newRow("zero") << "0" << "0.00";
}

void TstMoney::printForm()
{
    QFETCH(QString, value);
    QFETCH(QString, printed);
    QCOMPARE(Money::fromString(value).toPrintString(), printed);
}

void TstMoney::multiplyRounds()
{
    // 90 % of 10 × 3 = 27, as a discounted sales line.
    QCOMPARE((Money::fromString("10") * Money::fromString("90") * Money::fromString("3") / 100).toString(), QString("27"));
    // Division rounds to four decimals, half up: 1/3 = 0.33333… gives 0.3333, and 2/3 = 0.66666…
    // gives 0.6667.
    QCOMPARE((Money::fromString("1") / Money::fromString("3")).toString(), QString("0.3333"));
    QCOMPARE((Money::fromString("2") / Money::fromString("3")).toString(), QString("0.6667"));
    // Dividing by a default (zero) Money yields zero instead of failing.
    QCOMPARE((Money::fromString("5") / Money()).toString(), QString("0"));
}

void TstMoney::outOfRangeIsInvalid_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("fits"); // a value at all, though outside what the books store
    QTest::newRow("parse 10^11") << "parse 100000000000" << true;
    QTest::newRow("parse sixteen digits") << "parse 9999999999999999" << false;
    QTest::newRow("parse forty digits") << "parse 1234567890123456789012345678901234567890" << false;
    QTest::newRow("parse 1e20") << "parse 1e20" << false;
    QTest::newRow("double 1e11") << "double" << true;
    // 200 × 6901234567892 = 1380246913578400, past the largest valid value, so the product must
    // turn invalid.
    QTest::newRow("barcode times price") << "product" << false;
    QTest::newRow("barcode on a sales line") << "sales line" << false;
    // 99999999999 + 1 lands just past the storable limit, so the sum stays valid but cannot be
    // stored.
    QTest::newRow("sum past the books") << "sum" << true;
    QTest::newRow("difference past the books") << "difference" << true;
    QTest::newRow("whole multiple") << "multiple" << true;
    // 99999999999 × 10^9 is about 10^20, far past the largest valid value, so the result must be
    // invalid and not wrapped round.
    QTest::newRow("multiple past 64 bits") << "multiple64" << false;
    // Invalid is sticky: any invalid operand makes the whole chain invalid, even when it is added
    // and then taken away again.
    QTest::newRow("invalid stays invalid") << "sticky" << false;
}

void TstMoney::outOfRangeIsInvalid()
{
    QFETCH(QString, what);
    QFETCH(bool, fits);
    // big sits just under the storable limit, so a step of 1 either way crosses it while staying
    // valid.
    const Money big = Money::fromString("99999999999");
    // A 13-digit barcode scanned into the quantity cell of a line priced 200.
    const Money barcode = Money::fromString("6901234567892");
    Money r;
    bool ok = true;
    // mid(6) drops the "parse " prefix and leaves only the number text.
    if (what.startsWith("parse ")) r = Money::fromString(what.mid(6), &ok);
    else if (what == "double") r = Money::fromDouble(1e11);
    else if (what == "product") r = Money::fromString("200") * barcode;
    else if (what == "sales line") r = Money::product(Money::fromString("200"), barcode, 90, 100);
    else if (what == "sum") r = big + Money::fromString("1");
    else if (what == "difference") r = -big - Money::fromString("1");
    else if (what == "multiple") r = big * qint64(2);
    else if (what == "multiple64") r = big * qint64(1000000000);
    else if (what == "sticky") r = Money::invalid() + Money::fromString("1") - Money::invalid();
    QCOMPARE(r.isValid(), fits);
    // Only the parse rows write ok, so it must match fits for them; every other row keeps its
    // initial true.
    QCOMPARE(ok, fits || !what.startsWith("parse "));
    // Every row here lies beyond the storable range, valid or not, so none of them may be stored.
    QVERIFY(!r.isStorable());
    // Never bound to a statement, never a wrapped-round value of the other sign.
    QVERIFY_THROWS_EXCEPTION(DbError, r.toVariant());
    // Only invalid values print the out-of-range text; valid ones beyond storage still print their
    // digits.
    if (!fits) QCOMPARE(r.toString(), QString("超出范围"));
    // An overflowing product must not compare above zero, so it cannot appear as a wrapped
    // positive total.
    if (what == "product" || what == "sales line") QVERIFY(!(r > Money()));
}

void TstMoney::invalidNeverReachesAStatement()
{
    QVERIFY_THROWS_EXCEPTION(DbError, Money::invalid().toVariant());
    // Inside the range everything binds exactly.
    QCOMPARE(Money::storeMax().toVariant().toDouble(), 99999999999.9999);
    // product(a, b, n, d) gives a × b × n / d: 10 × 3 × 90 / 100 = 27.
    QCOMPARE(Money::product(Money::fromString("10"), Money::fromString("3"), 90, 100).toString(), QString("27"));
    // The sales line rounds once: 0.3333 × 3 × 50 % = 0.49995 → 0.5.
    QCOMPARE(Money::product(Money::fromString("0.3333"), Money::fromString("3"), 50, 100).toString(), QString("0.5"));
}

void TstMoney::readTypedNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("rule");
    QTest::addColumn<QString>("value");   // empty when refused
    QTest::addColumn<QString>("message"); // for the label "数量"
    // These single letters stand for the six rules used in the rows below.
    const int A = NumInput::Amount, P = NumInput::Price, Q = NumInput::Quantity, Z = NumInput::Percent,
              S = NumInput::SignedAmount, C = NumInput::Count;
    QTest::newRow("plain") << "12.5" << P << "12.5" << "";
    QTest::newRow("blanks around") << " 3 " << Q << "3" << "";
    // A leading or trailing point is accepted, so ".5" reads as 0.5 and "5." reads as 5.
    QTest::newRow("leading dot") << ".5" << Q << "0.5" << "";
    QTest::newRow("trailing dot") << "5." << Q << "5" << "";
    // Empty text is refused unless the field is optional, which the last check of readTypedNumbers
    // covers.
    QTest::newRow("empty") << "" << Q << "" << "数量 不能为空，请重新录入！";
    QTest::newRow("lone dot") << "." << Q << "" << "数量 “.”不是有效的数值，请重新录入！";
    QTest::newRow("two points") << "1.2." << Q << "" << "数量 “1.2.”不是有效的数值，请重新录入！";
    QTest::newRow("letters") << "12a" << A << "" << "数量 “12a”不是有效的数值，请重新录入！";
    QTest::newRow("exponent") << "1e3" << A << "" << "数量 “1e3”不是有效的数值，请重新录入！";
    // Only ASCII digits count; full-width digits are refused as not a number.
    QTest::newRow("full-width digits") << "１２" << A << "" << "数量 “１２”不是有效的数值，请重新录入！";
    // For Quantity a minus sign gets its own below-zero message, while SignedAmount accepts the
    // same text.
    QTest::newRow("pasted minus") << "-5" << Q << "" << "数量 不能小于零，请重新录入！";
    QTest::newRow("minus where allowed") << "-5" << S << "-5" << "";
    QTest::newRow("plus sign") << "+5" << Q << "" << "数量 “+5”不是有效的数值，请重新录入！";
    // NumInput refuses a fifth decimal, while Money::fromString rounds it.
    QTest::newRow("five decimals") << "0.12345" << P << "" << "数量 最多只能有四位小数，请重新录入！";
    QTest::newRow("largest amount") << "99999999999.9999" << A << "99999999999.9999" << "";
    QTest::newRow("amount of 10^11") << "100000000000" << A << "" << "数量 “100000000000”超出允许的范围（最大 99999999999.9999），请重新录入！";
    // Quantity's limit is 999999999.9999, two digits lower than Amount's, so a scanned barcode is
    // refused at input.
    QTest::newRow("sixteen digits") << "1234567890123456" << Q << "" << "数量 “1234567890123456”超出允许的范围（最大 999999999.9999），请重新录入！";
    QTest::newRow("barcode as quantity") << "6901234567892" << Q << "" << "数量 “6901234567892”超出允许的范围（最大 999999999.9999），请重新录入！";
    QTest::newRow("largest quantity") << "999999999.9999" << Q << "999999999.9999" << "";
    QTest::newRow("a thousand million") << "1000000000" << Q << "" << "数量 “1000000000”超出允许的范围（最大 999999999.9999），请重新录入！";
    QTest::newRow("discount") << "90" << Z << "90" << "";
    // Percent and Count accept only whole numbers, up to 999 and 9999 respectively.
    QTest::newRow("discount with a point") << "90.5" << Z << "" << "数量 只能是整数，请重新录入！";
    QTest::newRow("discount of 1000") << "1000" << Z << "" << "数量 “1000”超出允许的范围（最大 999），请重新录入！";
    QTest::newRow("copies") << "9999" << C << "9999" << "";
    QTest::newRow("copies with a point") << "2.5" << C << "" << "数量 只能是整数，请重新录入！";
    QTest::newRow("ten thousand copies") << "10000" << C << "" << "数量 “10000”超出允许的范围（最大 9999），请重新录入！";
}

void TstMoney::readTypedNumbers()
{
    QFETCH(QString, text);
    QFETCH(int, rule);
    QFETCH(QString, value);
    QFETCH(QString, message);
    const NumInput::Reading r = NumInput::read(text, NumInput::Rule(rule));
    // A reading is ok exactly when the row gives a value to expect.
    QCOMPARE(r.ok(), !value.isEmpty());
    QCOMPARE(r.message(QStringLiteral("数量")), message);
    if (r.ok()) {
        QCOMPARE(r.value.toString(), value);
        // For the whole-number rules, the integer field `whole` must hold the same number as
        // value.
        if (rule == NumInput::Percent || rule == NumInput::Count) QCOMPARE(QString::number(r.whole), value);
    } else {
        // A refused reading must leave value at zero, so no caller can use a half-read number.
        QVERIFY(r.value.isZero());
    }
    // An empty optional field reads as 0.
    QVERIFY(NumInput::read("", NumInput::Rule(rule), true).ok());
}

// QTEST_APPLESS_MAIN runs the tests without creating any application object.
QTEST_APPLESS_MAIN(TstMoney)
#include "tst_money.moc"
