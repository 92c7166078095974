#pragma once

#include "activepopupframe.h"
#include "server/activeleavememberinfo.h"

class CActiveLeaveMemberListModel;
class QListView;

// Pop-up list of the members who left a group in the range, opened from the leave count: the
// member's name once, with the time and the id below it.
class CActiveLeaveMemberListTip : public CActivePopupFrame
{
    Q_OBJECT

public:
    explicit CActiveLeaveMemberListTip(QWidget* parent = nullptr);

    void SetDatas(const QList<CActiveLeaveMemberInfo>& datas);
    CActiveLeaveMemberListModel* Model() const { return m_model; }
    QListView* ListView() const { return m_listView; }

public slots:
    void OnKboActiveLeaveQueryed(QList<CActiveLeaveMemberInfo> listDatas);

private:
    QListView* m_listView = nullptr;
    CActiveLeaveMemberListModel* m_model = nullptr;
};
