/*
 * Pop-up for one group's departures. The model holds the rows and the list view shows them;
 * SetDatas replaces the rows, puts their count into the title and resizes the frame to fit them.
 */
#include "activeleavememberlisttip.h"

#include "activeleavememberlistmodel.h"

#include <QListView>

CActiveLeaveMemberListTip::CActiveLeaveMemberListTip(QWidget* parent)
    : CActivePopupFrame(QStringLiteral("CActiveLeaveMemberListTip"), parent), m_model(new CActiveLeaveMemberListModel(this))
{
    m_listView = new QListView(this);
    m_listView->setObjectName(QStringLiteral("listViewLeave"));
    m_listView->setModel(m_model);
    SetList(m_listView);
    // Sized for an empty list until the first data arrives.
    FitTo(0);
}

void CActiveLeaveMemberListTip::SetDatas(const QList<CActiveLeaveMemberInfo>& datas)
{
    m_model->SetDatas(datas);
    SetTitle(QStringLiteral("退群成员（%1）").arg(datas.size()));
    FitTo(datas.size());
}

void CActiveLeaveMemberListTip::OnKboActiveLeaveQueryed(QList<CActiveLeaveMemberInfo> listDatas)
{
    SetDatas(listDatas);
}
