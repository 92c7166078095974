#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

// One inviter's line of a group's invitation rank list.
class InviteResult
{
public:
    QString group_wxid;
    QString member_wxid;
    QString member_name;
    int rank = 0;
    int invite_number = 0;
    int invite_people_number = 0;
    int valid_people_number = 0;
    // The groups of a line that adds up one inviter over several groups, group_wxid first.
    QStringList group_wxids;

    // Reads one element of the server's rank answer; valid invitees are those of its
    // "invite_list" who are in the group now.
    void FromJson(const QJsonObject& json);
    static InviteResult fromJson(const QJsonObject& json);

    // People never exceed invitations, valid people never exceed people.
    void RestoreInvariant();
    InviteResult& operator+=(const InviteResult& other);
    // The groups the line covers: group_wxids, or group_wxid alone.
    QStringList Groups() const;

    // Rank order: valid people, then people, then invitations, each larger first; then
    // numbers the list 1, 2, 3 ...
    static void SortByRank(QList<InviteResult>& results);

    // The rank list of an answer for the group (all groups when roomWxid is empty, where one
    // inviter is one line), in rank order and numbered.
    static QList<InviteResult> RankFromAnswer(const QString& roomWxid, const QJsonArray& data);
};
Q_DECLARE_METATYPE(InviteResult)
Q_DECLARE_METATYPE(QList<InviteResult>)
