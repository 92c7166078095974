/*
 * Shows short tip labels that close themselves, and gives ZUdUvivo the function it calls to
 * request them. Present returns at once when no QApplication exists. Called off the GUI thread, it
 * queues the call to the application's thread; otherwise it calls ShowTip directly. ShowTip puts a
 * CTipLabel in the anchor's window, or in the active window without an anchor, centres it and
 * closes it after kTipMs.
 */
#include "tiplabel.h"

#include "zuduvivo.h"

#include <QApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>

namespace {
constexpr int kTipMs = 2500;

// Tips may be asked for from any thread; widgets exist only on the GUI thread.
void Present(const QString& text, int kind, QWidget* anchor)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    if (QThread::currentThread() != app->thread()) {
        // QPointer turns null if the anchor is deleted before the queued call runs, so ShowTip
        // then falls back to the active window instead of using a dangling widget.
        QPointer<QWidget> target(anchor);
        QMetaObject::invokeMethod(app, [text, kind, target]() { CTipLabel::ShowTip(text, kind, target.data()); });
        return;
    }
    CTipLabel::ShowTip(text, kind, anchor);
}

// Loading the widget library gives the chat service its way to show tips on screen.
const bool g_presenterInstalled = [] {
    ZUdUvivo::SetTipPresenter(&Present);
    return true;
}();
} // namespace

CTipLabel::CTipLabel(const QString& text, int kind, QWidget* parent) : QLabel(text, parent)
{
    setObjectName(QStringLiteral("hostTipLabel"));
    // With this attribute, the timed close scheduled in ShowTip also deletes the label.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    setTextFormat(Qt::AutoText);
    // Kind 3 and kind 2 each get their own background colour; any other value gets the default
    // dark one.
    const QString background = kind == 3 ? QStringLiteral("rgba(200,60,60,230)")
                             : kind == 2 ? QStringLiteral("rgba(210,140,30,230)")
                                         : QStringLiteral("rgba(40,44,52,225)");
    setStyleSheet(QStringLiteral("QLabel#hostTipLabel{background:%1;color:white;border-radius:6px;"
                                 "padding:10px 18px;font-size:13px;}").arg(background));
    setMaximumWidth(420);
    adjustSize();
}

void CTipLabel::ShowTip(const QString& text, int kind, QWidget* anchor)
{
    QWidget* host = anchor ? anchor->window() : QApplication::activeWindow();
    if (!host)
        return;
    auto* tip = new CTipLabel(text, kind, host);
    // With an anchor, the tip is centred on the anchor's rectangle mapped into its window.
    // Example: a 300×100 anchor at (20,30) has centre (169,79), so a 200×60 tip moves to (69,49).
    const QRect area = anchor ? QRect(anchor->mapTo(host, QPoint(0, 0)), anchor->size()) : host->rect();
    tip->move(area.center() - QPoint(tip->width() / 2, tip->height() / 2));
    tip->raise();
    tip->show();
    QTimer::singleShot(kTipMs, tip, &QWidget::close);
}
