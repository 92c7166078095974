#include "activeleavememberlisttip.h"

#include "activeleavememberlistmodel.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QScreen>
#include <QVBoxLayout>

CActiveLeaveMemberListTip::CActiveLeaveMemberListTip(QWidget* parent)
    : QFrame(parent, Qt::Popup), m_model(new CActiveLeaveMemberListModel(this))
{
    setObjectName(QStringLiteral("CActiveLeaveMemberListTip"));
    setStyleSheet(QStringLiteral("QFrame#CActiveLeaveMemberListTip{background:#ffffff;border:1px solid #d8dbe2;}"
                                 "QLabel#labelLeaveTitle{color:#4a4d5c;padding:8px 20px;"
                                 "border-bottom:1px solid #eef0f3;}"));
    resize(460, 320);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    m_labelTitle = new QLabel(this);
    m_labelTitle->setObjectName(QStringLiteral("labelLeaveTitle"));
    layout->addWidget(m_labelTitle);
    m_listView = new QListView(this);
    m_listView->setObjectName(QStringLiteral("listViewLeave"));
    m_listView->setStyleSheet(QStringLiteral("QListView{border:none;background:#ffffff;font-size:13px;}"
                                             "QListView::item{height: 28px;color: #222333;padding-left:20px;}"
                                             "QListView::item:hover{color: #222333;}"));
    m_listView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listView->setModel(m_model);
    m_listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_listView->setSelectionMode(QAbstractItemView::NoSelection);
    m_listView->setTextElideMode(Qt::ElideRight);
    // The item padding of the style sheet is not honoured by every style; the margin is.
    auto* listRow = new QHBoxLayout();
    listRow->setContentsMargins(14, 0, 0, 4);
    listRow->addWidget(m_listView);
    layout->addLayout(listRow, 1);
}

void CActiveLeaveMemberListTip::SetDatas(const QList<CActiveLeaveMemberInfo>& datas)
{
    m_model->SetDatas(datas);
    m_labelTitle->setText(QStringLiteral("退群成员（%1）").arg(datas.size()));
    // Wide enough for the longest line, within reason; longer ones are elided.
    ensurePolished();
    m_listView->ensurePolished();
    const QFontMetrics fm(m_listView->font());
    int widest = 0;
    for (const CActiveLeaveMemberInfo& info : datas)
        widest = qMax(widest, fm.horizontalAdvance(CActiveLeaveMemberListModel::LineText(info)));
    resize(qBound(360, widest + 80, 680), qBound(120, 48 + 28 * datas.size(), 420));
}

void CActiveLeaveMemberListTip::OnKboActiveLeaveQueryed(QList<CActiveLeaveMemberInfo> listDatas)
{
    SetDatas(listDatas);
}

void CActiveLeaveMemberListTip::PopupAt(const QPoint& globalPos)
{
    QPoint pos = globalPos + QPoint(4, 4);
    if (QScreen* screen = QGuiApplication::screenAt(globalPos)) {
        const QRect avail = screen->availableGeometry();
        pos.setX(qBound(avail.left(), pos.x(), avail.right() - width()));
        pos.setY(qBound(avail.top(), pos.y(), qMax(avail.top(), avail.bottom() - height())));
    }
    move(pos);
    show();
}
