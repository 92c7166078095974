#pragma once

#include <QWidget>

class CAnimatedTextEdit;
class CEncourageTip;
class CInviteRoomSet;
class QSpinBox;
class QToolButton;

// Editor of an encouragement text with its placeholders and of the delay before it is sent.
class CInviteWidgetEncourage : public QWidget
{
    Q_OBJECT

public:
    explicit CInviteWidgetEncourage(QWidget* parent = nullptr);

    // Without a record: an empty text and a delay of 0, which the box shows as its least.
    void Load(const CInviteRoomSet* set);
    bool IsEmpty() const;
    // Tips, when asked for, go to this editor.
    bool IsValid(bool bShowTip);
    // The trimmed text with its placeholders written out.
    QString Text() const;
    int Delay() const;

    CAnimatedTextEdit* TextEdit() const { return m_editEncourage; }
    CEncourageTip* Tip() const { return m_tip; }

public slots:
    // A placeholder button: its "replaceText" goes in at the cursor.
    void OnExtButtonClicked();

private:
    QToolButton* AddVarButton(const QString& text, const QString& image, const char* name);

    CAnimatedTextEdit* m_editEncourage = nullptr;
    QSpinBox* m_spinDelay = nullptr;
    CEncourageTip* m_tip = nullptr;
};
