#pragma once

#include "activepopupframe.h"
#include "server/activeentermemberinfo.h"

#include <QHash>
#include <QSet>

class CActiveJoinMemberItemDelegate;
class CUserListView;

// Pop-up list of the members who joined a group in the range, opened from the join count:
// each with the time they joined and who invited them.
class CActiveJoinMemberFrame : public CActivePopupFrame
{
    Q_OBJECT

public:
    explicit CActiveJoinMemberFrame(QWidget* parent = nullptr);

    // The join times and inviters of the next list of the group (they come just before it).
    void SetDetails(const QString& roomWxid, const QList<CActiveEnterMemberInfo>& details);
    void SetMembers(const QString& roomWxid, const QSet<QString>& members);
    CUserListView* ListView() const { return m_userListView; }
    QString RoomWxid() const { return m_roomWxid; }
    // The grey line under a member's name: "2026.12.13 10:05 进群 · 邀请人 张三".
    static QString DetailText(const CActiveEnterMemberInfo& info);
    // Asks the host; the answer becomes the row's badge.
    static bool HasLeft(const QString& roomWxid, const QString& memberWxid);

public slots:
    void OnKboActiveEnterQueryed(QString strRoomWxid, QSet<QString> listMembers);

private:
    QString m_roomWxid;
    QString m_detailsRoom;
    QHash<QString, CActiveEnterMemberInfo> m_details;
    CUserListView* m_userListView = nullptr;
    CActiveJoinMemberItemDelegate* m_delegate = nullptr;
};
