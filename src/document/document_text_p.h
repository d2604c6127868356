#pragma once
// How values are spelled inside a map document: numbers, colours, flags and
// texts. Private to the document module.
//
// Numbers are written in plain decimal notation with as many digits as it
// takes to read back the same double, and read as doubles, so a map in
// geographic degrees or with a large false easting survives a save and
// reload unchanged. The spelling stays what a "%f" reader accepts. Parsing
// never depends on the locale: a desktop program may have switched the
// decimal separator to a comma.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace tinyxml2 {
class XMLElement;
}

namespace kdoc {

std::string formatInt(int value);
// An element or attribute name numbered from 1: "LAYER1", "P2", ...
std::string numberedName(const char* prefix, int number);
std::string formatDouble(double value);
// "x,y" with each number as formatDouble / formatInt writes it.
std::string formatDoublePair(double x, double y);
std::string formatIntPair(int x, int y);

// Read as the C library's "%f" / "%d" read a number: leading blanks and a
// "+" sign are allowed, text after the number is ignored. None when no
// number starts the text (or an integer does not fit).
std::optional<double> parseDouble(const char* text);
std::optional<int> parseInt(const char* text);
// "x,y": both numbers must be there, the comma right after the first.
std::optional<std::pair<double, double>> parseDoublePair(const char* text);
std::optional<std::pair<int, int>> parseIntPair(const char* text);

// Colours in the engine's layout 0xAABBGGRR written as "alpha,red,green,blue".
std::string formatColor(std::uint32_t color);
std::optional<std::uint32_t> parseColor(const char* text);
// Colours written as "red,green,blue"; reading sets alpha to 255.
std::string formatRgb(std::uint32_t color);
std::optional<std::uint32_t> parseRgb(const char* text);

// Whether the text is present and exactly the expected one (names and
// keywords of the document compare case-sensitively).
bool isText(const char* text, const char* expected);

// The face of a font whose document names none: a default paint's face.
constexpr const char* kDefaultFace = "Arial";

const char* flagText(bool flag);
// Only the exact text "TRUE" counts as true.
bool isTrueText(const char* text);

// Attributes holding user texts: UTF-8 in the document, the engine's narrow
// encoding in memory.
void setTextAttribute(tinyxml2::XMLElement* element, const char* name, const char* text);
std::optional<std::string> textAttribute(const tinyxml2::XMLElement* element, const char* name);

}  // namespace kdoc
