#pragma once

#include "server/inviteresult.h"

#include <QDate>
#include <QWidget>

class CInviteeListTip;
class CInviteOtherFrame;
class CStatisticHeaderView;
class CTabDateButton;
class InviteRecordDelegate;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// The rank table of the current invitation group (or of all of them): refresh, the group's
// encouragement line, the range of days counted, search, clearing, export and the invitee
// popup.
class CInviteTableDataWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CInviteTableDataWidget(QWidget* parent = nullptr);

    // Asks for the rank of the current group over the chosen days.
    void Query();
    // Invalid dates: all time. Asks again.
    void SetDateRange(const QDate& start, const QDate& end);
    QDate RangeStart() const { return m_start; }
    QDate RangeEnd() const { return m_end; }
    // Shows the encouragement line of the current group again.
    void UpdateEncourageLine();
    // The CSV text lines of the visible rows, header first (what an export writes).
    QList<QStringList> ExportRows() const;

    QTableView* TableView() const { return m_table; }
    CInviteeListTip* InviteeTip() const { return m_tip; }
    bool IsRefreshing() const { return m_refreshing; }

signals:
    void sgnInviteResultCountChanged(int iCount);
    void sgnEncourageSetClicked();

public slots:
    void OnClearDataClicked();
    void OnExportDataClicked();
    void OnRefreshClicked();
    void OnQueryClicked();
    void OnSearchTextEdited(QString strText);
    void OnTableSectionClicked(int iSection);
    void OnClickRecord(QString wxid, QString inviterName, QPoint pos, int iRowIndex);
    void OnEncourageSetClicked();
    void OnKboInviteResultQueryed(QString strRoomWxid, QString strMemberWxid, bool bIsFromUI,
                                  QList<InviteResult> listResults);
    void OnKboInviteRankFailed(QString strRoomWxid, QString strMemberWxid, bool bIsFromUI);
    void OnDateIconClicked();
    void OnDateCleared();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void EndRefresh(bool ok);

    QPushButton* m_btnRefresh = nullptr;
    QLabel* m_labelEncourage = nullptr;
    QPushButton* m_btnEncourageSet = nullptr;
    CTabDateButton* m_dateButton = nullptr;
    QLineEdit* m_editSearch = nullptr;
    QPushButton* m_btnQuery = nullptr;
    CInviteOtherFrame* m_other = nullptr;
    QTableView* m_table = nullptr;
    CStatisticHeaderView* m_header = nullptr;
    InviteRecordDelegate* m_delegate = nullptr;
    CInviteeListTip* m_tip = nullptr;
    bool m_refreshing = false;
    QDate m_start;
    QDate m_end;
};
