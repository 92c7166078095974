#pragma once

#include <QElapsedTimer>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QTimer>

// Replays a scenario against the simulated chat service. A scenario is a JSON Lines file;
// each line is one event at a time offset in seconds:
//   {"at": 1.5, "event": "message", "room": "..@chatroom", "sender": "wxid", "text": "..", "mentions": ["wxid"]}
//   {"at": 2, "event": "join", "room": "..", "members": [{"wxid": "..", "name": "..", "inviter": ".."}]}
//   {"at": 3, "event": "leave", "room": "..", "members": ["wxid", ...]}
//   {"at": 4, "event": "new_room", "room": "..", "name": "..", "members": ["wxid", ...]}
// Blank lines and lines starting with '#' are skipped.
class CScenarioPlayer : public QObject
{
    Q_OBJECT

public:
    explicit CScenarioPlayer(QObject* parent = nullptr);

    bool Load(const QString& path, QString* error);
    bool LoadLines(const QByteArray& text, QString* error);
    int EventCount() const { return m_events.size(); }
    int AppliedCount() const { return m_next; }

    // Plays in real time, scaled by speed (2 plays twice as fast).
    void Start(double speed = 1.0);
    // Applies every event due at the given offset; returns how many were applied.
    int ApplyDue(qint64 elapsedMs);

signals:
    void sgnEventApplied(QString description);
    void sgnFinished();

private:
    void Apply(const QJsonObject& event);
    void OnTick();

    QList<QJsonObject> m_events;
    int m_next = 0;
    double m_speed = 1.0;
    QElapsedTimer m_clock;
    QTimer m_timer;
};
