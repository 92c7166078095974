/*
 * Filters rows on the filter text role and sorts on the sort value role, ignoring case in both.
 */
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
    // Words are matched literally and in the order given, whatever lies between them.
    QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")));
    for (QString& word : words)
        word = QRegularExpression::escape(word);
    // For example, "ann  1.2" becomes ann.*1\.2; an empty search gives an empty pattern, which
    // matches every row.
    const QString pattern = words.join(QStringLiteral(".*"));
    setFilterRegularExpression(QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption));
}
