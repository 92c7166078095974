#pragma once

#include <QString>
#include <stdexcept>

// A refusal that the client sees as an errcode in the envelope (HTTP 200).
class ApiError : public std::runtime_error
{
public:
    enum Code {
        BadParam = 40001,
        ForeignAccount = 40003,
        NotFound = 40004,
        ClockOff = 40010,
        NoToken = 40100,
        Internal = 50000,
    };

    ApiError(int code, const QString& message)
        : std::runtime_error(message.toStdString()), m_code(code), m_message(message) {}

    int code() const { return m_code; }
    QString message() const { return m_message; }

    static ApiError badParam(const QString& name, const QString& why = QString())
    {
        return ApiError(BadParam, why.isEmpty() ? QStringLiteral("invalid parameter: %1").arg(name)
                                                : QStringLiteral("invalid parameter %1: %2").arg(name, why));
    }

private:
    int m_code;
    QString m_message;
};

// A database failure; transient ones (lock contention, deadlock) are retried by the router.
class DbError : public std::runtime_error
{
public:
    DbError(const QString& what, bool transient)
        : std::runtime_error(what.toStdString()), m_transient(transient) {}
    bool transient() const { return m_transient; }

private:
    bool m_transient;
};
