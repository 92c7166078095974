/*
 * Builds the four figure cards above the group table and keeps them current. The constructor
 * creates the cards in a fixed order, connects to the overview's sgnFiguresChanged and fills them
 * once. Update then reads the current and previous figures, the ranges and the pending state from
 * the overview, and rewrites each card's value, change line, colour and tool tip, and also the
 * range line. Values, Changes and RangeText read the shown texts back in card order.
 */
#include "activekpibar.h"

#include "activeoverview.h"
#include "base/displayformat.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// Up, down and unchanged, in the colours people read as such.
const char* ChangeColor(qint64 delta)
{
    // Positive is green, negative red and zero grey; the same grey is used when there is nothing
    // to compare.
    return delta > 0 ? "#1F9D55" : delta < 0 ? "#D64545" : "#8A8D99";
}
} // namespace

CActiveKpiBar::CActiveKpiBar(CActiveOverview* overview, QWidget* parent) : QFrame(parent), m_overview(overview)
{
    setObjectName(QStringLiteral("frameKpi"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 10, 12, 6);
    outer->setSpacing(6);
    m_range = new QLabel(this);
    m_range->setObjectName(QStringLiteral("labelKpiRange"));
    outer->addWidget(m_range);
    auto* row = new QHBoxLayout();
    row->setSpacing(10);
    outer->addLayout(row);
    // The order matters: Update's arrays follow it, and it treats index 2 (net joins) as a signed
    // value and index 3 (members) specially.
    m_cards << AddCard(QStringLiteral("发言次数"), "cardMessages", QStringLiteral("所有监控群的总发言次数"))
            << AddCard(QStringLiteral("发言人数"), "cardSpeakers", QStringLiteral("所有监控群的总发言人数"))
            << AddCard(QStringLiteral("净增成员"), "cardNetJoins", QStringLiteral("进群人数减去退群人数"))
            << AddCard(QStringLiteral("群成员数"), "cardMembers", QStringLiteral("所有监控群的成员数之和"));
    for (const Card& card : qAsConst(m_cards))
        row->addWidget(card.frame, 1);
    // Update runs once right after connecting, so the cards show figures before the first change
    // signal.
    connect(overview, &CActiveOverview::sgnFiguresChanged, this, &CActiveKpiBar::Update);
    Update();
}

CActiveKpiBar::Card CActiveKpiBar::AddCard(const QString& caption, const char* name, const QString& tip)
{
    Card card;
    card.frame = new QFrame(this);
    card.frame->setObjectName(QString::fromLatin1(name));
    // The property is what the style sheet's selector matches; labels inside the card get no
    // border and a transparent background.
    card.frame->setProperty("kpiCard", true);
    card.frame->setToolTip(tip);
    card.frame->setStyleSheet(QStringLiteral("QFrame[kpiCard=\"true\"]{background:#FFFFFF;border:1px solid #E3E6EC;"
                                             "border-radius:6px;}QLabel{border:none;background:transparent;}"));
    auto* layout = new QVBoxLayout(card.frame);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(2);
    auto* title = new QLabel(caption, card.frame);
    title->setStyleSheet(QStringLiteral("color:#5E6272;"));
    card.value = new QLabel(card.frame);
    card.value->setObjectName(QStringLiteral("labelKpiValue"));
    // The pages' style sheet sets every label's font; the figure's own rule wins over it.
    card.value->setStyleSheet(QStringLiteral("color:#2F333C;font-size:22px;font-weight:bold;"));
    card.change = new QLabel(card.frame);
    card.change->setObjectName(QStringLiteral("labelKpiChange"));
    layout->addWidget(title);
    layout->addWidget(card.value);
    layout->addWidget(card.change);
    return card;
}

QString CActiveKpiBar::ChangeText(qint64 current, qint64 previous, bool hasPrevious)
{
    if (!hasPrevious)
        return QStringLiteral("无上期对比");
    // Example: current 105 and previous 100 give delta 5 and share 0.05, so the text is "较上期 "
    // plus the formatted +5, followed by "+" and the formatted share in brackets; the sign of a
    // negative share is left to Share.
    const qint64 delta = current - previous;
    if (delta == 0)
        return QStringLiteral("较上期 持平");
    QString text = QStringLiteral("较上期 %1").arg(CDisplayFormat::Change(delta));
    // A share of a previous zero (or of a negative net) says nothing.
    if (previous > 0) {
        const double share = double(delta) / double(previous);
        text += QStringLiteral("（%1%2）").arg(delta > 0 ? QStringLiteral("+") : QString(), CDisplayFormat::Share(share));
    }
    return text;
}

void CActiveKpiBar::Update()
{
    const CActiveOverview::Figures now = m_overview->Current();
    const CActiveOverview::Figures before = m_overview->Previous();
    const bool has = m_overview->HasPrevious();
    // Both arrays are in card order so that index i names the same figure in each.
    const qint64 values[] = {now.messages, now.speakers, now.netJoins, now.members};
    const qint64 previous[] = {before.messages, before.speakers, before.netJoins, before.members};
    for (int i = 0; i < m_cards.size(); ++i) {
        const Card& card = m_cards.at(i);
        // Net joins can be negative and are shown with a sign; the other figures are plain counts.
        card.value->setText(i == 2 ? CDisplayFormat::Change(values[i]) : CDisplayFormat::Count(values[i]));
        // Groups without a member count before the range would read as members gained.
        const bool unknownMembers = i == 3 && has && !CActiveOverview::MembersComparable(now, before);
        // Order of precedence: while the previous period is still loading every card shows the
        // pending text, then the incomplete-members notice, then the computed change.
        card.change->setText(m_overview->PreviousPending() ? PendingText()
                             : unknownMembers              ? QStringLiteral("上期无完整成员记录")
                                                           : ChangeText(values[i], previous[i], has));
        // Colour follows the sign of current minus previous; it is grey without a previous period
        // or for incomparable member sums, even while the change text still reads as pending.
        card.change->setStyleSheet(
            QStringLiteral("color:%1;").arg(
                QLatin1String(has && !unknownMembers ? ChangeColor(values[i] - previous[i]) : "#8A8D99")));
        // With a previous period the tip gives its range and its figure, formatted like the card's
        // value; without one it explains how to get a comparison.
        card.change->setToolTip(has ? QStringLiteral("上期 %1：%2")
                                          .arg(CDisplayFormat::Range(m_overview->PreviousBegin(), m_overview->PreviousEnd()),
                                               i == 2 ? CDisplayFormat::Change(previous[i]) : CDisplayFormat::Count(previous[i]))
                                    : QStringLiteral("选择日期范围后与上一个等长时段对比"));
    }
    // An invalid begin date stands for all time, which has no previous range to name.
    QString range = m_overview->Begin().isValid()
                        ? QStringLiteral("%1，对比上期 %2")
                              .arg(CDisplayFormat::Range(m_overview->Begin(), m_overview->End()),
                                   CDisplayFormat::Range(m_overview->PreviousBegin(), m_overview->PreviousEnd()))
                        : QStringLiteral("全部时间");
    // The today mark warns that the range is still growing; the tool tip says so in full and is
    // cleared otherwise.
    if (m_overview->RangeHoldsToday())
        range += QStringLiteral("　·　含%1").arg(CDisplayFormat::TodayMark());
    m_range->setText(range);
    m_range->setToolTip(m_overview->RangeHoldsToday() ? QStringLiteral("今天还没有过完，今天的数字还会增加") : QString());
}

QStringList CActiveKpiBar::Values() const
{
    QStringList values;
    for (const Card& card : m_cards)
        values << card.value->text();
    return values;
}

QStringList CActiveKpiBar::Changes() const
{
    QStringList changes;
    for (const Card& card : m_cards)
        changes << card.change->text();
    return changes;
}

QString CActiveKpiBar::RangeText() const
{
    return m_range->text();
}
