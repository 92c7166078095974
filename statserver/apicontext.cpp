/*
 * Reads and checks one request's query items and JSON body fields, turning bad input into an
 * ApiError with code 40001 and a wxid of another account into 40003. Query texts are
 * percent-decoded by hand and checked as strict UTF-8; all texts then go through checkText for
 * NUL, lone surrogates and length. The body is parsed once, on the first bodyObject or bodyArray
 * call, and cached in mutable members so const handlers can read it. SortOrder::parse and
 * sortJsonRows order list answers by a field the client picks.
 */
#include "apicontext.h"

#include "apierror.h"
#include "clock.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QVector>

#include <algorithm>

ApiContext::ApiContext(Storage& db_, const Clock& clock_, const ApiRequest& req_, const QString& account_,
                       const ApiServices& services_)
    : db(db_), clock(clock_), req(req_), account(account_), services(services_)
{
}

QString ApiContext::queryText(const QString& name, bool required, int maxLength) const
{
    // Absent and required throws; absent and optional returns a null QString, which callers see as
    // empty.
    if (!req.query.hasQueryItem(name)) {
        if (required)
            throw ApiError::badParam(name, QStringLiteral("missing"));
        return QString();
    }
    // Decoded by hand: Qt's own decoding turns bytes that are not UTF-8 into U+FFFD silently.
    const QByteArray raw = QByteArray::fromPercentEncoding(req.query.queryItemValue(name, QUrl::FullyEncoded).toLatin1());
    // FullyEncoded keeps the escapes, so raw holds the exact bytes sent: "%FF" becomes byte 0xFF
    // and is refused here.
    if (!validUtf8(raw))
        throw ApiError::badParam(name, QStringLiteral("must be UTF-8 text without NUL"));
    const QString v = QString::fromUtf8(raw);
    checkText(name, v, maxLength);
    // An item given as "name=" counts as present, so it is refused only when required; an optional
    // one returns "".
    if (required && v.isEmpty())
        throw ApiError::badParam(name, QStringLiteral("empty"));
    return v;
}

int ApiContext::queryInt(const QString& name, int def, int min, int max) const
{
    if (!req.query.hasQueryItem(name))
        return def;
    bool ok = false;
    // toInt fails on empty text, non-digits and values beyond int, all refused like values out of
    // range; with min 1 and max 100, "0" is refused.
    const int v = req.query.queryItemValue(name).toInt(&ok);
    if (!ok || v < min || v > max)
        throw ApiError::badParam(name, QStringLiteral("must be an integer in %1..%2").arg(min).arg(max));
    return v;
}

QDate ApiContext::queryDate(const QString& name) const
{
    if (!req.query.hasQueryItem(name))
        return QDate();
    // A present but empty item is refused too, as parseDate needs exactly 10 characters.
    const QDate d = parseDate(req.query.queryItemValue(name));
    if (!d.isValid())
        throw ApiError::badParam(name, QStringLiteral("must be yyyy-MM-dd"));
    return d;
}

QJsonValue ApiContext::parsedBody() const
{
    // Only a successful parse is cached; after a failure each later call parses again and throws
    // again.
    if (!m_didParse) {
        QJsonParseError err;
        const QJsonDocument doc = QJsonDocument::fromJson(req.body, &err);
        if (err.error != QJsonParseError::NoError || doc.isNull())
            throw ApiError::badParam(QStringLiteral("body"), QStringLiteral("not valid JSON"));
        // The cached value is always an object or an array; bodyObject and bodyArray each refuse
        // the other shape.
        m_parsed = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
        m_didParse = true;
    }
    return m_parsed;
}

QJsonObject ApiContext::bodyObject() const
{
    const QJsonValue v = parsedBody();
    if (!v.isObject())
        throw ApiError::badParam(QStringLiteral("body"), QStringLiteral("must be a JSON object"));
    return v.toObject();
}

QJsonArray ApiContext::bodyArray() const
{
    const QJsonValue v = parsedBody();
    if (!v.isArray())
        throw ApiError::badParam(QStringLiteral("body"), QStringLiteral("must be a JSON array"));
    return v.toArray();
}

