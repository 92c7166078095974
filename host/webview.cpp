/*
 * Wraps the web engine view with its context menu turned off. Downloads from its own page go into
 * a configurable directory, which is created as needed.
 */
#include "webview.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QWebEngineDownloadItem>
#include <QWebEnginePage>
#include <QWebEngineProfile>

CWebView::CWebView(QWidget* parent) : QWebEngineView(parent)
{
    setContextMenuPolicy(Qt::NoContextMenu);
    // The profile is shared by every view; each view takes only its own page's downloads.
    connect(page()->profile(), &QWebEngineProfile::downloadRequested, this, &CWebView::OnDownloadRequested);
}

bool CWebView::Available()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void CWebView::SetDownloadPath(const QString& dir)
{
    m_downloadPath = dir;
}

void CWebView::OnDownloadRequested(QWebEngineDownloadItem* item)
{
    // Requests from other views' pages, or ones already past the requested state, are left alone;
    // an empty path keeps the engine's default directory.
    if (!item || item->page() != page() || item->state() != QWebEngineDownloadItem::DownloadRequested)
        return;
    if (!m_downloadPath.isEmpty()) {
        QDir().mkpath(m_downloadPath);
        item->setDownloadDirectory(m_downloadPath);
    }
    item->accept();
}
