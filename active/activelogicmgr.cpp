/*
 * Coordinates the active-group feature between the host, the plugin settings, the facade and the
 * worker threads. Host events are filtered to monitored groups: messages are queued on the data
 * thread, while joins, leaves and member counts are passed on to the facade. Facade signals drive
 * group additions and removals, history upload and deletion of accepted batches, and the query
 * answers that fill the lazily created table models. StartWork reconnects the host, starts the
 * data thread, queries the current range and starts the two timers; StopWork undoes this. Date
 * range state lives here, and every change of it is announced through sgnRangeChanged.
 */
#include "activelogicmgr.h"

#include "activeconstants.h"
#include "activedailyproxymodel.h"
#include "activedailytablemodel.h"
#include "activedatathread.h"
#include "activememberproxymodel.h"
#include "activemembertablemodel.h"
#include "activereadthread.h"
#include "activeroomproxymodel.h"
#include "activeroomtablemodel.h"
#include "activewritethread.h"
#include "base/zstatlogging.h"
#include "config/plugincfgmgr.h"
#include "db/datamgr.h"
#include "server/activeleavememberinfo.h"
#include "server/logicmgr.h"

#include <QMap>
#include <QTimer>
#include <zuduvivo.h>

using namespace ActiveConstants;

// Registers the row types and their lists and maps so that signals carrying them can be delivered
// through queued connections.
CActiveLogicMgr::CActiveLogicMgr(QObject* parent)
    : QObject(parent), m_memberCountTimer(new QTimer(this)), m_dateTimer(new QTimer(this))
{
    qRegisterMetaType<CActiveRoomSum>("CActiveRoomSum");
    qRegisterMetaType<QList<CActiveRoomSum>>("QList<CActiveRoomSum>");
    qRegisterMetaType<QMap<QString, CActiveRoomSum>>("QMap<QString, CActiveRoomSum>");
    qRegisterMetaType<CActiveMemberSum>("CActiveMemberSum");
    qRegisterMetaType<QList<CActiveMemberSum>>("QList<CActiveMemberSum>");
    qRegisterMetaType<QMap<QString, CActiveMemberSum>>("QMap<QString, CActiveMemberSum>");
    qRegisterMetaType<CActiveDailySum>("CActiveDailySum");
    qRegisterMetaType<QList<CActiveDailySum>>("QList<CActiveDailySum>");
    qRegisterMetaType<QMap<QString, CActiveDailySum>>("QMap<QString, CActiveDailySum>");
    qRegisterMetaType<CActiveLeaveMemberInfo>("CActiveLeaveMemberInfo");
    qRegisterMetaType<QList<CActiveLeaveMemberInfo>>("QList<CActiveLeaveMemberInfo>");

    // One timer re-reports every monitored group's member count; the other checks for a change of
    // day. Both run only between StartWork and StopWork.
    m_memberCountTimer->setInterval(kMemberCountPeriodMs);
    m_dateTimer->setInterval(kDayCheckPeriodMs);
    connect(m_memberCountTimer, &QTimer::timeout, this, &CActiveLogicMgr::OnTimeoutCheckWorkDate);
    connect(m_dateTimer, &QTimer::timeout, this, &CActiveLogicMgr::OnTimeoutDateChange);
    // Host connections are made here and again in StartWork; StopWork cuts them all.
    ConnectHost();
    ConnectFacade();
}

