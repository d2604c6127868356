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
    // The messages written under the category, without the "category: "
    // prefix.
    std::vector<std::string> linesOf(const std::string& category) const {
        const std::string prefix = category + ": ";
        std::vector<std::string> lines;
        for (const std::string& line : m_lines) {
            if (line.compare(0, prefix.size(), prefix) == 0) lines.push_back(line.substr(prefix.size()));
        }
        return lines;
    }
    void clear() { m_lines.clear(); }

private:
    static void record(int eclass, int, const char* message) {
        if (eclass != KCE_Debug) return;
        static_cast<std::vector<std::string>*>(KCPGetErrorHandlerUserData())->push_back(message);
    }
    std::vector<std::string> m_lines;
};
