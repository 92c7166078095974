#pragma once

#include "server/activedailysum.h"

#include <QDate>
#include <QHash>
#include <QWidget>

class CActiveDailyItemDelegate;
class CActiveQueryState;
class CHoverTableView;
class CPageWidget;
class CStatisticHeaderView;
class QLabel;
class QPushButton;
class QTimer;

// The figures per group and day ("分日数据"): pages of 40 rows in the server's order (by day
// or by group), the group-name search sent to the server, and the server-side export.
class CActiveDailyStatisticWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CActiveDailyStatisticWidget(QWidget* parent = nullptr);

    // Queries one page (from 1) of the current mode, range and search text.
    void Query(int page);
    // Queries one page of a chosen range.
    void QueryDates(const QDate& begin, const QDate& end, int page);
    bool IsQuerying() const;
    // The facade reports the query failed: the wait ends without an answer.
    void OnQueryFailed();
    int SortMode() const { return m_sortMode; }
    // The page (from 1) last asked for.
    int Page() const { return m_page; }
    QString SearchText() const { return m_search; }
    // The range the daily rows cover: the chosen one, or in all-time mode the days since the
    // earliest group start the summary knows (at least the last 31).
    static void QueryRange(QDate* begin, QDate* end);
    // The export request's parameters for the current mode, range and search.
    QHash<QString, QString> ExportParams() const;
    CHoverTableView* TableView() const { return m_tableView; }
    CStatisticHeaderView* HeaderView() const { return m_header; }
    CPageWidget* Pager() const { return m_pager; }
    QString ExportTipText() const;

signals:
    void sgnQueryFailed();
    void sgnQueryFinished();

public slots:
    void OnSortByDateClicked();
    void OnSortByRoomClicked();
    void OnRefreshClicked();
    void OnSearchEdited(const QString& strText);
    void OnKboActiveRoomDailyQueryed(QList<CActiveDailySum> listDatas, int iCurPage, int iPageCount);
    void OnExportPercentChanged(int iNewPercent);
    void OnExportFinished(int iTaskType, QString strFile);
    void OnExportFailed(QString strMsg);
    void OnExportClicked();
    void OnExportCfgClicked();
    void OnCancelClicked(const QString& strRoomWxid);
    void OnPreviousPageClicked();
    void OnNextPageClicked();
    void OnGotoPageClicked(int iToPage);
    void OnTableSectionClicked(int logicalIndex);

protected:
    void changeEvent(QEvent* event) override;

private:
    void SetSortMode(int mode);
    void FitColumns();

    int m_sortMode = 1;
    int m_page = 1;
    QString m_search;
    bool m_exporting = false;
    QPushButton* m_pbtnSortByDate = nullptr;
    QPushButton* m_pbtnSortByRoom = nullptr;
    QLabel* m_labelExportTip = nullptr;
    QPushButton* m_pbtnExport = nullptr;
    QPushButton* m_pbtnExportCfg = nullptr;
    CHoverTableView* m_tableView = nullptr;
    CStatisticHeaderView* m_header = nullptr;
    CActiveDailyItemDelegate* m_delegate = nullptr;
    CActiveQueryState* m_query = nullptr;
    CPageWidget* m_pager = nullptr;
};
