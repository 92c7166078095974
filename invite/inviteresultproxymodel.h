#pragma once

#include <QSortFilterProxyModel>

// The rank table as the page shows it: filtered by the member's ids and names (several words
// in order), sorted by the column's value, both case-insensitively.
class CInviteResultProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit CInviteResultProxyModel(QObject* parent = nullptr);

    // Words of the search, each run of white space standing for anything in between.
    void SetSearchText(const QString& text);
};
