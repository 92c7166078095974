#pragma once

#include "server/activeleavememberinfo.h"
#include "server/activeroomsum.h"

#include <QItemSelection>
#include <QPoint>
#include <QSet>
#include <QWidget>

class CActiveJoinMemberFrame;
class CActiveKpiBar;
class CActiveOverview;
class CActiveTotalsRow;
class CActiveLeaveMemberListTip;
class CActiveRoomItemDelegate;
class CActiveQueryState;
class CHoverTableView;
class CStatisticHeaderView;
class QLabel;
class QPushButton;
class QTimer;

// The group summary ("汇总数据"): one row per monitored group over the chosen range, check
// boxes with the totals of the checked groups, row actions, and the local CSV export.
class CActiveRoomStatisticWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CActiveRoomStatisticWidget(QWidget* parent = nullptr);

    // Runs the summary query of the manager's mode and covers the table until it is answered.
    void Query();
    bool IsQuerying() const;
    // The facade reports the query failed: the wait ends without an answer.
    void OnQueryFailed();
    void ShowQuerying();
    CHoverTableView* TableView() const { return m_tableView; }
    CStatisticHeaderView* HeaderView() const { return m_header; }
    // The checked groups' rows, in table order.
    QList<CActiveRoomSum> CheckedRows() const;
    void SetChecked(const QString& roomWxid, bool checked);
    CActiveJoinMemberFrame* JoinFrame() const { return m_joinFrame; }
    CActiveLeaveMemberListTip* LeaveTip() const { return m_leaveTip; }
    CActiveOverview* Overview() const { return m_overview; }
    CActiveKpiBar* KpiBar() const { return m_kpiBar; }
    CActiveTotalsRow* TotalsRow() const { return m_totalsRow; }

    // The export file: a header, one line per group and the total line "汇总". False when the
    // file could not be written.
    static bool WriteRoomCsv(const QString& path, const QList<CActiveRoomSum>& rows);
    static QStringList CsvHeader();

signals:
    void sgnQueryFailed();
    void sgnDetailClicked(QString strRoomWxid);
    void sgnQueryFinished();

public slots:
    void OnRefreshClicked();
    void OnSearchEdited(const QString& strText);
    void OnKboActiveRoomSumQueryed(QList<CActiveRoomSum> listDatas);
    void OnKboActiveRoomDeleted(QString strRoomWxid);
    void OnKboActiveRoomListAdded(QStringList listRoomWxid, int iBeforeRoomCount);
    void OnExportClicked();
    void OnExportCfgClicked();
    void OnTableSectionClicked(int logicalIndex);
    void OnDetailClicked(const QString& strRoomWxid);
    void OnCancelClicked(const QString& strRoomWxid);
    void OnJoinCountClicked(const QString& strRoomWxid, const QPoint& point);
    void OnLeaveCountClicked(const QString& strRoomWxid, const QPoint& point);
    void OnKboActiveEnterQueryed(QString strRoomWxid, QSet<QString> listMembers, QPoint pnt);
    void OnKboActiveLeaveQueryed(QString strRoomWxid, QList<CActiveLeaveMemberInfo> listDatas, QPoint pnt);
    void OnSelectAllChecked(bool bchecked);
    void OnSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);

protected:
    void changeEvent(QEvent* event) override;

private:
    void FitColumns();
    void OnCheckClicked(int row);
    void UpdateTotals();
    QLabel* AddFigure(QLayout* layout, const QString& caption, const char* name);

    CActiveOverview* m_overview = nullptr;
    CActiveKpiBar* m_kpiBar = nullptr;
    CActiveTotalsRow* m_totalsRow = nullptr;
    CHoverTableView* m_tableView = nullptr;
    CStatisticHeaderView* m_header = nullptr;
    CActiveRoomItemDelegate* m_delegate = nullptr;
    CActiveQueryState* m_query = nullptr;
    QLabel* m_labelCheckCount = nullptr;
    QLabel* m_labelMemberCount = nullptr;
    QLabel* m_labelEnterMemberCount = nullptr;
    QLabel* m_labelLeaveMemberCount = nullptr;
    QLabel* m_labelMsgMemberCount = nullptr;
    QLabel* m_labelMsgCount = nullptr;
    QLabel* m_labelMsgRate = nullptr;
    QPushButton* m_pbtnExport = nullptr;
    QPushButton* m_pbtnExportCfg = nullptr;
    CActiveJoinMemberFrame* m_joinFrame = nullptr;
    CActiveLeaveMemberListTip* m_leaveTip = nullptr;
};
