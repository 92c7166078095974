/*
 * Holds the static helpers that the activity pages share. The date helpers turn the picker's epoch
 * seconds into local days, refuse ranges that are too long, and switch CActiveLogicMgr out of
 * all-time mode. FitColumns measures headers and sample cells into fixed column widths and hands
 * them to a hidden per-view CStretchKeeper. The keeper redoes the layout on each viewport resize,
 * choosing between the wide and compact widths and deciding whether the name column stretches or
 * scrolls. The rest covers the refresh button's three states, the proposed CSV path and save
 * dialog, and the tip and export-path requests.
 */
#include "activepagehelper.h"

#include "activeconstants.h"
#include "activelogicmgr.h"
#include "base/displayformat.h"
#include "export/exportlogicmgr.h"
#include "widgets/statisticheaderview.h"
#include "widgets/tabdatebutton.h"

#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QHeaderView>
#include <QIcon>
#include <QJsonObject>
#include <QPushButton>
#include <QTableView>
#include <filedialog.h>
#include <filterpopupfriendtime.h>
#include <pluginid.h>
#include <zuduvivo.h>

#include <algorithm>

QString CActivePageHelper::Img(const char* name)
{
    return QStringLiteral(":/ZIRiviRevorurur/Res/Imgs/") + QString::fromLatin1(name);
}

bool CActivePageHelper::IsRangeTooLong(const QDate& begin, const QDate& end)
{
    // Because the check uses daysTo, at most kMaxRangeDays days counted inclusively are accepted.
    // One more day is refused.
    return begin.daysTo(end) >= ActiveConstants::kMaxRangeDays;
}

QString CActivePageHelper::RangeTooLongTip()
{
    return QStringLiteral("当前选中的日期范围已超过%1天，请重新选择").arg(ActiveConstants::kMaxRangeDays);
}

QString CActivePageHelper::RangeText(const QDate& begin, const QDate& end)
{
    return CDisplayFormat::Range(begin, end);
}

bool CActivePageHelper::DaysFromTimes(qint64 beginSecs, qint64 endSecs, QDate* begin, QDate* end)
{
    // A value of 0 or below means the picker has no choice, so both outputs stay untouched.
    if (beginSecs <= 0 || endSecs <= 0)
        return false;
    *begin = QDateTime::fromSecsSinceEpoch(beginSecs).date();
    *end = QDateTime::fromSecsSinceEpoch(endSecs).date();
    return true;
}

namespace {
// Keeps the stretch column (the names) readable in a narrow table. A table that may go narrow
// first takes its narrow look (titles on two lines, narrower columns); below the width the
// names need even then, the names stop stretching and the table scrolls sideways instead.
class CStretchKeeper : public QObject
{
public:
    // The keeper is a child of the view, so it lives as long as the view. It filters the viewport,
    // whose resize is the width that matters.
    CStretchKeeper(QTableView* view, int column) : QObject(view), m_view(view), m_column(column)
    {
        setObjectName(Name());
        view->viewport()->installEventFilter(this);
    }

    static QString Name() { return QStringLiteral("stretchKeeper"); }

    void SetColumns(int column, const QHash<int, int>& wide, const QHash<int, int>& compact)
    {
        m_column = column;
        m_wide = wide;
        m_compact = compact;
    }

    // The compact look is chosen with the wide widths: it applies when the wide columns leave less
    // than kNameWidth for the names. For example, with a viewport 600 px wide and wide columns
    // totalling 500, 100 < 130, so the table goes compact. If the compact columns total 450, 150
    // >= 100 and the names stretch. In a 500 px viewport, 50 < 100, so the names are fixed at 100
    // and the table scrolls.
    void Update()
    {
        QHeaderView* header = m_view->horizontalHeader();
        // Nothing is done until the column exists, which covers a view with no model yet.
        if (m_column < 0 || m_column >= header->count())
            return;
        const int width = m_view->viewport()->width();
        const bool compact = !m_compact.isEmpty() && width - Fixed(m_wide) < kNameWidth;
        const QHash<int, int>& widths = compact ? m_compact : m_wide;
        if (auto* statistic = qobject_cast<CStatisticHeaderView*>(header))
            statistic->SetCompact(compact);
        for (auto it = widths.cbegin(); it != widths.cend(); ++it)
            header->resizeSection(it.key(), it.value());
        const int nameWidth = compact ? kCompactNameWidth : kNameWidth;
        const bool roomy = width - Fixed(widths) >= nameWidth;
        header->setSectionResizeMode(m_column, roomy ? QHeaderView::Stretch : QHeaderView::Fixed);
        if (!roomy)
            header->resizeSection(m_column, nameWidth);
    }

