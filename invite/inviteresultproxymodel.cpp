#include "inviteresultproxymodel.h"

#include "inviteconstants.h"

#include <QRegularExpression>

CInviteResultProxyModel::CInviteResultProxyModel(QObject* parent) : QSortFilterProxyModel(parent)
{
    setFilterRole(InviteConstants::kRoleFilterText);
    setSortRole(InviteConstants::kRoleSortValue);
    setFilterCaseSensitivity(Qt::CaseInsensitive);
    setSortCaseSensitivity(Qt::CaseInsensitive);
}

void CInviteResultProxyModel::SetSearchText(const QString& text)
{
    QString pattern = text;
    pattern.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(".*"));
    setFilterRegularExpression(QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption));
}
