#pragma once
// Test helpers for the shapefile tests: a scratch folder, the trace lines a
// call writes, the shared test data and small hand-made shapefiles.

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

// A fresh folder, removed with everything in it when the object goes.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The path of name inside the folder.
    std::string path(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Collects the trace lines ("category: message") written while it lives,
// with "KCP_DEBUG" switched on for every category.
class TraceCapture {
public:
    TraceCapture();
    ~TraceCapture();
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    const std::vector<std::string>& lines() const { return m_lines; }
    bool contains(const std::string& line) const;
    void clear() { m_lines.clear(); }

private:
    static void record(int eclass, int errorNo, const char* message);

    std::vector<std::string> m_lines;
    std::string m_previousDebug;
    bool m_hadDebug = false;
};

// The path of a file of the shared test data's vector folder.
std::string vectorDataPath(const std::string& name);

Bytes readBytes(const std::string& path);
void writeBytes(const std::string& path, const Bytes& bytes);

// Appends little- and big-endian values to a byte string.
void putLE32(Bytes& bytes, std::int32_t value);
void putBE32(Bytes& bytes, std::int32_t value);
void putDouble(Bytes& bytes, double value);

// Record contents (from the shape type on, without the 8-byte record
// header) of the simple record kinds.
Bytes pointContent(int type, double x, double y);
Bytes polyContent(int type, const std::vector<int>& starts, int pointCount);

// Writes base.shp and base.shx holding the given record contents, with
// correct headers, record headers and index entries.
void writeShapefile(const std::string& base, int shapeType, const std::vector<Bytes>& contents);