void CActiveLogicMgr::ConnectFacade()
{
    CLogicMgr* facade = CLogicMgr::Instance();
    // Direct connections: the facade's next step finds this manager's part done.
    connect(
        facade, &CLogicMgr::sgnPluginCfgReady, this,
        [this](bool bUploaded) {
            // Only a settings upload that succeeded resets the view to all time and queries it
            // again.
            if (bUploaded)
                OnConfigReady();
        },
        Qt::DirectConnection);
    connect(
        facade, &CLogicMgr::sgnActiveRoomsChanged, this,
        [this](QStringList added, QStringList removed) {
            // Additions are handled as one batch, removals one group at a time.
            if (!added.isEmpty())
                AddRooms(added);
            for (const QString& room : qAsConst(removed))
                RemoveRoom(room);
        },
        Qt::DirectConnection);
    connect(
        facade, &CLogicMgr::sgnHistoryUploadStarting, this,
        [this](int kind) {
            if (kind == ServerConstants::kHistoryActive)
                StartHistoryUpload();
        },
        Qt::DirectConnection);
    connect(facade, &CLogicMgr::sgnHistoryBatchAccepted, this, &CActiveLogicMgr::OnHistoryBatchAccepted,
            Qt::DirectConnection);
    // Leave and enter rows the server accepted are deleted from the local store by the write
    // thread.
    connect(
        facade, &CLogicMgr::sgnLeaveBatchAccepted, this,
        [this](QString room, QList<CLocalLeaveRoom> rows) { GetWriteThread()->DeleteLeave(room, rows); },
        Qt::DirectConnection);
    connect(
        facade, &CLogicMgr::sgnEnterBatchAccepted, this,
        [this](QString room, QList<CLocalEnterRoom> rows) { GetWriteThread()->DeleteEnter(room, rows); },
        Qt::DirectConnection);

    // The answers to the manager's queries fill its models.
    connect(facade, &CLogicMgr::sgnKboActiveRoomSumQueryed, this,
            [this](QList<CActiveRoomSum> rows) { RoomTableModel()->SetRows(rows); });
    // Page and page count are stored before the rows, so code reacting to the model's change
    // already reads the new page numbers.
    connect(facade, &CLogicMgr::sgnKboActiveRoomDailyQueryed, this,
            [this](QList<CActiveDailySum> rows, int page, int pageCount) {
                m_dailyPage = page;
                m_dailyPageCount = pageCount;
                DailyTableModel()->SetRows(rows);
            });
    connect(facade, &CLogicMgr::sgnKboActiveMemberSumQueryed, this,
            [this](QList<CActiveMemberSum> rows) { MemberTableModel()->SetRows(rows); });
}

// StopWork stops the data thread, which hands on what it still holds, before the thread is
// deleted; the data thread has no parent, unlike the read and write threads.
CActiveLogicMgr::~CActiveLogicMgr()
{
    StopWork();
    delete m_dataThread;
}

void CActiveLogicMgr::ConnectHost()
{
    ZUdUvivo* host = ZUdUvivo::Instance();
    // UniqueConnection keeps the connection from the constructor and the one from each StartWork
    // from doubling every host event.
    connect(host, &ZUdUvivo::sgnRecvMsg, this, &CActiveLogicMgr::OnRecvMsg, Qt::UniqueConnection);
    connect(host, &ZUdUvivoPrivate::sgnRoomMemdetailIncrease, this, &CActiveLogicMgr::OnRoomMemdetailIncrease,
            Qt::UniqueConnection);
    connect(host, &ZUdUvivoPrivate::sgnRoomMemDecrease, this, &CActiveLogicMgr::OnMemberCountDecreased,
            Qt::UniqueConnection);
    connect(host, &ZUdUvivoPrivate::sgnNewRoom, this, &CActiveLogicMgr::OnNewRoom, Qt::UniqueConnection);
}

// Work ----------------------------------------------------------------------------------

void CActiveLogicMgr::StartWork()
{
    // A stop cut the host's connections; work that starts again must hear the host again.
    ConnectHost();
    // Member counts are reported at once because the timer's first timeout comes only after a full
    // period.
    GetDataThread()->Start();
    // Queries the room sums for whichever range mode is in force.
    if (m_allDate)
        QueryRoomSumAll();
    else
        QueryRoomSum(m_dateBegin, m_dateEnd);
    m_memberCountTimer->start();
    ReportAllMemberCounts();
    m_dateTimer->start();
}

void CActiveLogicMgr::StopWork()
{
    // Cuts every connection from the host to this manager, so no messages or member events arrive
    // while work is stopped.
    ZUdUvivo::Instance()->disconnect(this);
    StopHistoryThreads();
    if (m_dataThread)
        m_dataThread->Stop();
    m_memberCountTimer->stop();
    m_dateTimer->stop();
}

