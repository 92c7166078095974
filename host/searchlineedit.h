#pragma once

#include <QLineEdit>

// The host's search field: a magnifier in front, a clear button while there is text.
class CSearchLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit CSearchLineEdit(QWidget* parent = nullptr);
};
