/*
 * Converts numbers, pairs, colours, flags and user texts between their form in memory and their
 * spelling in document attributes. The parsers share one cursor scheme: readNumber moves a text
 * pointer past what it read, so readPair and readBytes can check the comma and carry on from
 * there. The number and colour parsers answer a null pointer, which is what a missing attribute
 * gives, with an empty optional, just like unreadable text. Nothing here keeps state between
 * calls.
 */
#include <tinyxml2.h>

#include <cctype>
#include <charconv>
#include <cstring>

#include "document/document_text_p.h"
#include "kcp/kcp_text.h"

namespace kdoc {

namespace {

// Fixed notation of the smallest subnormal double needs about 330
// characters; this leaves room to spare.
constexpr std::size_t kNumberBufferSize = 512;

// Skips what "%f" and "%d" skip before a number: blanks and a plus sign
// that a digit or point follows.
const char* numberStart(const char* text) {
    while (std::isspace(static_cast<unsigned char>(*text))) ++text;
    // std::from_chars refuses a leading plus, so "+5" and "+.5" lose it here. "+-5" keeps it and
    // fails to parse instead of turning into -5.
    if (text[0] == '+' && (std::isdigit(static_cast<unsigned char>(text[1])) || text[1] == '.')) {
        ++text;
    }
    return text;
}

// Reads a number at text; on success moves text past it.
template <class T>
std::optional<T> readNumber(const char*& text) {
    const char* start = numberStart(text);
    T value{};
    const auto [end, error] = std::from_chars(start, start + std::strlen(start), value);
    if (error != std::errc()) return std::nullopt;
    // The cursor moves only on success. "12.7" read as an int gives 12 and leaves the cursor at
    // ".7", which readPair then rejects because no comma is there.
    text = end;
    return value;
}

template <class T>
std::optional<std::pair<T, T>> readPair(const char* text) {
    if (!text) return std::nullopt;
    const std::optional<T> x = readNumber<T>(text);
    if (!x || *text != ',') return std::nullopt;
    ++text;
    // Blanks are skipped before a number but not before the comma: "3, 4" gives 3 and 4, "3 ,4"
    // gives none.
    const std::optional<T> y = readNumber<T>(text);
    if (!y) return std::nullopt;
    return std::make_pair(*x, *y);
}

// Reads count comma-separated bytes (0 to 255).
bool readBytes(const char* text, int* bytes, int count) {
    if (!text) return false;
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            if (*text != ',') return false;
            ++text;
        }
        const std::optional<int> byte = readNumber<int>(text);
        if (!byte || *byte < 0 || *byte > 255) return false;
        // Bytes are stored as they are read, so the array may be partly filled when a later one
        // fails; both callers then discard it.
        bytes[i] = *byte;
    }
    return true;
}

// Red sits in the lowest byte: alpha 255, red 16, green 32, blue 48 give 0xFF302010. The casts
// come before the shifts because 255 << 24 does not fit a signed int.
std::uint32_t packColor(int alpha, int red, int green, int blue) {
    return static_cast<std::uint32_t>(red) | static_cast<std::uint32_t>(green) << 8 |
           static_cast<std::uint32_t>(blue) << 16 | static_cast<std::uint32_t>(alpha) << 24;
}

int colorByte(std::uint32_t color, int shift) {
    return static_cast<int>((color >> shift) & 0xff);
}

}  // namespace

std::string formatInt(int value) {
    return std::to_string(value);
}

std::string numberedName(const char* prefix, int number) {
    std::string name = prefix;
    name += formatInt(number);
    return name;
}

std::string formatDouble(double value) {
    char buffer[kNumberBufferSize];
    // Without a precision argument to_chars writes the shortest digits that read back as the same
    // double: 0.1 is "0.1", 100.0 is "100".
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (error != std::errc()) return std::string();
    // to_chars writes no terminating null, so the string is built from the range up to end.
    return std::string(buffer, end);
}

std::string formatDoublePair(double x, double y) {
    return formatDouble(x) + "," + formatDouble(y);
}

std::string formatIntPair(int x, int y) {
    return formatInt(x) + "," + formatInt(y);
}

std::optional<double> parseDouble(const char* text) {
    if (!text) return std::nullopt;
    return readNumber<double>(text);
}

std::optional<int> parseInt(const char* text) {
    if (!text) return std::nullopt;
    return readNumber<int>(text);
}

std::optional<std::pair<double, double>> parseDoublePair(const char* text) {
    return readPair<double>(text);
}

std::optional<std::pair<int, int>> parseIntPair(const char* text) {
    return readPair<int>(text);
}

std::string formatColor(std::uint32_t color) {
    return formatInt(colorByte(color, 24)) + "," + formatInt(colorByte(color, 0)) + "," +
           formatInt(colorByte(color, 8)) + "," + formatInt(colorByte(color, 16));
}

std::optional<std::uint32_t> parseColor(const char* text) {
    int argb[4];
    if (!readBytes(text, argb, 4)) return std::nullopt;
    return packColor(argb[0], argb[1], argb[2], argb[3]);
}

// Alpha is dropped: 0x80302010 is written "16,32,48" and parseRgb returns it as 0xFF302010.
std::string formatRgb(std::uint32_t color) {
    return formatInt(colorByte(color, 0)) + "," + formatInt(colorByte(color, 8)) + "," +
           formatInt(colorByte(color, 16));
}

std::optional<std::uint32_t> parseRgb(const char* text) {
    int rgb[3];
    if (!readBytes(text, rgb, 3)) return std::nullopt;
    return packColor(255, rgb[0], rgb[1], rgb[2]);
}

bool isText(const char* text, const char* expected) {
    return text && std::strcmp(text, expected) == 0;
}

const char* flagText(bool flag) {
    return flag ? "TRUE" : "FALSE";
}

bool isTrueText(const char* text) {
    return isText(text, "TRUE");
}

void setTextAttribute(tinyxml2::XMLElement* element, const char* name, const char* text) {
    element->SetAttribute(name, KCPAnsiToUTF8(text).c_str());
}

// A missing attribute gives none, which callers can tell apart from one that is present but empty.
std::optional<std::string> textAttribute(const tinyxml2::XMLElement* element, const char* name) {
    const char* value = element->Attribute(name);
    if (!value) return std::nullopt;
    return KCPUTF8ToAnsi(value);
}

}  // namespace kdoc
