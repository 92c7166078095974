#pragma once

#include <QObject>

class CBgTipLabel;
class QPushButton;
class QTimer;
class QWidget;

// What the activity views share around their queries: the cover "正在查询数据......" over a
// table while its query runs, ended by the answer or by a failure; and, for a view with a
// refresh button, the refresh: the counts are sent now, the view asks again a second later,
// and the button tells when the answer came.
class CActiveQueryState : public QObject
{
    Q_OBJECT

public:
    // Long enough for the counts sent by SendNow to be in the server's figures.
    static constexpr int kRefreshDelayMs = 1000;

    explicit CActiveQueryState(QObject* parent);

    // The cover over this table; views without one only track the refresh.
    void CoverTable(QWidget* table);
    void Start();
    void Finish();
    // Ends a running query without its answer; false when none was running (a late failure
    // of a query whose answer already came changes nothing).
    bool Fail();
    bool IsQuerying() const;

    // The refresh button this state drives, shown idle.
    void SetRefreshButton(QPushButton* button);
    // Sends the counts still in the counter and asks again a second later (sgnRefreshDue).
    void StartRefresh();
    // The answer arrived: a running refresh shows its time and the tip "刷新成功".
    void RefreshAnswered(QWidget* tipWidget);
    // The query failed: a running refresh ends without the tip.
    void RefreshFailed();
    bool IsRefreshing() const { return m_refreshing; }
    QTimer* DelayTimer() const { return m_delayTimer; }

signals:
    void sgnRefreshDue();

private:
    CBgTipLabel* m_cover = nullptr;
    QPushButton* m_refreshButton = nullptr;
    QTimer* m_delayTimer = nullptr;
    bool m_refreshing = false;
};
