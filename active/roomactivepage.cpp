#include "roomactivepage.h"

#include "activelogicmgr.h"
#include "server/logicmgr.h"
#include "widgets/emptystatewidget.h"

#include <QVBoxLayout>

CRoomActivePage::CRoomActivePage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CRoomActivePage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new CEmptyStateWidget(QStringLiteral("群统计"),
                                            QStringLiteral("监控群的成员、进群、退群、发言人数与消息数"), this));
}

void CRoomActivePage::StartWork()
{
    CActiveLogicMgr::Instance()->StartWork();
}

void CRoomActivePage::StopWork()
{
}

void CRoomActivePage::ShowRoomStatistic(const QString& roomWxid)
{
    CLogicMgr::Instance()->SetCurActiveRoom(roomWxid);
}

void CRoomActivePage::OfferRoomForMonitoring(const QString& roomWxid)
{
    m_offeredRoom = roomWxid;
}

void CRoomActivePage::RefreshRoomList()
{
}
