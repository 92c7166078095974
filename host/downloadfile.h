#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class QFile;
class QNetworkAccessManager;
class QNetworkReply;

// Downloads files into one local directory: each to a temporary name first, renamed to
// the requested name only once complete.
class CDownloadFile : public QObject
{
    Q_OBJECT

public:
    explicit CDownloadFile(QObject* parent = nullptr);
    ~CDownloadFile() override;

    void SetLocalPath(const QString& directory);
    QString LocalPath() const { return m_localPath; }
    // A protocol-relative URL ("//host:port/...") takes the scheme of the configured
    // statistics server. The file name must be a plain name inside the local directory.
    void DownloadFile(const QString& id, const QString& url, const QString& fileName);

    static bool IsPlainFileName(const QString& fileName);
    static QString ResolveUrl(const QString& url);

signals:
    void sgnFileDownloaded(const QString& id, const QString& url, bool success, const QString& fileName);

private:
    struct Pending
    {
        QString id;
        QString url;
        QString fileName;
        QFile* file = nullptr;
    };

    void OnFinished(QNetworkReply* reply);

    QString m_localPath;
    QNetworkAccessManager* m_network = nullptr;
    QHash<QNetworkReply*, Pending> m_pending;
};
