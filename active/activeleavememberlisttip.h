#pragma once

#include "server/activeleavememberinfo.h"

#include <QFrame>

class CActiveLeaveMemberListModel;
class QLabel;
class QListView;

// Pop-up list of the members who left a group in the range, opened from the leave count.
class CActiveLeaveMemberListTip : public QFrame
{
    Q_OBJECT

public:
    explicit CActiveLeaveMemberListTip(QWidget* parent = nullptr);

    void SetDatas(const QList<CActiveLeaveMemberInfo>& datas);
    void PopupAt(const QPoint& globalPos);
    CActiveLeaveMemberListModel* Model() const { return m_model; }
    QListView* ListView() const { return m_listView; }

public slots:
    void OnKboActiveLeaveQueryed(QList<CActiveLeaveMemberInfo> listDatas);

private:
    QLabel* m_labelTitle = nullptr;
    QListView* m_listView = nullptr;
    CActiveLeaveMemberListModel* m_model = nullptr;
};
