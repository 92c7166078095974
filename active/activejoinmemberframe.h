#pragma once

#include <QFrame>
#include <QSet>

class CActiveJoinMemberItemDelegate;
class CUserListView;
class QLabel;

// Pop-up list of the members who joined a group in the range, opened from the join count.
class CActiveJoinMemberFrame : public QFrame
{
    Q_OBJECT

public:
    explicit CActiveJoinMemberFrame(QWidget* parent = nullptr);

    void SetMembers(const QString& roomWxid, const QSet<QString>& members);
    void PopupAt(const QPoint& globalPos);
    CUserListView* ListView() const { return m_userListView; }
    QString RoomWxid() const { return m_roomWxid; }

public slots:
    void OnKboActiveEnterQueryed(QString strRoomWxid, QSet<QString> listMembers);

private:
    QString m_roomWxid;
    QLabel* m_labelTitle = nullptr;
    CUserListView* m_userListView = nullptr;
    CActiveJoinMemberItemDelegate* m_delegate = nullptr;
};
