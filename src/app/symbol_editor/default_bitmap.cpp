/*
 * Looks for the default marker picture in two places, accepting only regular files, so a folder of
 * that name does not count.
 */
#include "symbol_editor/default_bitmap.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString FindDefaultBitmap(const QString& currentFolder, const QString& programFolder) {
    const QString local = QDir(currentFolder).filePath(QStringLiteral("bmp/default.bmp"));
    if (QFileInfo(local).isFile()) return local;
    // From /opt/app/bin this gives /opt/app/share/corvane/bmp/default.bmp, with the ".." folded
    // away.
    const QString installed = QDir::cleanPath(
        QDir(programFolder).filePath(QStringLiteral("../share/corvane/bmp/default.bmp")));
    if (QFileInfo(installed).isFile()) return installed;
    return local;
}

QString DefaultBitmapPath() {
    return FindDefaultBitmap(QDir::currentPath(), QCoreApplication::applicationDirPath());
}
