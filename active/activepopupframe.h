#pragma once

#include <QFrame>

class QAbstractItemDelegate;
class QAbstractItemView;
class QLabel;
class QVBoxLayout;

// What the join and leave pop-ups share: the frame, the title with its count, one list of
// two-line rows painted by CActivePopupItemDelegate, and the placement beside the click.
class CActivePopupFrame : public QFrame
{
    Q_OBJECT

public:
    static constexpr int kMinWidth = 320;
    static constexpr int kMaxWidth = 520;
    static constexpr int kMaxHeight = 480;

    void PopupAt(const QPoint& globalPos);
    QString Title() const;

protected:
    CActivePopupFrame(const QString& objectName, QWidget* parent);
    // Puts the list under the title; its rows are painted by the delegate given (the list
    // takes it), else by a CActivePopupItemDelegate.
    void SetList(QAbstractItemView* list, QAbstractItemDelegate* delegate = nullptr);
    void SetTitle(const QString& title);
    // Wide enough for the widest name and detail line (and a badge), tall enough for the rows.
    void FitTo(int rows);

private:
    QVBoxLayout* m_layout = nullptr;
    QLabel* m_title = nullptr;
    QAbstractItemView* m_list = nullptr;
};
