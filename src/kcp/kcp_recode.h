#pragma once
// Text encoding conversion through iconv.
//
// Encodings may be named as iconv knows them ("UTF-8", "GBK", "CP1252"), by
// a Windows code page number as .cpg files give them ("936" is "CP936",
// "65001" is "UTF-8"), or as "ANSI" / "" for the system's narrow encoding
// (KCPAnsiEncoding).

#include <string>
#include <string_view>

// Converts text from one encoding to the other into out. Answers true when
// every character was converted. A byte sequence that is invalid in the
// source, or a character the target cannot hold, becomes "?" and the answer
// is false. Unknown encodings leave out empty and answer false. Text whose
// two encodings are the same is copied unchanged.
bool KCPRecode(std::string_view text, const char* fromEncoding, const char* toEncoding,
               std::string& out);

// The iconv name for an encoding named as above.
std::string KCPEncodingName(const char* encoding);

// The narrow encoding of the locale (the current one, else the one the
// environment names). A plain ASCII locale counts as UTF-8: ASCII is its
// subset, and data files bring characters beyond ASCII.
std::string KCPAnsiEncoding();
