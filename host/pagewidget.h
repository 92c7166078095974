#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// The host's pager under a table: previous, "current / count", next, and a field to jump to a
// page. Pages count from 1; the widget only asks, the owner queries and then calls SetPage.
class CPageWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CPageWidget(QWidget* parent = nullptr);

    void SetPage(int currentPage, int pageCount);
    int CurrentPage() const { return m_current; }
    int PageCount() const { return m_count; }
    // The page the go-to field asks for, kept within 1..count; 0 when the field is empty.
    int RequestedPage() const;

signals:
    void sgnPreviousPage();
    void sgnNextPage();
    void sgnGotoPage(int iToPage);

public slots:
    void OnPreviousClicked();
    void OnNextClicked();
    void OnGotoClicked();

private:
    void UpdateButtons();

    int m_current = 0;
    int m_count = 0;
    QPushButton* m_btnPrevious = nullptr;
    QLabel* m_labelPage = nullptr;
    QPushButton* m_btnNext = nullptr;
    QLineEdit* m_editPage = nullptr;
    QPushButton* m_btnGoto = nullptr;
};
