/*
 * Builds the report server's addresses from application properties. EntryUrl gathers the entry
 * parameters, signs their query text with the shared key, adds the signature as one more parameter
 * and sets the final query.
 */
#include "reportaddress.h"

#include "reportsconstants.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QStringList>
#include <zuduvivo.h>

using namespace ReportsConstants;

QString CReportAddress::Property(const char* name)
{
    const QCoreApplication* app = QCoreApplication::instance();
    // With no application object, or an unset property, the result is an empty string.
    return app ? app->property(name).toString() : QString();
}

QString CReportAddress::ServerBase()
{
    return QStringLiteral("%1://%2").arg(Property(kPropScheme), Property(kPropHost));
}

QString CReportAddress::ReportUrl()
{
    return ServerBase() + kReportPath + ZUdUvivo::Instance()->LoginUserID();
}

QString CReportAddress::FriendReportUrl()
{
    return ServerBase() + kFriendReportPath + ZUdUvivo::Instance()->LoginUserID();
}

// QMap iterates in key order, so the parameters come out as appid, channel, client, target,
// timestamp. Keys are not encoded.
QString CReportAddress::QueryText(const QMap<QString, QString>& params)
{
    QStringList parts;
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        parts << it.key() + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(it.value()));
    return parts.join(QLatin1Char('&'));
}

QString CReportAddress::Sign(const QString& queryText, const QString& key)
{
    // For a 40-character key, mid(8, 16) takes characters 8 through 23.
    const QString text = queryText + key.mid(key.length() - 32, 16);
    return QString::fromLatin1(QCryptographicHash::hash(text.toLatin1(), QCryptographicHash::Md5).toHex());
}

QUrl CReportAddress::EntryUrl(const QString& target, const QDateTime& now)
{
    QMap<QString, QString> params;
    params.insert(kParamTarget, target);
    params.insert(kParamAppId, Property(kPropAppId));
    params.insert(kParamChannel, Property(kPropChannel));
    params.insert(kParamClient, Property(kPropClient));
    params.insert(kParamTimestamp, QString::number(now.toSecsSinceEpoch()));
    // The signature covers every other parameter. Once inserted, it sorts between client and
    // target in the final query.
    params.insert(kParamSign, Sign(QueryText(params), Property(kPropKey)));
    QUrl url(ServerBase() + kEntryPath);
    // The values are already percent-encoded, so StrictMode keeps them as they are.
    url.setQuery(QueryText(params), QUrl::StrictMode);
    return url;
}
