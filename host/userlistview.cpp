/*
 * Fills a private QStandardItemModel with one row per id. Each row stores the name, head image, id
 * and group id as item data when SetUsers runs. Users and Count read that model back in row order.
 */
#include "userlistview.h"

#include "zuduvivo.h"

#include <QStandardItemModel>

CUserListView::CUserListView(QWidget* parent) : QListView(parent), m_model(new QStandardItemModel(this))
{
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setMouseTracking(true);
    setUniformItemSizes(true);
}

void CUserListView::SetUsers(const QString& roomId, const QStringList& wxids)
{
    m_model->clear();
    ZUdUvivo* host = ZUdUvivo::Instance();
    for (const QString& wxid : wxids) {
        // The name is resolved in the context of roomId and stored, so it does not follow later
        // renames until SetUsers runs again.
        auto* item = new QStandardItem(host->NickName(wxid, roomId));
        item->setData(wxid, kRoleWxid);
        item->setData(roomId, kRoleRoomId);
        item->setData(QIcon(host->GetUserHeadImg(wxid, 28)), Qt::DecorationRole);
        m_model->appendRow(item);
    }
}

QStringList CUserListView::Users() const
{
    QStringList ids;
    for (int row = 0; row < m_model->rowCount(); ++row)
        ids.append(m_model->item(row)->data(kRoleWxid).toString());
    return ids;
}

int CUserListView::Count() const
{
    return m_model->rowCount();
}
