#pragma once
// GDAL's and OGR's own messages in the engine's error channel, shared by
// the two drivers built on GDAL.
//
// GDAL reports what it meets in a file through its own error handler, which
// would print "ERROR 1: ..." lines of its own, naming no file. Routed here,
// a GDAL failure becomes an engine failure and a GDAL warning an engine
// warning, each as "FILE: message" naming the file being read (unless the
// message names it already); GDAL's debug
// lines go to the engine's trace under the category "GDAL". Places that
// probe files quietly (their own handler pushed) still hear nothing.

#include <string>

// Installs the routing for the whole process; once is enough, more is
// harmless.
void KRouteGDALMessages();

// While it lives, GDAL's messages on this thread name this file.
class KGDALMessageFile {
public:
    explicit KGDALMessageFile(std::string path);
    ~KGDALMessageFile();
    KGDALMessageFile(const KGDALMessageFile&) = delete;
    KGDALMessageFile& operator=(const KGDALMessageFile&) = delete;

private:
    std::string m_path;
    const std::string* m_previous;
};
