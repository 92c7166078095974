/*
 * Streams HTTP downloads into one local directory. DownloadFile checks the name and URL, opens
 * "<name>.part", starts a GET and keeps the reply in m_pending with its id, URL, name and open
 * file. Each readyRead appends to that file. OnFinished takes the entry out, renames the part file
 * to the final name on success or deletes it otherwise, and reports through sgnFileDownloaded
 * either way. Destroying the object aborts the pending replies and removes their part files.
 */
#include "downloadfile.h"

#include "hostsettings.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

CDownloadFile::CDownloadFile(QObject* parent) : QObject(parent), m_network(new QNetworkAccessManager(this))
{
}

CDownloadFile::~CDownloadFile()
{
    // The map is emptied first and each reply is disconnected before it is aborted, so the
    // finished signal that abort emits does not reach OnFinished or emit from an object being
    // destroyed.
    const auto pending = m_pending;
    m_pending.clear();
    for (auto it = pending.cbegin(); it != pending.cend(); ++it) {
        it.key()->disconnect(this);
        it.key()->abort();
        if (it.value().file) {
            it.value().file->remove();
            delete it.value().file;
        }
    }
}

void CDownloadFile::SetLocalPath(const QString& directory)
{
    m_localPath = directory;
}

bool CDownloadFile::IsPlainFileName(const QString& fileName)
{
    // Rejects names that could leave the directory: empty, ".", anything containing ".." (so also
    // "a..b"), and any name with a slash or backslash.
    if (fileName.isEmpty() || fileName == QStringLiteral(".") || fileName.contains(QStringLiteral("..")))
        return false;
    return !fileName.contains(QLatin1Char('/')) && !fileName.contains(QLatin1Char('\\'));
}

QString CDownloadFile::ResolveUrl(const QString& url)
{
    // A URL starting with "//" gets the scheme of the statistics server URL, so "https" there
    // gives "https:" followed by the URL; without a scheme there, "http:" is used.
    if (!url.startsWith(QStringLiteral("//")))
        return url;
    QString scheme = QUrl(CHostSettings::StatUrl()).scheme();
    if (scheme.isEmpty())
        scheme = QStringLiteral("http");
    return scheme + QLatin1Char(':') + url;
}

void CDownloadFile::DownloadFile(const QString& id, const QString& url, const QString& fileName)
{
    const QUrl target(ResolveUrl(url));
    auto fail = [this, id, url, fileName]() {
        // Answered from the event loop, as a real download would be.
        QTimer::singleShot(0, this, [this, id, url, fileName]() { emit sgnFileDownloaded(id, url, false, fileName); });
    };
    // Rejected requests still answer through the signal, so callers handle every failure in one
    // place.
    if (!IsPlainFileName(fileName) || m_localPath.isEmpty() || !target.isValid() || target.scheme().isEmpty()) {
        fail();
        return;
    }
    QDir().mkpath(m_localPath);
    // The data goes to "<name>.part", so a file under the final name only appears once it is
    // complete.
    auto* file = new QFile(QDir(m_localPath).filePath(fileName + QStringLiteral(".part")));
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        delete file;
        fail();
        return;
    }
    QNetworkRequest request(target);
    // Redirects are followed unless they would go from HTTPS down to HTTP.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = m_network->get(request);
    m_pending.insert(reply, Pending{id, url, fileName, file});
    connect(reply, &QNetworkReply::readyRead, this, [this, reply]() {
        const auto it = m_pending.constFind(reply);
        if (it != m_pending.constEnd())
            it.value().file->write(reply->readAll());
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply]() { OnFinished(reply); });
}

void CDownloadFile::OnFinished(QNetworkReply* reply)
{
    const Pending pending = m_pending.take(reply);
    reply->deleteLater();
    if (!pending.file)
        return;
    // This writes the data that arrived after the last readyRead before the result is judged.
    pending.file->write(reply->readAll());
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Status 0 lets a reply without an HTTP status count as success. Any other status than 200
    // fails, including a 204 that reports no network error. A failed flush also counts as a
    // failure.
    bool success = reply->error() == QNetworkReply::NoError && (status == 0 || status == 200)
                   && pending.file->flush();
    pending.file->close();
    if (success) {
        const QString finalPath = QDir(m_localPath).filePath(pending.fileName);
        // An older file of the same name is removed first, because QFile::rename does not
        // overwrite.
        if (QFile::exists(finalPath))
            QFile::remove(finalPath);
        success = pending.file->rename(finalPath);
    }
    if (!success)
        pending.file->remove();
    delete pending.file;
    emit sgnFileDownloaded(pending.id, pending.url, success, pending.fileName);
}