CActiveDataThread* CActiveLogicMgr::GetDataThread()
{
    if (!m_dataThread) {
        // Created without a parent and deleted in the destructor; its batches of counts go
        // straight to the facade.
        m_dataThread = new CActiveDataThread();
        connect(m_dataThread, &CActiveDataThread::sgnMemberMsgSending, CLogicMgr::Instance(),
                &CLogicMgr::OnActiveMemberMsgSending);
    }
    return m_dataThread;
}

// History upload threads --------------------------------------------------------------

CActiveReadThread* CActiveLogicMgr::GetReadThread()
{
    if (m_readThread)
        return m_readThread;
    // Created on first use with this manager as parent; its upload signals feed the facade.
    m_readThread = new CActiveReadThread(this);
    CLogicMgr* facade = CLogicMgr::Instance();
    connect(m_readThread, &CActiveReadThread::sgnActiveRoomsAdding, facade, &CLogicMgr::OnActiveRoomsAdding);
    connect(m_readThread, &CActiveReadThread::sgnRoomDailysUploading, facade, &CLogicMgr::OnRoomDailysUploading);
    connect(m_readThread, &CActiveReadThread::sgnMemberDailysUploading, facade, &CLogicMgr::OnMemberDailysUploading);
    connect(m_readThread, &CActiveReadThread::sgnLeaveUploading, facade, &CLogicMgr::OnLeaveUploading);
    connect(m_readThread, &CActiveReadThread::sgnEnterUploading, facade, &CLogicMgr::OnEnterUploading);
    return m_readThread;
}

CActiveWriteThread* CActiveLogicMgr::GetWriteThread()
{
    if (m_writeThread)
        return m_writeThread;
    // The reader is created first so the writer's deletion signals can be wired to it: each
    // deletion of local rows is reported to the reader's matching DelUploading slot.
    CActiveReadThread* reader = GetReadThread();
    m_writeThread = new CActiveWriteThread(this);
    connect(m_writeThread, &CActiveWriteThread::sgnHisRoomDailyDataDeleted, reader,
            &CActiveReadThread::DelUploadingDailyRoom);
    connect(m_writeThread, &CActiveWriteThread::sgnHisMemberDailyDataDeleted, reader,
            &CActiveReadThread::DelUploadingDailyMember);
    connect(m_writeThread, &CActiveWriteThread::sgnHisLeaveRoomDataDeleted, reader,
            &CActiveReadThread::DelUploadingLeaveRoom);
    connect(m_writeThread, &CActiveWriteThread::sgnHisEnterRoomDataDeleted, reader,
            &CActiveReadThread::DelUploadingEnterRoom);
    return m_writeThread;
}

void CActiveLogicMgr::StartHistoryUpload()
{
    CDataMgr* data = CDataMgr::Instance();
    // A database found in the older location is moved to the local one first; if no local database
    // exists there is nothing to upload.
    if (data->IsActiveDbExist())
        data->MoveActiveDbToLocal();
    if (!data->IsActiveLocalDbExist())
        return;
    CActiveReadThread* reader = GetReadThread();
    CActiveWriteThread* writer = GetWriteThread();
    // One run per start of work: a second settings upload does not start another.
    if (reader->isRunning() || writer->isRunning())
        return;
    // Both threads work on the same local database path.
    reader->SetDbInfo(data->ActiveLocalDbPath(), QString());
    writer->SetDbInfo(data->ActiveLocalDbPath(), QString());
    reader->Start();
    writer->Start();
}

void CActiveLogicMgr::OnHistoryBatchAccepted(int batch, const QString& roomWxid, const QString& memberWxid)
{
    // Only room-daily and member-daily batches are handled here; leave and enter batches come
    // through their own signals.
    switch (batch) {
    case ServerConstants::kBatchRoomDaily:
        GetWriteThread()->DeleteRoomDaily(roomWxid);
        break;
    case ServerConstants::kBatchMemberDaily:
        GetWriteThread()->DeleteMemberDaily(roomWxid, memberWxid);
        break;
    default:
        break;
    }
}