void ApiContext::checkWxid(const QString& given) const
{
    // Empty means no wxid was named and is accepted; any other value must equal the token's
    // account exactly.
    if (!given.isEmpty() && given != account)
        throw ApiError(ApiError::ForeignAccount, QStringLiteral("wxid is not the account of this token"));
}

void ApiContext::checkQueryWxid() const
{
    // queryItemValue gives "" for an absent item, so a request without wxid passes.
    checkWxid(req.query.queryItemValue(QStringLiteral("wxid"), QUrl::FullyDecoded));
}

void ApiContext::checkBodyWxid(const QJsonObject& body) const
{
    const QJsonValue v = body.value(QStringLiteral("wxid"));
    // An absent field passes, as undefined converts to ""; JSON null is refused as not text.
    if (!v.isUndefined() && !v.isString())
        throw ApiError::badParam(QStringLiteral("wxid"), QStringLiteral("must be text"));
    checkWxid(v.toString());
}

QString ApiContext::text(const QJsonObject& o, const QString& name, bool required, bool nonEmpty, int maxLength)
{
    const QJsonValue v = o.value(name);
    // Unlike checkBodyWxid, null counts as absent here.
    if (v.isUndefined() || v.isNull()) {
        if (required)
            throw ApiError::badParam(name, QStringLiteral("missing"));
        return QString();
    }
    if (!v.isString())
        throw ApiError::badParam(name, QStringLiteral("must be text"));
    const QString s = v.toString();
    if (nonEmpty && s.isEmpty())
        throw ApiError::badParam(name, QStringLiteral("empty"));
    checkText(name, s, maxLength);
    return s;
}

void ApiContext::checkText(const QString& name, const QString& value, int maxLength)
{
    // Length is in UTF-16 units, so a character outside the BMP counts as two.
    if (value.size() > maxLength)
        throw ApiError::badParam(name, QStringLiteral("longer than %1 characters").arg(maxLength));
    const int n = value.size();
    const QChar* p = value.constData();
    for (int i = 0; i < n; ++i) {
        const ushort c = p[i].unicode();
        if (c == 0)
            throw ApiError::badParam(name, QStringLiteral("contains NUL"));
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(p[i + 1].unicode())) {
            ++i;
            continue;
        }
        if (QChar::isSurrogate(c))
            throw ApiError::badParam(name, QStringLiteral("not valid Unicode"));
    }
}

