#pragma once

#include <QString>
#include <QWebEngineView>

class QWebEngineDownloadItem;

// The host's embedded browser: a web engine view whose downloads go to a chosen directory.
class CWebView : public QWebEngineView
{
    Q_OBJECT

public:
    explicit CWebView(QWidget* parent = nullptr);

    // False where the web engine cannot render (the offscreen and minimal platforms of
    // headless runs); pages then show a message instead of a view.
    static bool Available();

    void SetDownloadPath(const QString& dir);
    QString DownloadPath() const { return m_downloadPath; }

private:
    void OnDownloadRequested(QWebEngineDownloadItem* item);

    QString m_downloadPath;
};