void CActiveLogicMgr::StopHistoryThreads()
{
    if (m_readThread)
        m_readThread->Stop();
    if (m_writeThread)
        m_writeThread->Stop();
}

// Capture -------------------------------------------------------------------------------

void CActiveLogicMgr::OnRecvMsg(QVnRecvMsg msg)
{
    // Messages with no group, from unmonitored groups, or marked as system messages never reach
    // the data thread's queue.
    const QString room = msg.SendRoomId().trimmed();
    if (room.isEmpty() || !CPluginCfgMgr::Instance()->IsActiveRoom(room) || msg.IsSysMsg())
        return;
    GetDataThread()->AddRecvMsg(msg);
}

void CActiveLogicMgr::OnRoomMemdetailIncrease(QString room_id, QList<QVnRoomMemInfo> members)
{
    // Each joined member is recorded with the inviter, then one member-count report covers the
    // whole group.
    if (room_id.isEmpty() || members.isEmpty() || !CPluginCfgMgr::Instance()->IsActiveRoom(room_id))
        return;
    CLogicMgr* facade = CLogicMgr::Instance();
    for (const QVnRoomMemInfo& member : qAsConst(members))
        facade->SetKboActiveEnterRoom(room_id, member.inviterWxid, member.wxid);
    facade->SetKboActiveMemberCount({room_id});
}

void CActiveLogicMgr::OnMemberCountDecreased(QString room_id, QSet<QString> member_wxids)
{
    if (room_id.isEmpty() || member_wxids.isEmpty() || !CPluginCfgMgr::Instance()->IsActiveRoom(room_id))
        return;
    CLogicMgr* facade = CLogicMgr::Instance();
    facade->SetKboActiveMemberCount({room_id});
    // The set becomes a list in no particular order.
    facade->SetActiveLeaveRooms(room_id, QStringList(member_wxids.cbegin(), member_wxids.cend()));
}

void CActiveLogicMgr::OnNewRoom(QString strNewRoomWxid)
{
    CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
    if (strNewRoomWxid.isEmpty() || !cfg->IsJoinNewRoom())
        return;
    CLogicMgr* facade = CLogicMgr::Instance();
    // Additions still unanswered count: a burst of new groups must not pass the limit.
    if (facade->ActiveRoomCountWithAdding() < facade->GetActiveRoomLimit())
        facade->AddKboActiveRoomList({strNewRoomWxid}, true, false);
}

void CActiveLogicMgr::ReportAllMemberCounts()
{
    CLogicMgr::Instance()->SetKboActiveMemberCount(CPluginCfgMgr::Instance()->ActiveRoomList());
}

void CActiveLogicMgr::OnTimeoutCheckWorkDate()
{
    // Despite the slot's name, it only re-reports the member counts.
    ReportAllMemberCounts();
}

void CActiveLogicMgr::OnTimeoutDateChange()
{
    CheckDate(QDate::currentDate());
}

void CActiveLogicMgr::CheckDate(const QDate& today)
{
    // The first call always passes, because the work date starts unset.
    if (m_workDate == today)
        return;
    m_workDate = today;
    m_dateEnd = today;
    // The range end moves to today, and the start is pulled forward only when the span would reach
    // kMaxRangeDays. For example, if the start lies kMaxRangeDays days back, it becomes today
    // minus (kMaxRangeDays − 1), so the inclusive range holds exactly kMaxRangeDays days.
    if (m_dateBegin.daysTo(m_dateEnd) >= kMaxRangeDays)
        m_dateBegin = m_dateEnd.addDays(-(kMaxRangeDays - 1));
    qCDebug(lcActive) << "new day" << today << "range" << m_dateBegin << m_dateEnd;
    emit sgnDateChanged(m_dateBegin, m_dateEnd);
    ReportAllMemberCounts();
}

// Models --------------------------------------------------------------------------------

