#pragma once

#include "server/activedailysum.h"
#include "server/activeroomsum.h"

#include <QDate>
#include <QWidget>

class CActiveDailyStatisticWidget;
class CActiveMemberStatisticWidget;
class CActiveNoRoomWidget;
class CActiveQueryState;
class CActiveRoomStatisticWidget;
class CHTabBar1;
class CSearchLineEdit;
class CTabDateButton;
class QFrame;
class QPushButton;
class QStackedWidget;
class QTimer;

// The group-statistics tab: the summary per group, the figures per day, one group's members,
// or, with no monitored group, an invitation to choose some.
class CRoomActivePage : public QWidget
{
    Q_OBJECT

public:
    // Pages of the stacked widget, in order.
    enum Page : int {
        kPageNoRoom = 0,
        kPageRoomStatistic = 1,
        kPageMemberStatistic = 2,
        kPageDailyStatistic = 3,
    };
    // Buttons of the tab bar.
    enum Tab : int {
        kTabSum = 0,
        kTabDaily = 1,
    };

    explicit CRoomActivePage(QWidget* parent = nullptr);

    void StartWork();
    void StopWork();
    // Shows the statistics of a monitored group.
    void ShowRoomStatistic(const QString& roomWxid);
    // Offers a group that is not monitored yet for monitoring.
    void OfferRoomForMonitoring(const QString& roomWxid);
    // Refreshes the page from the monitored group list.
    void RefreshRoomList();

    QString OfferedRoom() const { return m_offeredRoom; }
    int CurrentPage() const;
    int CurrentTab() const;
    // Takes a range from the picker's times; false (with the tip) when it is refused.
    bool ApplyRange(qint64 beginSecs, qint64 endSecs);
    QString DateText() const;

    CActiveRoomStatisticWidget* RoomWidget() const { return m_roomWidget; }
    CActiveDailyStatisticWidget* DailyWidget() const { return m_dailyWidget; }
    CActiveMemberStatisticWidget* MemberWidget() const { return m_memberWidget; }
    QPushButton* RefreshButton() const { return m_btnRefresh; }
    CSearchLineEdit* SearchEdit() const { return m_lineEditSearch; }
    QTimer* DelayTimer() const;

public slots:
    void OnDeleteRoomClicked();
    void OnCfgRoomClicked();
    void OnTabClicked(int iButtonId);
    void OnSumDataClicked();
    void OnDailyDataClicked();
    void OnItemChanged();
    void OnDateChanged(QDate dateBegin, QDate dateEnd);
    void OnBackClicked();
    void OnRoomWxidChanged(QString strRoomWxid);
    void OnTabIconClicked();
    void OnTabNameClicked(QString strTabName);
    void OnDateCleared();
    void OnRefreshClicked();
    void OnSearchEdited(const QString& strText);
    void OnSearchReturnPressed();
    void OnQueryRoomFinished();
    void OnKboActiveRoomDeleted(QString strRoomWxid);
    void OnKboActiveRoomSumQueryed(QList<CActiveRoomSum> listDatas);
    void OnKboActiveRoomDailyQueryed(QList<CActiveDailySum> listDatas, int iCurPage, int iPageCount);
    void OnKboActiveRoomListAdded(QStringList listRoomWxid, int iBeforeRoomCount);
    void OnDelayRefresh();
    void OnDetailClicked(QString strRoomWxid);
    void OnTimeoutRefresh();
    void OnRoomCountChanged(int iRoomCount);

private:
    void ShowRange();
    void QueryCurrent();
    void ShowTabPage();

    QString m_offeredRoom;
    QFrame* m_frameMsgTop = nullptr;
    CHTabBar1* m_tabBar = nullptr;
    QPushButton* m_btnRefresh = nullptr;
    CSearchLineEdit* m_lineEditSearch = nullptr;
    CTabDateButton* m_tbtnSelectDate = nullptr;
    QPushButton* m_pbtnDeleteRoom = nullptr;
    QPushButton* m_btnCfgRoom = nullptr;
    QStackedWidget* m_stackedWidget = nullptr;
    CActiveNoRoomWidget* m_noRoomWidget = nullptr;
    CActiveRoomStatisticWidget* m_roomWidget = nullptr;
    CActiveMemberStatisticWidget* m_memberWidget = nullptr;
    CActiveDailyStatisticWidget* m_dailyWidget = nullptr;
    // The refresh of the summary and daily pages (they cover their own tables).
    CActiveQueryState* m_refresh = nullptr;
};
