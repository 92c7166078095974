#pragma once

#include <QMessageBox>

#include <functional>

// The host's modal questions and notices, in the host's look.
class CMessageBox
{
public:
    static QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
                                                QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
                                                QMessageBox::StandardButton defaultButton = QMessageBox::No);
    static QMessageBox::StandardButton information(QWidget* parent, const QString& title, const QString& text);
    // Gives the box's standard buttons their Chinese texts (确定, 取消, 是, 否, ...).
    static void LocaliseButtons(QMessageBox* box);

    // Answers every box without showing it (host application scripts and tests). The hook
    // gets the title and text and returns the button pressed. An empty hook shows boxes again.
    using AnswerHook = std::function<QMessageBox::StandardButton(const QString& title, const QString& text)>;
    static void SetAnswerHook(AnswerHook hook);
};