CActiveRoomTableModel* CActiveLogicMgr::RoomTableModel()
{
    if (!m_roomModel)
        m_roomModel = new CActiveRoomTableModel(this);
    return m_roomModel;
}

CActiveRoomProxyModel* CActiveLogicMgr::RoomProxyModel()
{
    if (!m_roomProxy) {
        m_roomProxy = new CActiveRoomProxyModel(this);
        m_roomProxy->setSourceModel(RoomTableModel());
    }
    return m_roomProxy;
}

CActiveDailyTableModel* CActiveLogicMgr::DailyTableModel()
{
    if (!m_dailyModel)
        m_dailyModel = new CActiveDailyTableModel(kDailyByDay, this);
    return m_dailyModel;
}

CActiveDailyProxyModel* CActiveLogicMgr::DailyProxyModel()
{
    if (!m_dailyProxy) {
        m_dailyProxy = new CActiveDailyProxyModel(this);
        m_dailyProxy->setSourceModel(DailyTableModel());
    }
    return m_dailyProxy;
}

CActiveMemberTableModel* CActiveLogicMgr::MemberTableModel()
{
    if (!m_memberModel)
        m_memberModel = new CActiveMemberTableModel(this);
    return m_memberModel;
}

CActiveMemberProxyModel* CActiveLogicMgr::MemberProxyModel()
{
    if (!m_memberProxy) {
        m_memberProxy = new CActiveMemberProxyModel(this);
        m_memberProxy->setSourceModel(MemberTableModel());
    }
    return m_memberProxy;
}

QList<CActiveRoomSum> CActiveLogicMgr::RoomRows() const
{
    // Before the first room query no model exists, and both answers are empty.
    return m_roomModel ? m_roomModel->Rows() : QList<CActiveRoomSum>();
}

int CActiveLogicMgr::RoomCount() const
{
    return m_roomModel ? m_roomModel->rowCount() : 0;
}

// Returns 0 for a column that is not sortable, 1 for sortable but not the sort column, 2 for
// ascending and 3 for descending.
int CActiveLogicMgr::SortStateOf(int column, bool sortable, int sortColumn, Qt::SortOrder order) const
{
    if (!sortable)
        return 0;
    if (column != sortColumn)
        return 1;
    return order == Qt::AscendingOrder ? 2 : 3;
}

int CActiveLogicMgr::RoomSortState(int column) const
{
    // Reads as not sortable until both the table and the proxy exist.
    if (!m_roomModel || !m_roomProxy)
        return 0;
    return SortStateOf(column, m_roomModel->IsSortable(column), m_roomProxy->sortColumn(), m_roomProxy->sortOrder());
}

int CActiveLogicMgr::MemberSortState(int column) const
{
    if (!m_memberModel || !m_memberProxy)
        return 0;
    return SortStateOf(column, m_memberModel->IsSortable(column), m_memberProxy->sortColumn(),
                       m_memberProxy->sortOrder());
}

int CActiveLogicMgr::DailySortState(int column) const
{
    if (!m_dailyModel)
        return 0;
    // Without a usable state the daily view reads as sorted by members, ascending.
    SortKey state = m_dailySortState;
    // A negative column marks "no state".
    if (state.first < 0)
        state = {kColMemberNumber, Qt::AscendingOrder};
    return SortStateOf(column, m_dailyModel->IsSortable(column), state.first, state.second);
}

void CActiveLogicMgr::SetDailySortKeys(const QList<SortKey>& keys)
{
    // The shown state is taken from the last key only when more than one key is given; with zero
    // or one key the earlier state stays.
    m_dailySortKeys = keys;
    if (keys.size() > 1)
        m_dailySortState = keys.last();
}

// Queries -------------------------------------------------------------------------------

void CActiveLogicMgr::QueryRoomSumAll()
{
    // The table is cleared first so old rows do not stay while the answer is pending. The stored
    // range is left as it was, and both date arguments are the range's start.
    RoomTableModel()->Clear();
    CLogicMgr::Instance()->GetKboActiveRoomSumDatas(ServerConstants::kRangeAll, m_dateBegin, m_dateBegin, QString());
}

