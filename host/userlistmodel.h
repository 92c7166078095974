#pragma once

#include <QAbstractListModel>
#include <QStringList>

// A list of accounts or groups by id, as the host shows them: the display role is the host's
// name for the id, the decoration its picture, WxidRole the id itself.
class CUserListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { WxidRole = Qt::UserRole + 1 };

    explicit CUserListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    QStringList Users() const { return m_users; }
    // Replaces the list; ids keep their order, empty ones and repeats are left out.
    void SetUsers(const QStringList& wxids);
    // False when the id is empty or listed already.
    bool AddUser(const QString& wxid);
    bool RemoveUser(const QString& wxid);
    bool Contains(const QString& wxid) const { return m_users.contains(wxid); }
    void Clear();

private:
    QStringList m_users;
};
