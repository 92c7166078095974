#pragma once

#include <QString>

// Small file helpers of the host platform. Callers do not check the results; they are
// returned for the host's own use.
namespace QtUtils {
bool Mkpath(const QString& path);
// Copies src to dst, replacing dst; the copy is written under a temporary name and renamed,
// so dst is never left half written.
bool copyFile(const QString& src, const QString& dst);
bool Copy(const QString& src, const QString& dst);
}
