// The three stock error handlers.
#include <strings.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kcp/kcp_conv.h"
#include "kcp/kcp_error.h"

namespace {

// Standard error, or the file "KCP_LOG" names when it can be opened; chosen
// once, on first use.
FILE* defaultOutput() {
    static FILE* const output = [] {
        const char* logName = KCPGetConfigOption("KCP_LOG", nullptr);
        FILE* file = logName ? fopen(logName, "w") : nullptr;
        return file ? file : stderr;
    }();
    return output;
}

int maxErrorReports() {
    static const int limit = atoi(KCPGetConfigOption("KCP_MAX_ERROR_REPORTS", "1000"));
    return limit;
}

void writeMessage(FILE* output, int eclass, int errorNo, const char* message) {
    if (!message) message = "";
    if (eclass == KCE_Debug) {
        fprintf(output, "%s\n", message);
    } else if (eclass == KCE_Warning) {
        fprintf(output, "Warning %d: %s\n", errorNo, message);
    } else {
        fprintf(output, "ERROR %d: %s\n", errorNo, message);
    }
}

bool fileExists(const std::string& name) {
    struct stat info;
    return stat(name.c_str(), &info) == 0;
}

// "name_<n>.log" for the first n that is free. Only the file name loses its
// extension: a "." in a folder name must not move the log elsewhere.
std::string freeNumberedLogName(const std::string& logName) {
    size_t nameStart = logName.find_last_of('/');
    nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
    std::string base = logName.substr(0, logName.find('.', nameStart));
    for (int n = 0;; ++n) {
        int length = snprintf(nullptr, 0, "%s_%d%s", base.c_str(), n, ".log");
        std::string candidate(static_cast<size_t>(length), '\0');
        snprintf(candidate.data(), candidate.size() + 1, "%s_%d%s", base.c_str(), n, ".log");
        if (!fileExists(candidate)) return candidate;
    }
}

// Standard error, nothing at all (null) for "OFF", or a new file named after
// "KCP_LOG" that does not overwrite an existing one.
FILE* chooseLoggingOutput() {
    KCPSetConfigOption("KCP_TIMESTAMP", "ON");
    const char* logName = KCPGetConfigOption("KCP_LOG", nullptr);
    if (!logName) return stderr;
    if (strcasecmp(logName, "OFF") == 0) return nullptr;
    std::string name = logName;
    if (fileExists(name)) name = freeNumberedLogName(name);
    FILE* file = fopen(name.c_str(), "w");
    return file ? file : stderr;
}

}  // namespace

void KCPDefaultErrorHandler(int eclass, int errorNo, const char* message) {
    FILE* output = defaultOutput();
    if (eclass == KCE_Debug) {
        writeMessage(output, eclass, errorNo, message);
    } else {
        static std::atomic<int> reports{0};
        int count = ++reports;
        int limit = maxErrorReports();
        if (limit > 0 && count > limit) return;
        writeMessage(output, eclass, errorNo, message);
        if (count == limit) {
            fprintf(output,
                    "More than %d errors or warnings have been reported. "
                    "No more will be reported from now.\n",
                    limit);
        }
    }
    fflush(output);
}

void KCPQuietErrorHandler(int eclass, int errorNo, const char* message) {
    if (eclass == KCE_Debug) KCPDefaultErrorHandler(eclass, errorNo, message);
}

void KCPLoggingErrorHandler(int eclass, int errorNo, const char* message) {
    static FILE* const output = chooseLoggingOutput();
    if (!output) return;
    writeMessage(output, eclass, errorNo, message);
    fflush(output);
}
