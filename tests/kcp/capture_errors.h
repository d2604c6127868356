#pragma once
// Test helpers: catch what the error channel sends, and a scratch folder.

#include <string>
#include <vector>

#include "kcp/kcp_error.h"

struct CapturedReport {
    int eclass;
    int errorNo;
    std::string message;
};

// Pushes a handler that records every report for as long as it lives.
class CapturedErrors {
public:
    CapturedErrors() { KCPPushErrorHandlerEx(record, &m_reports); }
    ~CapturedErrors() { KCPPopErrorHandler(); }

    const std::vector<CapturedReport>& reports() const { return m_reports; }
    void clear() { m_reports.clear(); }

private:
    static void record(int eclass, int errorNo, const char* message) {
        auto* reports = static_cast<std::vector<CapturedReport>*>(KCPGetErrorHandlerUserData());
        reports->push_back({eclass, errorNo, message});
    }

    std::vector<CapturedReport> m_reports;
};

// A folder for this test program's files. Death-test children re-run the
// test body in a new process; they find the parent's folder through the
// environment so that the parent can read what they wrote.
std::string sharedScratchFolder();

// The whole content of a file, or an empty text when it cannot be read.
std::string readWholeFile(const std::string& path);
