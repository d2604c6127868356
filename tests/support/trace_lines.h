#pragma once
// TraceLines: catches the debug lines of the given "KCP_DEBUG" categories
// while it lives, and keeps other reports from the default handler.

#include <algorithm>
#include <string>
#include <vector>

#include "kcp/kcp_conv.h"
#include "kcp/kcp_error.h"

class TraceLines {
public:
    explicit TraceLines(const char* categories) {
        KCPSetConfigOption("KCP_DEBUG", categories);
        KCPPushErrorHandlerEx(record, &m_lines);
    }
    ~TraceLines() {
        KCPPopErrorHandler();
        KCPSetConfigOption("KCP_DEBUG", nullptr);
    }
    TraceLines(const TraceLines&) = delete;
    TraceLines& operator=(const TraceLines&) = delete;

    bool has(const std::string& line) const {
        return std::find(m_lines.begin(), m_lines.end(), line) != m_lines.end();
    }
    const std::vector<std::string>& lines() const { return m_lines; }

private:
    static void record(int eclass, int, const char* message) {
        if (eclass != KCE_Debug) return;
        static_cast<std::vector<std::string>*>(KCPGetErrorHandlerUserData())->push_back(message);
    }
    std::vector<std::string> m_lines;
};
