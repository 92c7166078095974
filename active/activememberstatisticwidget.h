#pragma once

#include "server/activemembersum.h"

#include <QWidget>

class CActiveMemberItemDelegate;
class CActiveQueryState;
class CHoverTableView;
class CSearchLineEdit;
class CStatisticHeaderView;
class CTabDateButton;
class QLabel;
class QPushButton;
class QTimer;

// The members of one monitored group: messages, active days, join and last message time, for
// all time or a range, with search, refresh and the member CSV export.
class CActiveMemberStatisticWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CActiveMemberStatisticWidget(QWidget* parent = nullptr);

    QString RoomWxid() const { return m_roomWxid; }
    // The line beside the group's name: members shown, their speakers and messages, to be set
    // against the group's summary row; empty while no member is shown.
    QString TotalsText() const;
    void Query();
    bool IsQuerying() const;
    // The facade reports the query failed: the wait ends without an answer.
    void OnQueryFailed();
    // Takes a range from the picker's times; false (with the tip) when it is refused.
    bool ApplyRange(qint64 beginSecs, qint64 endSecs);
    void ShowRange();
    CHoverTableView* TableView() const { return m_tableView; }
    CStatisticHeaderView* HeaderView() const { return m_header; }
    QPushButton* RefreshButton() const { return m_btnRefresh; }
    QTimer* DelayTimer() const;
    CTabDateButton* DateButton() const { return m_tbtnSelectDate; }

    static QStringList CsvHeader();
    // The member export of these rows of the group.
    static bool WriteMemberCsv(const QString& path, const QString& roomWxid, const QList<CActiveMemberSum>& rows);

signals:
    void sgnQueryFailed();
    void sgnBackClicked();

public slots:
    void OnRefreshClicked();
    void OnExportClicked();
    void OnExportCfgClicked();
    void OnSearchEdited(const QString& strText);
    void OnBackClicked();
    void OnItemClicked();
    void OnQueryMemberFinished();
    void OnRoomWxidChanged(QString strRoomWxid);
    void OnTableSectionClicked(int logicalIndex);
    void OnTabIconClicked();
    void OnTabNameClicked(QString strTabName);
    void OnDateCleared();
    void OnKboActiveMemberSumQueryed(QList<CActiveMemberSum> listDatas);
    void OnDelayRefresh();
    void OnTimeoutRefresh();

private:
    QString m_roomWxid;
    QPushButton* m_btnBack = nullptr;
    QLabel* m_labelRoomName = nullptr;
    QLabel* m_labelTotals = nullptr;
    CTabDateButton* m_tbtnSelectDate = nullptr;
    QPushButton* m_btnRefresh = nullptr;
    CSearchLineEdit* m_lineEditSearch = nullptr;
    QPushButton* m_pbtnExport = nullptr;
    QPushButton* m_pbtnExportCfg = nullptr;
    CHoverTableView* m_tableView = nullptr;
    CStatisticHeaderView* m_header = nullptr;
    CActiveMemberItemDelegate* m_delegate = nullptr;
    CActiveQueryState* m_query = nullptr;
};
