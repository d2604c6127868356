/*
 * Forwards GDAL's messages to the KCP error functions, adding the path of the current file when
 * the text lacks it. KGDALMessageFile sets that path for its own thread while it lives, and
 * KRouteGDALMessages installs the handler once.
 */
#include "data/gdal_messages/gdal_messages.h"

#include <cpl_error.h>

#include <cstring>

#include "kcp/kcp_error.h"

namespace {

thread_local const std::string* t_currentFile = nullptr;

void routeMessage(CPLErr eclass, CPLErrorNum, const char* message) {
    const char* text = message ? message : "";
    if (eclass == CE_None) return;
    if (eclass == CE_Debug) {
        KCPDebug("GDAL", "%s", text);
        return;
    }
    // CE_Fatal is reported as a failure too, since only CE_Warning is singled out.
    const int engineClass = eclass == CE_Warning ? KCE_Warning : KCE_Failure;
    // GDAL's own text often names the file already.
    if (t_currentFile && std::strstr(text, t_currentFile->c_str()) == nullptr) {
        KCPError(engineClass, KCPE_AppDefined, "%s: %s", t_currentFile->c_str(), text);
    } else {
        KCPError(engineClass, KCPE_AppDefined, "%s", text);
    }
}

}  // namespace

void KRouteGDALMessages() {
    static const bool installed = [] {
        CPLSetErrorHandler(routeMessage);
        return true;
    }();
    (void)installed;
}

KGDALMessageFile::KGDALMessageFile(std::string path)
    : m_path(std::move(path)), m_previous(t_currentFile) {
    // Points into this object, so nested instances must end in reverse order of creation, each
    // restoring the path before it.
    t_currentFile = &m_path;
}

KGDALMessageFile::~KGDALMessageFile() {
    t_currentFile = m_previous;
}
