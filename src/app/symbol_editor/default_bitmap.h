#pragma once
// Where a new bitmap marker finds its picture, bmp/default.bmp.

#include <QString>

// "bmp/default.bmp" in the current folder when it is there; otherwise the
// one installed with the program (share/corvane/bmp/default.bmp beside the
// program's bin folder) when that is there; otherwise the current folder's
// path anyway (a marker of a missing file draws nothing).
QString FindDefaultBitmap(const QString& currentFolder, const QString& programFolder);
// The same for this process: its current folder and its program's folder.
QString DefaultBitmapPath();