void CActiveLogicMgr::QueryRoomSum(const QDate& begin, const QDate& end)
{
    StoreRange(begin, end);
    RoomTableModel()->Clear();
    CLogicMgr::Instance()->GetKboActiveRoomSumDatas(ServerConstants::kRangeDate, begin, end, QString());
}

void CActiveLogicMgr::QueryMemberSumAll()
{
    MemberTableModel()->Clear();
    CLogicMgr* facade = CLogicMgr::Instance();
    // The all-time member query still sends the stored range, for the group the facade has as
    // current.
    facade->GetKboActiveMemberDatas(facade->GetCurActiveRoom(), ServerConstants::kRangeAll, m_dateBegin, m_dateEnd,
                                    QString());
}

void CActiveLogicMgr::QueryMemberSum(const QDate& begin, const QDate& end)
{
    // Storing the range emits sgnRangeChanged only when it differs.
    StoreRange(begin, end);
    MemberTableModel()->Clear();
    CLogicMgr* facade = CLogicMgr::Instance();
    facade->GetKboActiveMemberDatas(facade->GetCurActiveRoom(), ServerConstants::kRangeDate, begin, end, QString());
}

void CActiveLogicMgr::QueryDaily(const QDate& begin, const QDate& end, int sortMode, const QString& search, int page,
                                 int pageSize)
{
    // All time on the daily page can span more days than a chosen range; the picker keeps
    // the last range it can show.
    if (begin.daysTo(end) < kMaxRangeDays)
        StoreRange(begin, end);
    // Cleared before asking; the page numbers are updated when the answer arrives.
    DailyTableModel()->Clear();
    CLogicMgr::Instance()->GetKboActiveRoomDailyDatas(begin, end, sortMode, search, page, pageSize);
}

void CActiveLogicMgr::OnConfigReady()
{
    // Switches to all-time mode, which signals only on a real change, then queries all time.
    SetAllDate(true);
    QueryRoomSumAll();
}

void CActiveLogicMgr::SetAllDate(bool allDate)
{
    if (m_allDate == allDate)
        return;
    m_allDate = allDate;
    emit sgnRangeChanged();
}

void CActiveLogicMgr::StoreRange(const QDate& begin, const QDate& end)
{
    // Setting the same range again emits nothing.
    if (m_dateBegin == begin && m_dateEnd == end)
        return;
    m_dateBegin = begin;
    m_dateEnd = end;
    emit sgnRangeChanged();
}

void CActiveLogicMgr::AddRooms(const QStringList& roomWxids)
{
    // Empty ids, groups already in the table and repeats within the list are skipped; the new rows
    // start from InitFromRoom.
    CActiveRoomTableModel* model = RoomTableModel();
    QSet<QString> shown;
    const QList<CActiveRoomSum> rows = model->Rows();
    for (const CActiveRoomSum& row : rows)
        shown.insert(row.strRoomWxid);
    QList<CActiveRoomSum> added;
    for (const QString& room : roomWxids) {
        if (room.isEmpty() || shown.contains(room))
            continue;
        CActiveRoomSum row;
        row.InitFromRoom(room);
        added.append(row);
        shown.insert(room);
    }
    model->AppendRows(added);
    // Emitted even when nothing was added.
    emit sgnRoomCountChanged(model->rowCount());
}

void CActiveLogicMgr::RemoveRoom(const QString& roomWxid)
{
    // Ids that the host's IsVnRoom does not accept are ignored.
    if (roomWxid.isEmpty() || !ZUdUvivo::Instance()->IsVnRoom(roomWxid))
        return;
    // Counts taken before the cancel must not bring the group's figures back.
    if (m_dataThread)
        m_dataThread->DropRoom(roomWxid);
    // The group leaves the room and daily tables; the member table is not touched here.
    RoomTableModel()->RemoveRoom(roomWxid);
    DailyTableModel()->RemoveRoom(roomWxid);
    emit sgnRoomCountChanged(RoomTableModel()->rowCount());
}
