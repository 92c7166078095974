#pragma once

#include <QColor>
#include <QHeaderView>
#include <QRect>
#include <QString>
#include <functional>

// The horizontal header of the statistics tables: sections in the pages' look, the sort mark
// the page's source gives and, on the activity group table (type 7), a select-all box.
class CStatisticHeaderView : public QHeaderView
{
    Q_OBJECT

public:
    // Table types.
    enum TableType : int {
        kInviteTable = 6,
        kActiveRoomTable = 7,
        kActiveDailyTable = 8,
        kActiveMemberTable = 9,
    };
    // Sort marks as the managers give them per column.
    enum SortMark : int {
        kNotSortable = 0,
        kSortable = 1,
        kAscending = 2,
        kDescending = 3,
    };

    // What one section looks like; paintSection draws exactly this.
    struct SectionLook
    {
        QColor base;
        QColor fill;
        QColor text;
        Qt::Alignment alignment;
        QString upIcon;    // empty: none
        QString downIcon;  // empty: none
        QString checkIcon; // empty: no select-all box
    };

    CStatisticHeaderView(int tableType, QWidget* parent = nullptr);

    int TableType() const { return m_tableType; }
    void SetShowCheck(bool show);
    bool IsShowCheck() const { return m_showCheck; }
    // Qt::CheckState values; the caller repaints.
    void SetCheckState(int state);
    int CheckState() const { return m_checkState; }
    // Where the box was last drawn, in header coordinates.
    QRect CheckRect() const { return m_checkRect; }

    // Where the sort marks come from: the page that shows the table hands its manager's
    // state in. Without a source no column shows a mark.
    using SortStateSource = std::function<int(int column)>;
    void SetSortStateSource(SortStateSource source);
    int SortStateOf(int column) const;

    // The look of a section of a header of this type, given the column's sort mark.
    static SectionLook Look(int tableType, int section, int sortMark, bool showCheck, int checkState);

    // Narrow: titles that do not fit go on two lines, the margins shrink and the header grows
    // to two lines, so that a table in a narrow window keeps all its columns in view.
    void SetCompact(bool compact);
    bool IsCompact() const { return m_compact; }
    // The width a section needs for its title (with room for the sort mark), in either look.
    static int TitleWidth(const QFontMetrics& fm, const QString& title, bool compact);
    // The two lines a title takes in the narrow look (the second empty when it fits on one).
    static QStringList TitleLines(const QFontMetrics& fm, const QString& title, int width);

    QSize sizeHint() const override;

signals:
    void sgnSelectAllChecked(bool bchecked);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_tableType = 0;
    bool m_showCheck = false;
    int m_checkState = Qt::Unchecked;
    // Drawing is const in Qt's interface, but the hit test needs the last drawn place.
    mutable QRect m_checkRect;
    SortStateSource m_sortSource;
    bool m_compact = false;
};
