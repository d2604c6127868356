#include "engine_messages.h"

#include <cstdio>
#include <set>
#include <vector>

#include "kcp/kcp_error.h"

namespace {

std::vector<std::string>& keptFailures() {
    static std::vector<std::string> failures;
    return failures;
}

// A message repeated for every record of a damaged file is told once.
bool firstTime(const std::string& message) {
    static std::set<std::string> told;
    return told.insert(message).second;
}

void printWarning(const std::string& message) {
    if (firstTime(message)) std::fprintf(stderr, "corvane-cli: warning: %s\n", message.c_str());
}

void onEngineMessage(int eclass, int errorNo, const char* message) {
    const std::string text = message ? message : "";
    if (eclass == KCE_Debug) {
        KCPDefaultErrorHandler(eclass, errorNo, message);
    } else if (eclass == KCE_Warning) {
        printWarning(text);
    } else {
        keptFailures().push_back(text);
    }
}

}  // namespace

void installEngineMessages() {
    KCPSetErrorHandler(onEngineMessage);
}

std::string takeEngineFailures() {
    std::string joined;
    for (const std::string& failure : keptFailures()) {
        if (joined.find(failure) == std::string::npos)
            joined += (joined.empty() ? "" : "; ") + failure;
    }
    keptFailures().clear();
    return joined;
}

std::string reasonSuffix() {
    const std::string reason = takeEngineFailures();
    return reason.empty() ? reason : ": " + reason;
}

void finishEngineMessages(int status) {
    if (status == 0) {
        for (const std::string& failure : keptFailures()) printWarning(failure);
    }
    keptFailures().clear();
}
