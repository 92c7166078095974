/*
 * Tracks two states for an activity view. The first is whether a table's query runs, which is read
 * only from whether its cover label is visible. The second is whether a refresh begun by
 * StartRefresh still waits for its answer. StartRefresh flushes the data thread, marks the button
 * and starts a one-shot timer whose timeout is re-emitted as sgnRefreshDue; RefreshAnswered or
 * RefreshFailed later ends the refresh.
 */
#include "activequerystate.h"

#include "activedatathread.h"
#include "activelogicmgr.h"
#include "activepagehelper.h"

#include <QPushButton>
#include <QTime>
#include <QTimer>
#include <bgtiplabel.h>

CActiveQueryState::CActiveQueryState(QObject* parent) : QObject(parent), m_delayTimer(new QTimer(this))
{
    m_delayTimer->setSingleShot(true);
    m_delayTimer->setInterval(kRefreshDelayMs);
    // Because the timer is single-shot, a second StartRefresh during the wait restarts the
    // one-second delay rather than adding another sgnRefreshDue.
    connect(m_delayTimer, &QTimer::timeout, this, &CActiveQueryState::sgnRefreshDue);
}

void CActiveQueryState::CoverTable(QWidget* table)
{
    m_cover = new CBgTipLabel(table);
    m_cover->SetTip(CActivePageHelper::QueryingImage(), CActivePageHelper::QueryingText());
}

void CActiveQueryState::Start()
{
    if (m_cover)
        m_cover->ShowTip();
}

void CActiveQueryState::Finish()
{
    if (m_cover)
        m_cover->HideTip();
}

bool CActiveQueryState::Fail()
{
    if (!IsQuerying())
        return false;
    m_cover->HideTip();
    return true;
}

bool CActiveQueryState::IsQuerying() const
{
    // No separate flag is kept: a view that never called CoverTable is never querying, and Fail on
    // it returns false.
    return m_cover && !m_cover->isHidden();
}

void CActiveQueryState::SetRefreshButton(QPushButton* button)
{
    m_refreshButton = button;
    CActivePageHelper::SetRefreshIdle(button);
}

void CActiveQueryState::StartRefresh()
{
    m_refreshing = true;
    CActivePageHelper::SetRefreshing(m_refreshButton);
    CActiveLogicMgr::Instance()->GetDataThread()->SendNow();
    m_delayTimer->start();
}

void CActiveQueryState::RefreshAnswered(QWidget* tipWidget)
{
    if (!m_refreshing)
        return;
    m_refreshing = false;
    CActivePageHelper::SetRefreshed(m_refreshButton, QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
    CActivePageHelper::ShowTip(QStringLiteral("刷新成功"), tipWidget);
}

void CActiveQueryState::RefreshFailed()
{
    m_refreshing = false;
    if (m_refreshButton)
        CActivePageHelper::SetRefreshIdle(m_refreshButton);
}
