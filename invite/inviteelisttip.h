#pragma once

#include "inviteeitem.h"

#include <QFrame>

class CInviteeListModel;
class QLabel;
class QListView;

// A popup beside the rank table listing whom one inviter brought into the group(s).
class CInviteeListTip : public QFrame
{
    Q_OBJECT

public:
    explicit CInviteeListTip(QWidget* parent = nullptr);

    // oneRoom: one group is shown, whose name the lines leave out.
    void SetItems(const QString& inviterName, const QList<CInviteeItem>& items, bool oneRoom);
    // Shows the popup with its top left near globalPos, kept on the screen.
    void ShowAt(const QPoint& globalPos);
    CInviteeListModel* Model() const { return m_model; }
    QString Title() const;

private:
    QLabel* m_title = nullptr;
    QLabel* m_empty = nullptr;
    QListView* m_list = nullptr;
    CInviteeListModel* m_model = nullptr;
};
