/*
 * Receives the engine's messages through one handler and sorts them by class: debug goes to the
 * default handler, warnings are printed, and the rest is kept in a list. A failing command empties
 * that list into its own error line; finishEngineMessages deals with what is left at the end.
 */
#include "engine_messages.h"

#include <algorithm>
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
    // insert reports false in second when the text was already there, so asking also records the
    // message.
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

// A reason is one line: a damaged file may fail at every record, and the
// first few say what is wrong.
constexpr std::size_t kReasonsShown = 2;

std::string takeEngineFailures() {
    std::vector<std::string> distinct;
    for (const std::string& failure : keptFailures()) {
        // Repeats are dropped in order of first appearance. Failures A, B, A, C give "A; B; and 1
        // more".
        if (std::find(distinct.begin(), distinct.end(), failure) == distinct.end())
            distinct.push_back(failure);
    }
    keptFailures().clear();
    std::string joined;
    for (std::size_t i = 0; i < distinct.size() && i < kReasonsShown; ++i)
        joined += (i == 0 ? "" : "; ") + distinct[i];
    if (distinct.size() > kReasonsShown)
        joined += "; and " + std::to_string(distinct.size() - kReasonsShown) + " more";
    return joined;
}

std::string reasonSuffix() {
    const std::string reason = takeEngineFailures();
    return reason.empty() ? reason : ": " + reason;
}

void finishEngineMessages(int status) {
    if (status == 0) {
        // Goes through printWarning, so a failure with the same text as an earlier warning is not
        // printed twice.
        for (const std::string& failure : keptFailures()) printWarning(failure);
    }
    keptFailures().clear();
}
