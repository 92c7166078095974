#include "activeleavememberlistmodel.h"

#include "activeconstants.h"
#include "base/displayformat.h"

using namespace ActiveConstants;

int CActiveLeaveMemberListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_datas.size();
}

QVariant CActiveLeaveMemberListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_datas.size())
        return QVariant();
    const CActiveLeaveMemberInfo& info = m_datas.at(index.row());
    switch (role) {
    case Qt::DisplayRole: return Name(info);
    case kRolePopupDetail: return DetailText(info);
    case Qt::ToolTipRole: return LineText(info);
    default: return QVariant();
    }
}

void CActiveLeaveMemberListModel::SetDatas(const QList<CActiveLeaveMemberInfo>& datas)
{
    beginResetModel();
    m_datas = datas;
    endResetModel();
}

QString CActiveLeaveMemberListModel::Name(const CActiveLeaveMemberInfo& info)
{
    return !info.strMemberRoomName.isEmpty() ? info.strMemberRoomName
           : !info.strMemberName.isEmpty()   ? info.strMemberName
                                             : info.strMemberWxid;
}

QString CActiveLeaveMemberListModel::DetailText(const CActiveLeaveMemberInfo& info)
{
    QStringList parts;
    if (info.dtLeave.isValid())
        parts << CDisplayFormat::Minute(info.dtLeave) + QStringLiteral(" 退群");
    // The id tells two members of one name apart; a name that is the id is not repeated.
    if (Name(info) != info.strMemberWxid)
        parts << info.strMemberWxid;
    return parts.join(QStringLiteral(" · "));
}

QString CActiveLeaveMemberListModel::LineText(const CActiveLeaveMemberInfo& info)
{
    // The name the member had in the group leads; the bracket holds the next name that
    // differs from it, else the id, so that two members of one name can be told apart.
    const QString name = Name(info);
    QString other;
    for (const QString& candidate : {info.strMemberName, info.strMemberWxid}) {
        if (!candidate.isEmpty() && candidate != name) {
            other = candidate;
            break;
        }
    }
    if (other.isEmpty())
        other = info.strMemberWxid;
    return QStringLiteral("%1 %2 ").arg(CDisplayFormat::Second(info.dtLeave), name)
           + QStringLiteral("(%1)").arg(other) + QStringLiteral(" 已退出此群。");
}
