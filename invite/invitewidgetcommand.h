#pragma once

#include <QWidget>

class CInviteRoomSet;
class QCheckBox;
class QLabel;
class QLineEdit;

// Editor of a command keyword and of the figures its reply shows.
class CInviteWidgetCommand : public QWidget
{
    Q_OBJECT

public:
    explicit CInviteWidgetCommand(QWidget* parent = nullptr);

    // Without a record: an empty command and every figure shown. A record that shows no
    // figure at all is offered with every figure, as a reply without figures says nothing.
    void Load(const CInviteRoomSet* set);
    bool IsEmpty() const;
    // Tips, when asked for, go to this editor.
    bool IsValid(bool bShowTip);
    QString Command() const;

    // The switches as they are stored. The two count switches are stored under each other's
    // names: the box "有效邀请数" goes to command_data_is_total_count and the box "邀请总数"
    // to command_data_is_valid_count, which is how every stored configuration reads them.
    bool DataIsRankNo() const;
    bool DataIsTotalCount() const;
    bool DataIsValidCount() const;

private:
    void UpdatePreview();

    QLineEdit* m_editCommand = nullptr;
    QCheckBox* m_cboxRankNo = nullptr;
    QCheckBox* m_cboxInviteCount = nullptr; // "邀请总数"
    QCheckBox* m_cboxValidCount = nullptr;  // "有效邀请数"
    QLabel* m_labelPreview = nullptr;
};