    static constexpr int kNameWidth = 130;
    static constexpr int kCompactNameWidth = 100;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            Update();
        // The event is never consumed, so the viewport still handles its own resize.
        return QObject::eventFilter(watched, event);
    }

private:
    // Hidden columns take no space, so their widths are left out of the sum.
    int Fixed(const QHash<int, int>& widths) const
    {
        const QHeaderView* header = m_view->horizontalHeader();
        int fixed = 0;
        for (auto it = widths.cbegin(); it != widths.cend(); ++it) {
            if (!header->isSectionHidden(it.key()))
                fixed += it.value();
        }
        return fixed;
    }

    QTableView* m_view;
    int m_column;
    QHash<int, int> m_wide;
    QHash<int, int> m_compact;
};
} // namespace

// Only the first kSampleRows rows are measured, so a longer table can hold wider cells than its
// column.
void CActivePageHelper::FitColumns(QTableView* view, int stretchColumn, const QHash<int, int>& minWidths,
                                   const QHash<int, int>& compactMinWidths)
{
    QAbstractItemModel* model = view->model();
    QHeaderView* header = view->horizontalHeader();
    if (!model)
        return;
    const QFontMetrics headerFm(header->font());
    const QFontMetrics cellFm(view->font());
    constexpr int kMargins = 22;   // text margins of the cells
    constexpr int kSampleRows = 50; // enough to see the widths without measuring a long table
    // The compact widths are computed only when floors are given and the header can show the
    // narrow look.
    const bool mayCompact = !compactMinWidths.isEmpty() && qobject_cast<CStatisticHeaderView*>(header);
    QHash<int, int> wide;
    QHash<int, int> compact;
    for (int column = 0; column < model->columnCount(); ++column) {
        if (column == stretchColumn) {
            header->setSectionResizeMode(column, QHeaderView::Stretch);
            continue;
        }
        int cells = 0;
        const int rows = qMin(model->rowCount(), kSampleRows);
        for (int row = 0; row < rows; ++row)
            cells = qMax(cells, cellFm.horizontalAdvance(model->index(row, column).data().toString()) + kMargins);
        const QString title = model->headerData(column, Qt::Horizontal).toString();
        // The wide width is the largest of the one-line title, the widest sampled cell and the
        // column's floor. The compact width also respects the header's minimum section size.
        wide.insert(column, std::max({CStatisticHeaderView::TitleWidth(headerFm, title, false), cells, minWidths.value(column, 0)}));
        if (mayCompact)
            compact.insert(column, std::max({CStatisticHeaderView::TitleWidth(headerFm, title, true), cells,
                                         compactMinWidths.value(column, 0), header->minimumSectionSize()}));
        header->setSectionResizeMode(column, QHeaderView::Fixed);
    }
    // One keeper per view, found by its name (it has no meta-object of its own to cast by).
    auto* keeper = static_cast<CStretchKeeper*>(
        view->findChild<QObject*>(CStretchKeeper::Name(), Qt::FindDirectChildrenOnly));
    // A second FitColumns on the same view, for example after the model is reset, reuses the
    // keeper instead of stacking filters.
    if (!keeper)
        keeper = new CStretchKeeper(view, stretchColumn);
    keeper->SetColumns(stretchColumn, wide, compact);
    // The keeper is updated once now, because no resize may come after the widths change.
    keeper->Update();
}

