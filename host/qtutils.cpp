/*
 * Small file helpers; Copy simply calls copyFile.
 */
#include "qtutils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace QtUtils {

bool Mkpath(const QString& path)
{
    if (path.isEmpty())
        return false;
    return QDir().mkpath(path);
}

bool copyFile(const QString& src, const QString& dst)
{
    if (src.isEmpty() || dst.isEmpty() || !QFileInfo(src).isFile())
        return false;
    QFileInfo dstInfo(dst);
    // The result is ignored; a missing directory shows up as a failed copy.
    QDir().mkpath(dstInfo.absolutePath());
    const QString tmp = dst + QStringLiteral(".part");
    // QFile::copy does not overwrite, so a leftover .part file would make it fail.
    QFile::remove(tmp);
    if (!QFile::copy(src, tmp))
        return false;
    // QFile::rename does not replace an existing file, so dst must go first.
    if (QFile::exists(dst) && !QFile::remove(dst)) {
        QFile::remove(tmp);
        return false;
    }
    return QFile::rename(tmp, dst);
}

bool Copy(const QString& src, const QString& dst)
{
    return copyFile(src, dst);
}

} // namespace QtUtils
