/*
 * Registers the payload types of the service's signals with the meta-type system, so those signals
 * can be queued across threads. It also strips mentions from received text, using the names that
 * MentionName gives.
 */
#include "zuduvivoprivate.h"

#include "zuduvivo.h"

ZUdUvivoPrivate::ZUdUvivoPrivate(QObject* parent) : QObject(parent)
{
    qRegisterMetaType<QVnRecvMsg>("QVnRecvMsg");
    qRegisterMetaType<QVnRoomMemInfo>("QVnRoomMemInfo");
    qRegisterMetaType<QList<QVnRoomMemInfo>>("QList<QVnRoomMemInfo>");
    qRegisterMetaType<QSet<QString>>("QSet<QString>");
}

QString ZUdUvivoPrivate::RemoveAtUserListFromMsg(const QString& text, const QString& roomId, const QStringList& atUsers)
{
    QString result = text;
    for (const QString& wxid : atUsers) {
        const QString name = ZUdUvivo::Instance()->MentionName(roomId, wxid);
        if (name.isEmpty())
            continue;
        const QString mention = QLatin1Char('@') + name;
        // The service ends a mention with a quarter-em space; plain spaces are accepted too.
        for (const QString& tail : {QStringLiteral("\u2005"), QStringLiteral(" "), QString()}) {
            // QString::remove drops every occurrence of the first form found, so "@Ann", a
            // quarter-em space and "hi" end up as "hi" after trimming.
            if (result.contains(mention + tail)) {
                result.remove(mention + tail);
                break;
            }
        }
    }
    return result.trimmed();
}
