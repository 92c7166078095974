#pragma once

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

// The server's notion of "now" and of calendar days. Tests freeze it with --fake-now.
class Clock
{
public:
    Clock(const QTimeZone& zone, qint64 fakeEpochSeconds = 0);

    QDateTime nowUtc() const;
    qint64 nowEpoch() const { return nowUtc().toSecsSinceEpoch(); }
    QDate today() const;
    // Local time of the server's zone in the wire format "yyyy-MM-dd HH:mm:ss".
    QString nowText() const;
    QTimeZone zone() const { return m_zone; }

    static constexpr const char* kTimeFormat = "yyyy-MM-dd HH:mm:ss";
    static constexpr const char* kDateFormat = "yyyy-MM-dd";

    // Fixed-layout readers: exactly "yyyy-MM-dd" (four digits) forming a real day, and that
    // followed by " HH:mm:ss". No zone is involved, unlike QDate/QDateTime::fromString.
    static QDate parseDate(const QString& s);
    static bool validTime(const QString& s);
    static QString dateText(const QDate& d);

private:
    QTimeZone m_zone;
    qint64 m_fake;
};
