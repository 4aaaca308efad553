/*
 * Checks barcode texts on their own and looks up the live product that already holds a given text,
 * then words the refusals shown to the user. valid() and invalidText() look only at the text.
 * holder() and barcodeHolder() share one query helper, which returns the lowest-ID live product
 * matching one column. The text functions turn the Holder it fills into messages, so a lookup
 * comes first and its result is then passed to them.
 */
#include "barcodes.h"

#include "data/dm.h"
#include "data/words.h"

namespace Barcode {

bool valid(const QString &text)
{
    // Every character the loop accepts is a single ASCII unit, so a text that passes has exactly
    // size() characters, from 1 to MaxLength.
    if (text.isEmpty() || text.size() > MaxLength) return false;
    for (QChar c : text)
        if (c.unicode() < 0x21 || c.unicode() > 0x7e) return false;
    return true;
}

QString invalidText(const QString &text)
{
    // A hostile cell may hold a great deal: the message shows its start.
    QString shown = text.size() > MaxLength + 8 ? text.left(MaxLength + 8) + QStringLiteral("…") : text;
    // Control characters and DEL are replaced by U+FFFD in the shown copy only, so the message
    // never carries them; a text longer than MaxLength + 8 is cut to that length with "…" added.
    for (QChar &c : shown)
        if (c.unicode() < 0x20 || c == QChar(0x7f)) c = QChar(0xfffd);
    return QStringLiteral("“%1”不是有效的条码（只能由字母、数字和符号组成，不含空格，最多 %2 个字符）")
        .arg(shown, QString::number(MaxLength));
}

namespace {
Holder first(frmDM &dm, const char *column, const QString &text, int exceptId, bool byCode)
{
    // A point lookup through the column's index; the live rows are few.
    const auto r = dm.rows(QStringLiteral("select ID,theNum,theName from SShop where %1=? and theDel=? and ID<>? order by ID")
                               .arg(QLatin1String(column)),
                           {text, QString::fromUtf8(Words::No), exceptId});
    Holder h;
    if (r.isEmpty()) return h;
    h.id = r[0][0].toInt();
    h.num = r[0][1].toString();
    h.name = r[0][2].toString();
    h.byCode = byCode;
    return h;
}
} // namespace

Holder barcodeHolder(frmDM &dm, const QString &text, int exceptId)
{
    if (text.isEmpty()) return {};
    return first(dm, "theBarCode", text, exceptId, false);
}

Holder holder(frmDM &dm, const QString &text, int exceptId)
{
    if (text.isEmpty()) return {};
    const Holder h = first(dm, "theBarCode", text, exceptId, false);
    // A barcode match is preferred; only when none exists is the code tried, and byCode records
    // which one was found.
    return h.found() ? h : first(dm, "theNum", text, exceptId, true);
}

QString heldText(const Holder &h)
{
    if (!h.found()) return QStringLiteral("已被其他商品使用");
    return QStringLiteral("已被商品 %1 %2 %3").arg(h.num, h.name, h.byCode ? QStringLiteral("用作商品编码") : QStringLiteral("使用"));
}

QString takenText(const QString &barCode, const Holder &h)
{
    return QStringLiteral("商品条码 %1 %2！").arg(barCode, heldText(h));
}

QString heldAsBarCodeText(const Holder &h) { return QStringLiteral("已被商品 %1 %2 用作商品条码").arg(h.num, h.name); }

QString codeTakenText(const QString &code, const Holder &h)
{
    return QStringLiteral("商品编码 %1 %2，请换一个编码！").arg(code, heldAsBarCodeText(h));
}

} // namespace Barcode