bool ApiContext::validUtf8(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const int n = bytes.size();
    for (int i = 0; i < n;) {
        const unsigned c = p[i];
        if (c == 0)
            return false;
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len = 0;
        unsigned cp = 0;
        // Lead bytes 0xC0 and 0xC1 could only encode values below 0x80 and 0xF5..0xFF values
        // beyond U+10FFFF, so they fall into the refusal below, as do stray continuation bytes
        // 0x80..0xBF.
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the input is refused.
        if (i + len > n)
            return false;
        // For E2 82 AC: cp starts at 2, becomes (2<<6)|2 = 0x82, then (0x82<<6)|0x2C = 0x20AC;
        // three bytes and at least 0x800, so accepted.
        for (int k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // overlong forms, surrogates, beyond U+10FFFF
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

qint64 ApiContext::integer(const QJsonObject& o, const QString& name, bool allowText, qint64 min, qint64 max)
{
    const QJsonValue v = o.value(name);
    qint64 n = 0;
    if (v.isDouble()) {
        const double d = v.toDouble();
        // JSON numbers arrive as doubles: 3.0 gives 3, 3.5 is refused.
        if (d != double(qint64(d)))
            throw ApiError::badParam(name, QStringLiteral("must be an integer"));
        n = qint64(d);
    } else if (allowText && v.isString()) {
        bool ok = false;
        n = v.toString().toLongLong(&ok);
        if (!ok)
            throw ApiError::badParam(name, QStringLiteral("must be a decimal integer"));
    } else if (v.isUndefined()) {
        throw ApiError::badParam(name, QStringLiteral("missing"));
    } else {
        throw ApiError::badParam(name, QStringLiteral("must be a number"));
    }
    // The range applies to numbers and decimal text alike.
    if (n < min || n > max)
        throw ApiError::badParam(name, QStringLiteral("out of range"));
    return n;
}

QDate ApiContext::parseDate(const QString& s)
{
    return Clock::parseDate(s);
}

bool ApiContext::validTime(const QString& s)
{
    return Clock::validTime(s);
}

QDate ApiContext::date(const QJsonObject& o, const QString& name)
{
    // Missing or empty text fails inside text() with its own message before the format check.
    const QDate d = parseDate(text(o, name, true, true));
    if (!d.isValid())
        throw ApiError::badParam(name, QStringLiteral("must be yyyy-MM-dd"));
    return d;
}

QString ApiContext::time(const QJsonObject& o, const QString& name, bool allowEmpty)
{
    // With allowEmpty, missing, null and "" all return ""; without it, missing fails in text() and
    // "" fails below.
    const QString s = text(o, name, !allowEmpty, false);
    if (s.isEmpty()) {
        if (!allowEmpty)
            throw ApiError::badParam(name, QStringLiteral("empty"));
        return QString();
    }
    if (!validTime(s))
        throw ApiError::badParam(name, QStringLiteral("must be yyyy-MM-dd HH:mm:ss"));
    return s;
}

QJsonArray ApiContext::array(const QJsonObject& o, const QString& name)
{
    const QJsonValue v = o.value(name);
    if (v.isUndefined())
        throw ApiError::badParam(name, QStringLiteral("missing"));
    if (!v.isArray())
        throw ApiError::badParam(name, QStringLiteral("must be an array"));
    return v.toArray();
}

SortOrder SortOrder::parse(const QString& text, const QStringList& allowed, const SortOrder& def)
{
    if (text.isEmpty())
        return def;
    // The last dash splits, so "member-count-desc" gives field "member-count", descending; "-desc"
    // (dash at 0) or text without a dash leaves field empty and is refused.
    const int dash = text.lastIndexOf(QLatin1Char('-'));
    SortOrder o;
    if (dash > 0) {
        o.field = text.left(dash);
        const QString dir = text.mid(dash + 1);
        if (dir == QLatin1String("asc"))
            o.desc = false;
        else if (dir == QLatin1String("desc"))
            o.desc = true;
        else
            o.field.clear();
    }
    if (o.field.isEmpty() || !allowed.contains(o.field))
        throw ApiError::badParam(QStringLiteral("order"),
                                 QStringLiteral("must be field-asc or field-desc with field one of %1")
                                     .arg(allowed.join(QLatin1Char(','))));
    return o;
}

void sortJsonRows(QVector<QJsonObject>& rows, const SortOrder& order, const QStringList& numericFields)
{
    // Numeric fields compare as integers whether sent as text or numbers, so "10" sorts after "9";
    // text that is not a number counts as 0.
    const bool numeric = numericFields.contains(order.field);
    const QString f = order.field;
    std::stable_sort(rows.begin(), rows.end(), [&](const QJsonObject& a, const QJsonObject& b) {
        const QJsonValue va = a.value(f), vb = b.value(f);
        int c = 0;
        if (numeric) {
            const qint64 x = va.isString() ? va.toString().toLongLong() : qint64(va.toDouble());
            const qint64 y = vb.isString() ? vb.toString().toLongLong() : qint64(vb.toDouble());
            c = x < y ? -1 : (x > y ? 1 : 0);
        } else {
            // Compares UTF-16 code units, case-sensitive.
            c = QString::compare(va.toString(), vb.toString());
        }
        // Descending uses c > 0 instead of reversing, so rows with equal keys keep their input
        // order both ways.
        return order.desc ? c > 0 : c < 0;
    });
}

QJsonArray toJsonArray(const QVector<QJsonObject>& rows)
{
    QJsonArray a;
    for (const QJsonObject& o : rows)
        a.append(o);
    return a;
}
