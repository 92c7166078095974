#include "clock.h"

Clock::Clock(const QTimeZone& zone, qint64 fakeEpochSeconds)
    : m_zone(zone.isValid() ? zone : QTimeZone::systemTimeZone()), m_fake(fakeEpochSeconds)
{
}

QDateTime Clock::nowUtc() const
{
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