// Refreshing disables the button so it can't be pressed twice. SetRefreshed and SetRefreshIdle
// turn it back on.
void CActivePageHelper::SetRefreshing(QPushButton* button)
{
    button->setIcon(QIcon(Img("btn_refreshing.png")));
    button->setText(QStringLiteral("刷新中..."));
    button->setEnabled(false);
}

void CActivePageHelper::SetRefreshed(QPushButton* button, const QString& timeText)
{
    button->setIcon(QIcon(Img("btn_refresh.png")));
    button->setText(QStringLiteral("刷新于%1").arg(timeText));
    button->setEnabled(true);
}

void CActivePageHelper::SetRefreshIdle(QPushButton* button)
{
    button->setIcon(QIcon(Img("btn_refresh.png")));
    button->setText(QStringLiteral("刷新"));
    button->setEnabled(true);
}

QString CActivePageHelper::ProposedPath(const QString& prefix)
{
    QString dir = CExportLogicMgr::Instance()->GetExportPath();
    // If no export path has been set, the home directory is proposed.
    if (dir.isEmpty())
        dir = QDir::homePath();
    return QDir(dir).filePath(prefix + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"))
                              + QStringLiteral(".csv"));
}

QString CActivePageHelper::AskSavePath(QWidget* parent, const QString& prefix)
{
    return CFileDialog::GetSaveFileName(parent, QStringLiteral("保存"), ProposedPath(prefix),
                                        QStringLiteral("Text files (*.csv)"));
}

QString CActivePageHelper::FileLink(const QString& path)
{
    // The path fills both the href and the visible text.
    return QStringLiteral("<a href='file:///%1'>%1</a>").arg(path);
}

void CActivePageHelper::ShowTip(const QString& text, QWidget* widget)
{
    ZUdUvivo::Instance()->ShowTipMsg(text, 1, widget);
}

void CActivePageHelper::RequestExportPath()
{
    ZUdUvivo::Instance()->PluginDoWork(CPluginId::RADovudedIzazi(),
                                       QJsonObject{{QStringLiteral("from_id"), CPluginId::ZIRiviRevorurur()},
                                                   {QStringLiteral("request"), CPluginReq::ShowExportPath()}},
                                       false);
}

// The order matters. The days are computed and checked before the manager leaves all-time mode, so
// a refused range keeps the mode as it was. Only the mode is changed here, and the days are
// returned through begin and end.
bool CActivePageHelper::TakeRange(qint64 beginSecs, qint64 endSecs, QWidget* tipWidget, QDate* begin, QDate* end)
{
    if (!DaysFromTimes(beginSecs, endSecs, begin, end))
        return false;
    if (IsRangeTooLong(*begin, *end)) {
        ShowTip(RangeTooLongTip(), tipWidget);
        return false;
    }
    CActiveLogicMgr::Instance()->SetAllDate(false);
    return true;
}

void CActivePageHelper::ShowRange(CTabDateButton* button)
{
    CActiveLogicMgr* mgr = CActiveLogicMgr::Instance();
    // All time shows fixed text, unchecked, with no clear button. A range shows its dates,
    // checked, with the clear button.
    if (mgr->IsAllDate()) {
        button->SetText(QStringLiteral("全部时间"));
        button->SetChecked(false);
        button->HideClear();
    } else {
        button->SetText(RangeText(mgr->DateBegin(), mgr->DateEnd()));
        button->SetChecked(true);
        button->ShowClear();
    }
}

void CActivePageHelper::PickRange(QWidget* parent, CTabDateButton* button, std::function<void(qint64, qint64)> apply)
{
    // The popup starts on the manager's current range. The callback runs on each confirmation,
    // with parent as its context, so it stops once parent is gone.
    auto* popup = new CFilterPopupFriendTime(parent);
    CActiveLogicMgr* mgr = CActiveLogicMgr::Instance();
    popup->SetRange(mgr->DateBegin(), mgr->DateEnd());
    QObject::connect(popup, &CFilterPopupFriendTime::sgnTimeConfirmed, parent,
                     [popup, apply]() { apply(popup->BeginTime(), popup->EndTime()); });
    popup->PopupBelow(button);
}
