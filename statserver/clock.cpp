/*
 * Gives the server's current time, frozen at a fake epoch when one is set, and reads and writes
 * the wire date and time formats by fixed character positions. today and nowText convert to the
 * configured zone, or to the system zone when the given one is invalid.
 */
#include "clock.h"

Clock::Clock(const QTimeZone& zone, qint64 fakeEpochSeconds)
    : m_zone(zone.isValid() ? zone : QTimeZone::systemTimeZone()), m_fake(fakeEpochSeconds)
{
}

QDateTime Clock::nowUtc() const
{
    // Any positive fake value freezes time; zero or negative uses the real clock.
    if (m_fake > 0)
        return QDateTime::fromSecsSinceEpoch(m_fake, Qt::UTC);
    return QDateTime::currentDateTimeUtc();
}

QDate Clock::today() const
{
    return nowUtc().toTimeZone(m_zone).date();
}

QString Clock::nowText() const
{
    return nowUtc().toTimeZone(m_zone).toString(QLatin1String(kTimeFormat));
}

namespace {

// Value of `count` ASCII digits at p, or -1.
int digits(const QChar* p, int count)
{
    int v = 0;
    for (int i = 0; i < count; ++i) {
        const ushort c = p[i].unicode();
        if (c < '0' || c > '9')
            return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

QDate dateAt(const QChar* p)
{
    // Callers have already checked the length (10 or 19), so indexes up to 9 exist.
    if (p[4] != QLatin1Char('-') || p[7] != QLatin1Char('-'))
        return QDate();
    const int y = digits(p, 4), m = digits(p + 5, 2), d = digits(p + 8, 2);
    // Year 0000 is refused here; month or day 00 pass but QDate refuses them, as it does
    // 2023-02-30.
    if (y < 1 || m < 0 || d < 0)
        return QDate();
    return QDate(y, m, d); // invalid for days that do not exist
}

} // namespace

QDate Clock::parseDate(const QString& s)
{
    if (s.size() != 10)
        return QDate();
    return dateAt(s.constData());
}

bool Clock::validTime(const QString& s)
{
    if (s.size() != 19)
        return false;
    const QChar* p = s.constData();
    if (!dateAt(p).isValid() || p[10] != QLatin1Char(' ') || p[13] != QLatin1Char(':') || p[16] != QLatin1Char(':'))
        return false;
    const int h = digits(p + 11, 2), m = digits(p + 14, 2), sec = digits(p + 17, 2);
    // Hours run 00..23, so "24:00:00" and leap second 60 are refused.
    return h >= 0 && h < 24 && m >= 0 && m < 60 && sec >= 0 && sec < 60;
}

QString Clock::dateText(const QDate& d)
{
    int y = 0, m = 0, day = 0;
    d.getDate(&y, &m, &day);
    char buf[11];
    // Each part is zero-padded by place: 2024-03-05 becomes "2024-03-05".
    buf[0] = char('0' + y / 1000 % 10);
    buf[1] = char('0' + y / 100 % 10);
    buf[2] = char('0' + y / 10 % 10);
    buf[3] = char('0' + y % 10);
    buf[4] = '-';
    buf[5] = char('0' + m / 10);
    buf[6] = char('0' + m % 10);
    buf[7] = '-';
    buf[8] = char('0' + day / 10);
    buf[9] = char('0' + day % 10);
    buf[10] = 0;
    return QString::fromLatin1(buf, 10);
}
