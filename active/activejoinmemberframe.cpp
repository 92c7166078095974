/*
 * Fills the join pop-up for one group. SetDetails stores the join times and inviters, and
 * SetMembers uses them only when it gets a list for that same group, so details must arrive first.
 * SetMembers sorts the member ids and hands them to the user list view. It then writes each row's
 * detail line, "left" badge and id tool tip into the model's roles for the delegate to paint.
 * Group membership and nicknames are asked of the host on every call, so the badge reflects the
 * host's state when the list is built, not when it was queried.
 */
#include "activejoinmemberframe.h"

#include "activeconstants.h"
#include "activejoinmemberitemdelegate.h"
#include "activeroomitemdelegate.h"
#include "base/displayformat.h"

#include <userlistview.h>
#include <zuduvivo.h>

using namespace ActiveConstants;

// The delegate is parented to the list view and goes with it; FitTo(0) sizes the frame for an
// empty list until the first SetMembers.
CActiveJoinMemberFrame::CActiveJoinMemberFrame(QWidget* parent)
    : CActivePopupFrame(QStringLiteral("CActiveJoinMemberFrame"), parent)
{
    m_userListView = new CUserListView(this);
    m_userListView->setObjectName(QStringLiteral("userListView"));
    m_delegate = new CActiveJoinMemberItemDelegate(m_userListView);
    SetList(m_userListView, m_delegate);
    FitTo(0);
}

// A member counts as gone when the host's current member list for the group lacks the id; the host
// is asked on every call, including twice per comparison in SetMembers' sort.
bool CActiveJoinMemberFrame::HasLeft(const QString& roomWxid, const QString& memberWxid)
{
    return !ZUdUvivo::Instance()->RoomInfo(roomWxid).MemberList().contains(memberWxid);
}

QString CActiveJoinMemberFrame::DetailText(const CActiveEnterMemberInfo& info)
{
    // An invalid join time leaves the time part empty, so the line can consist of the inviter part
    // alone.
    QString text = info.dtJoin.isValid() ? CDisplayFormat::Minute(info.dtJoin) + QStringLiteral(" 进群") : QString();
    if (!info.strInviterWxid.isEmpty()) {
        // The inviter's name in the group as the host knows it, else the id.
        QString inviter = ZUdUvivo::Instance()->NickName(info.strInviterWxid, info.strRoomWxid);
        if (inviter.isEmpty())
            inviter = info.strInviterWxid;
        // The " · " separator is added only after a time part: with both known the line reads
        // "<time> 进群 · 邀请人 <name>", with only an inviter just "邀请人 <name>".
        text += (text.isEmpty() ? QString() : QStringLiteral(" · ")) + QStringLiteral("邀请人 %1").arg(inviter);
    }
    return text;
}

void CActiveJoinMemberFrame::SetDetails(const QString& roomWxid, const QList<CActiveEnterMemberInfo>& details)
{
    // Replaces rather than merges, so details of an earlier group never mix in; m_detailsRoom lets
    // SetMembers check that the stored details belong to the list it receives.
    m_detailsRoom = roomWxid;
    m_details.clear();
    for (const CActiveEnterMemberInfo& info : details)
        m_details.insert(info.strMemberWxid, info);
}

void CActiveJoinMemberFrame::SetMembers(const QString& roomWxid, const QSet<QString>& members)
{
    m_roomWxid = roomWxid;
    QStringList ids(members.cbegin(), members.cend());
    // Members still in the group first, then the latest joins, then by name, so the list reads
    // the same every time.
    ZUdUvivo* host = ZUdUvivo::Instance();
    // Details stored for another group are ignored, so a stale set cannot label this group's
    // members; ids without a record then get a default join time and an empty detail line.
    const QHash<QString, CActiveEnterMemberInfo> details =
        m_detailsRoom == roomWxid ? m_details : QHash<QString, CActiveEnterMemberInfo>();
    // Three keys in turn: still in the group before gone; then later join before earlier; then the
    // locale-aware order of the group nicknames, so equal members keep a stable reading order.
    std::sort(ids.begin(), ids.end(), [&](const QString& a, const QString& b) {
        const bool leftA = HasLeft(roomWxid, a);
        const bool leftB = HasLeft(roomWxid, b);
        if (leftA != leftB)
            return !leftA;
        const QDateTime timeA = details.value(a).dtJoin;
        const QDateTime timeB = details.value(b).dtJoin;
        if (timeA != timeB)
            return timeA > timeB;
        return host->NickName(a, roomWxid).localeAwareCompare(host->NickName(b, roomWxid)) < 0;
    });
    m_userListView->SetUsers(roomWxid, ids);
    // What the rows show besides the name goes into their roles; the delegate only paints.
    QAbstractItemModel* model = m_userListView->model();
    // Row i is taken to be ids[i], the order passed to SetUsers just above.
    for (int row = 0; row < model->rowCount(); ++row) {
        const QString wxid = ids.at(row);
        const QModelIndex index = model->index(row, 0);
        model->setData(index, details.contains(wxid) ? DetailText(details.value(wxid)) : QString(), kRolePopupDetail);
        model->setData(index, HasLeft(roomWxid, wxid) ? CActiveRoomItemDelegate::LeftText() : QString(),
                       kRolePopupBadge);
        model->setData(index, wxid, Qt::ToolTipRole);
    }
    // Title and height follow the number of ids, including members who have since left.
    SetTitle(QStringLiteral("进群成员（%1）").arg(ids.size()));
    FitTo(ids.size());
}

void CActiveJoinMemberFrame::OnKboActiveEnterQueryed(QString strRoomWxid, QSet<QString> listMembers)
{
    SetMembers(strRoomWxid, listMembers);
}
