/*
 * A flat list model of ids that stores only the ids; each data() call looks up the name and
 * picture from ZUdUvivo. SetUsers and Clear reset the whole model. AddUser and RemoveUser report
 * single-row inserts and removals, so attached views update row by row.
 */
#include "userlistmodel.h"

#include "zuduvivo.h"

CUserListModel::CUserListModel(QObject* parent) : QAbstractListModel(parent)
{
}

int CUserListModel::rowCount(const QModelIndex& parent) const
{
    // Only the root has rows, which keeps the model flat.
    return parent.isValid() ? 0 : m_users.size();
}

QVariant CUserListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_users.size())
        return QVariant();
    const QString& wxid = m_users.at(index.row());
    switch (role) {
    case Qt::DisplayRole: return ZUdUvivo::Instance()->NickName(wxid, QString());
    case Qt::ToolTipRole: return wxid;
    case Qt::DecorationRole: return ZUdUvivo::Instance()->GetUserHeadImg(wxid, 28);
    case WxidRole: return wxid;
    default: return QVariant();
    }
}

void CUserListModel::SetUsers(const QStringList& wxids)
{
    QStringList users;
    for (const QString& wxid : wxids) {
        if (!wxid.isEmpty() && !users.contains(wxid))
            users.append(wxid);
    }
    beginResetModel();
    m_users = users;
    endResetModel();
}

bool CUserListModel::AddUser(const QString& wxid)
{
    if (wxid.isEmpty() || m_users.contains(wxid))
        return false;
    // The new row goes at m_users.size(), so the first and last inserted row are both the current
    // count.
    beginInsertRows(QModelIndex(), m_users.size(), m_users.size());
    m_users.append(wxid);
    endInsertRows();
    return true;
}

bool CUserListModel::RemoveUser(const QString& wxid)
{
    const int row = m_users.indexOf(wxid);
    if (row < 0)
        return false;
    beginRemoveRows(QModelIndex(), row, row);
    m_users.removeAt(row);
    endRemoveRows();
    return true;
}

void CUserListModel::Clear()
{
    SetUsers({});
}
