/*
 * Gives the shapefile tests temporary folders, captured trace lines and small files built byte by
 * byte. The put functions append numbers to a byte string, the content functions use them to form
 * one record, and writeShapefile wraps such records in headers and writes the .shp and .shx pair.
 * TraceCapture changes the KCP_DEBUG option and the error handler stack, so captures that overlap
 * must end in the reverse order of their start.
 */
#include "shapefile_test_util.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "kcp/kcp_conv.h"
#include "kcp/kcp_error.h"

ScratchFolder::ScratchFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "shapefile_test_XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern holds the real folder name only after
    // this call. ADD_FAILURE is used because the fatal ASSERT macros return a value-less result,
    // which a constructor does not allow.
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "cannot make a scratch folder";
    m_path = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // With the error_code overload a file that cannot be removed does not throw, and an exception
    // leaving a destructor would end the program.
    std::filesystem::remove_all(m_path, ignored);
}

TraceCapture::TraceCapture() {
    // The old value is copied before the option is replaced. m_hadDebug tells an unset option from
    // one set to an empty string, so the destructor can restore either.
    if (const char* debug = KCPGetConfigOption("KCP_DEBUG", nullptr)) {
        m_hadDebug = true;
        m_previousDebug = debug;
    }
    KCPSetConfigOption("KCP_DEBUG", "ON");
    // The handler keeps the address of m_lines, so the object must stay where it is until the
    // destructor pops the handler.
    KCPPushErrorHandlerEx(record, &m_lines);
}

TraceCapture::~TraceCapture() {
    KCPPopErrorHandler();
    KCPSetConfigOption("KCP_DEBUG", m_hadDebug ? m_previousDebug.c_str() : nullptr);
}

void TraceCapture::record(int eclass, int, const char* message) {
    // Reports of other classes are dropped here: they are neither collected nor passed on.
    if (eclass != KCE_Debug) return;
    static_cast<std::vector<std::string>*>(KCPGetErrorHandlerUserData())->push_back(message);
}

bool TraceCapture::contains(const std::string& line) const {
    return std::find(m_lines.begin(), m_lines.end(), line) != m_lines.end();
}

std::string vectorDataPath(const std::string& name) {
    return std::string(CORVANE_TEST_DATA) + "/vector/" + name;
}

Bytes readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void putLE32(Bytes& bytes, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(bits >> (8 * i)));
}

void putBE32(Bytes& bytes, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 3; i >= 0; --i) bytes.push_back(static_cast<unsigned char>(bits >> (8 * i)));
}

void putDouble(Bytes& bytes, double value) {
    std::uint64_t bits;
    // Copying the bits avoids an invalid pointer cast. 1.0 is 0x3FF0000000000000 and is appended
    // as six zero bytes, then F0 3F.
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<unsigned char>(bits >> (8 * i)));
}

Bytes pointContent(int type, double x, double y) {
    Bytes content;
    putLE32(content, type);
    putDouble(content, x);
    putDouble(content, y);
    return content;
}

// Point i lies at (i, i). The fixed part takes 4 + 32 + 4 + 4 = 44 bytes, so one part with three
// points gives 44 + 4 + 48 = 96 bytes. The starts are written as given, without a check.
Bytes polyContent(int type, const std::vector<int>& starts, int pointCount) {
    Bytes content;
    putLE32(content, type);
    for (double bound : {0.0, 0.0, double(pointCount), double(pointCount)})
        putDouble(content, bound);
    putLE32(content, static_cast<std::int32_t>(starts.size()));
    putLE32(content, pointCount);
    for (int start : starts) putLE32(content, start);
    for (int i = 0; i < pointCount; ++i) {
        putDouble(content, i);
        putDouble(content, i);
    }
    return content;
}

namespace {

Bytes fileHeader(int shapeType, std::int32_t lengthBytes) {
    // The file code 9994 (big-endian), then five unused words.
    Bytes header(24, 0);
    header[2] = 0x27;
    header[3] = 0x0A;
    // The format counts lengths in 16-bit words, so a file of 100 bytes is stored as 50.
    putBE32(header, lengthBytes / 2);
    putLE32(header, 1000);
    putLE32(header, shapeType);
    for (int i = 0; i < 8; ++i) putDouble(header, 0.0);
    return header;
}

}  // namespace

void writeShapefile(const std::string& base, int shapeType, const std::vector<Bytes>& contents) {
    Bytes records, index;
    // Records begin after the 100-byte header. Two point records of 20 bytes start at bytes 100
    // and 128, which the index stores as 50 and 64, and offset ends at 156, the length of the
    // whole .shp file.
    std::int32_t offset = 100;
    for (std::size_t i = 0; i < contents.size(); ++i) {
        putBE32(records, static_cast<std::int32_t>(i + 1));
        putBE32(records, static_cast<std::int32_t>(contents[i].size() / 2));
        records.insert(records.end(), contents[i].begin(), contents[i].end());
        putBE32(index, offset / 2);
        putBE32(index, static_cast<std::int32_t>(contents[i].size() / 2));
        offset += static_cast<std::int32_t>(8 + contents[i].size());
    }
    Bytes shp = fileHeader(shapeType, offset);
    shp.insert(shp.end(), records.begin(), records.end());
    Bytes shx = fileHeader(shapeType, static_cast<std::int32_t>(100 + index.size()));
    shx.insert(shx.end(), index.begin(), index.end());
    writeBytes(base + ".shp", shp);
    writeBytes(base + ".shx", shx);
}
