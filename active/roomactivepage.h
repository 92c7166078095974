#pragma once

#include <QWidget>

// The group-statistics tab.
class CRoomActivePage : public QWidget
{
    Q_OBJECT

public:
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

private:
    QString m_offeredRoom;
};
