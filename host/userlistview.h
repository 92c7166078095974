#pragma once

#include <QListView>

class QStandardItemModel;

// A list of chat accounts of one group: head image and name per row. Delegates read the
// wxid and the group from the roles below.
class CUserListView : public QListView
{
    Q_OBJECT

public:
    enum Role : int {
        kRoleWxid = Qt::UserRole + 1,
        kRoleRoomId,
    };

    explicit CUserListView(QWidget* parent = nullptr);

    void SetUsers(const QString& roomId, const QStringList& wxids);
    QStringList Users() const;
    int Count() const;

private:
    QStandardItemModel* m_model = nullptr;
};
