#pragma once

#include "taskhelper.h"

#include <QJsonObject>
#include <QString>
#include <httptask.h>

#include <functional>
#include <type_traits>

class QNetworkReply;

// The answers the tasks hand on: the envelope's code and message, with the reply object where
// the caller reads it, or with what the export tasks read from it.
using CodeCallback = std::function<void(int code, QString message)>;
using ReplyCallback = std::function<void(int code, QString message, QJsonObject reply)>;
using ExportAddedCallback = std::function<void(int code, QString message, QString taskId)>;
using ExportStateCallback = std::function<void(int code, QString message, int status, int percent, QString filePath)>;

// What every statistics task does with its reply: read the envelope with the task's failure
// text and hand it to the callback. Base is the host's IHttpTask, or CReportTask for the
// reports that the outbox keeps.
template <typename CallbackType, typename Base = IHttpTask>
class CStatisticTask : public Base
{
public:
    using Callback = CallbackType;
    using Base::Base;

    void OnReply(QNetworkReply* reply) final
    {
        const CTaskHelper::Envelope env = CTaskHelper::ReadReply(
            *this, reply, FailureText(), [this](const QString& text) { LogReply(text); }, ClockOnError());
        Answer(env);
    }

    // The envelope's failure text: %1 the path, %2 the host's reason.
    virtual QString FailureText() const = 0;

    Callback callback;

protected:
    // Sees the reply text before anything else is decided.
    virtual void LogReply(const QString& text) { Q_UNUSED(text) }
    // Also looks for the clock warning in the host's error text.
    virtual bool ClockOnError() const { return false; }
    virtual void Answer(const CTaskHelper::Envelope& env)
    {
        if (!callback)
            return;
        if constexpr (std::is_invocable_v<Callback, int, QString, QJsonObject>)
            callback(env.code, env.message, env.reply);
        else if constexpr (std::is_invocable_v<Callback, int, QString>)
            callback(env.code, env.message);
    }
};
