#pragma once

#include <QFrame>
#include <QList>

class CActiveOverview;
class QLabel;

// The figures above the group table: messages, speakers, joins less leaves and members of
// the chosen range, each with its change from the period of equal length before it.
class CActiveKpiBar : public QFrame
{
    Q_OBJECT

public:
    explicit CActiveKpiBar(CActiveOverview* overview, QWidget* parent = nullptr);

    // What the cards show, in card order: the figure and the change line.
    QStringList Values() const;
    QStringList Changes() const;
    QString RangeText() const;

    // "较上期 +12（+5.0%）"; "较上期 持平"; without a previous period "无上期对比".
    static QString ChangeText(qint64 current, qint64 previous, bool hasPrevious);
    static QString PendingText() { return QStringLiteral("较上期 …"); }

private:
    struct Card
    {
        QFrame* frame = nullptr;
        QLabel* value = nullptr;
        QLabel* change = nullptr;
    };
    void Update();
    Card AddCard(const QString& caption, const char* name, const QString& tip);

    CActiveOverview* m_overview = nullptr;
    QLabel* m_range = nullptr;
    QList<Card> m_cards;
};
