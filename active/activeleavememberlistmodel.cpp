#include "activeleavememberlistmodel.h"

int CActiveLeaveMemberListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_datas.size();
}

QVariant CActiveLeaveMemberListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_datas.size())
        return QVariant();
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return LineText(m_datas.at(index.row()));
    return QVariant();
}

void CActiveLeaveMemberListModel::SetDatas(const QList<CActiveLeaveMemberInfo>& datas)
{
    beginResetModel();
    m_datas = datas;
    endResetModel();
}

QString CActiveLeaveMemberListModel::LineText(const CActiveLeaveMemberInfo& info)
{
    // The name the member had in the group leads; the bracket holds the next name that
    // differs from it, else the id, so that two members of one name can be told apart.
    const QString name = !info.strMemberRoomName.isEmpty() ? info.strMemberRoomName
                         : !info.strMemberName.isEmpty()   ? info.strMemberName
                                                           : info.strMemberWxid;
    QString other;
    for (const QString& candidate : {info.strMemberName, info.strMemberWxid}) {
        if (!candidate.isEmpty() && candidate != name) {
            other = candidate;
            break;
        }
    }
    if (other.isEmpty())
        other = info.strMemberWxid;
    return QStringLiteral("%1 %2 ").arg(info.dtLeave.toString(QStringLiteral("yyyy.MM.dd hh:mm:ss")), name)
           + QStringLiteral("(%1)").arg(other) + QStringLiteral(" 已退出此群。");
}
