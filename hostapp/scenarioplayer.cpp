/*
 * Replays a timed list of chat events against the simulator. LoadLines parses JSON Lines into
 * event objects, rejects the whole input on the first bad line and stable-sorts the rest by their
 * "at" time in seconds. Start runs a 50 ms timer, and each tick applies, in order, every event due
 * by the scaled elapsed time. Each applied event is reported as one line through sgnEventApplied,
 * and sgnFinished follows the tick on which no events remain.
 */
#include "scenarioplayer.h"

#include <vnsimulator.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>

namespace {
// Accepts an array of ids or of objects carrying a wxid, e.g. ["a", {"wxid":"b"}] gives a, b;
// anything that is not an array gives an empty list.
QStringList Strings(const QJsonValue& value)
{
    QStringList list;
    const QJsonArray array = value.toArray();
    for (const QJsonValue& v : array)
        list.append(v.isObject() ? v.toObject().value(QStringLiteral("wxid")).toString() : v.toString());
    return list;
}

qint64 AtMs(const QJsonObject& event)
{
    // The "at" value is in seconds and may be fractional: 1.25 gives 1250 ms, and a missing "at"
    // gives 0, so such events come first.
    return qint64(event.value(QStringLiteral("at")).toDouble() * 1000.0);
}
}

CScenarioPlayer::CScenarioPlayer(QObject* parent) : QObject(parent)
{
    m_timer.setInterval(50);
    connect(&m_timer, &QTimer::timeout, this, &CScenarioPlayer::OnTick);
}

bool CScenarioPlayer::Load(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot open %1: %2").arg(path, file.errorString());
        return false;
    }
    return LoadLines(file.readAll(), error);
}

bool CScenarioPlayer::LoadLines(const QByteArray& text, QString* error)
{
    QList<QJsonObject> events;
    const QList<QByteArray> lines = text.split('\n');
    int lineNo = 0;
    for (const QByteArray& raw : lines) {
        // Blank and '#' lines are skipped but still counted, so reported line numbers match the
        // file.
        ++lineNo;
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        QJsonParseError parseError;
        const QJsonDocument doc = QJsonDocument::fromJson(line, &parseError);
        const QString kind = doc.object().value(QStringLiteral("event")).toString();
        static const QStringList kinds{QStringLiteral("message"), QStringLiteral("join"), QStringLiteral("leave"),
                                       QStringLiteral("new_room")};
        // An event needs a known kind and a non-empty room. A parse failure gives a non-object
        // document, so the parser's message is reported; otherwise the generic reason is given.
        if (!doc.isObject() || !kinds.contains(kind) || doc.object().value(QStringLiteral("room")).toString().isEmpty()) {
            if (error)
                *error = QStringLiteral("line %1: not a scenario event (%2)")
                             .arg(lineNo)
                             .arg(doc.isObject() ? QStringLiteral("unknown event or no room") : parseError.errorString());
            return false;
        }
        events.append(doc.object());
    }
    // A stable sort keeps file order among events with the same time, e.g. a join and a message
    // both at 2 s apply in the order written.
    std::stable_sort(events.begin(), events.end(),
                     [](const QJsonObject& a, const QJsonObject& b) { return AtMs(a) < AtMs(b); });
    // The list is replaced only after every line has parsed, so a failed load leaves the previous
    // events in place.
    m_events = events;
    m_next = 0;
    return true;
}

void CScenarioPlayer::Start(double speed)
{
    // A speed of zero or below falls back to 1. At speed 4, an event at 8 s applies after about 2
    // s of real time.
    m_speed = speed > 0 ? speed : 1.0;
    m_clock.start();
    m_timer.start();
    // An immediate tick applies events at time 0 without waiting 50 ms; with no events,
    // sgnFinished is emitted at once.
    OnTick();
}

void CScenarioPlayer::OnTick()
{
    // Elapsed real time is scaled into scenario time before comparing it with the events' times.
    ApplyDue(qint64(double(m_clock.elapsed()) * m_speed));
    if (m_next >= m_events.size()) {
        m_timer.stop();
        emit sgnFinished();
    }
}

int CScenarioPlayer::ApplyDue(qint64 elapsedMs)
{
    int applied = 0;
    while (m_next < m_events.size() && AtMs(m_events.at(m_next)) <= elapsedMs) {
        Apply(m_events.at(m_next));
        ++m_next;
        ++applied;
    }
    return applied;
}

void CScenarioPlayer::Apply(const QJsonObject& event)
{
    const QString kind = event.value(QStringLiteral("event")).toString();
    const QString room = event.value(QStringLiteral("room")).toString();
    if (kind == QLatin1String("message")) {
        const QString sender = event.value(QStringLiteral("sender")).toString();
        const QString text = event.value(QStringLiteral("text")).toString();
        // A missing message type defaults to 1.
        CVnSimulator::PostMessage(room, sender, text, Strings(event.value(QStringLiteral("mentions"))),
                                  event.value(QStringLiteral("type")).toInt(1));
        emit sgnEventApplied(QStringLiteral("%1 @ %2: %3").arg(sender, room, text));
    } else if (kind == QLatin1String("join")) {
        QList<CVnSimulator::Joiner> joiners;
        const QJsonArray members = event.value(QStringLiteral("members")).toArray();
        for (const QJsonValue& v : members) {
            const QJsonObject m = v.toObject();
            joiners.append({m.value(QStringLiteral("wxid")).toString(), m.value(QStringLiteral("name")).toString(),
                            m.value(QStringLiteral("inviter")).toString()});
        }
        // The line reports the ids AddMembers returns, not the ids listed in the event.
        const QStringList added = CVnSimulator::AddMembers(room, joiners);
        emit sgnEventApplied(QStringLiteral("join %1: %2").arg(room, added.join(QLatin1Char(','))));
    } else if (kind == QLatin1String("leave")) {
        const QStringList removed = CVnSimulator::RemoveMembers(room, Strings(event.value(QStringLiteral("members"))));
        emit sgnEventApplied(QStringLiteral("leave %1: %2").arg(room, removed.join(QLatin1Char(','))));
    } else if (kind == QLatin1String("new_room")) {
        CVnSimulator::CreateRoom(room, event.value(QStringLiteral("name")).toString(),
                                 Strings(event.value(QStringLiteral("members"))));
        emit sgnEventApplied(QStringLiteral("new group %1").arg(room));
    }
}
