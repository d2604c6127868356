#pragma once
// Text helpers shared by the document, label and driver code. Engine texts
// are in the system's narrow ("ANSI") encoding, see kcp_recode.h. Null texts
// are accepted everywhere and read as empty unless stated otherwise.

#include <optional>
#include <string>
#include <vector>

// Characters that cannot be converted become "?".
std::string KCPAnsiToUTF8(const char* text);
std::string KCPUTF8ToAnsi(const char* text);

// One entry per character, each entry the character's own bytes, so a
// multi-byte character (a Chinese character in UTF-8 or GBK, or one beyond
// the basic plane) stays whole. An invalid byte is an entry of its own.
std::vector<std::string> KCPSplitCharacters(const char* text);

// Everything before the last "/" or "\"; "." when there is none; the
// separator alone when it is the first character. None for a null path or a
// directory part longer than 2047 characters.
std::optional<std::string> KCPPathDirectory(const char* path);

// A copy without trailing blanks.
std::string KCPTrimRight(const char* text);

// In place, byte by byte as the C library's toupper/tolower see them.
void KCPStrToUpper(char* text);
void KCPStrToLower(char* text);

// Reads a number written with "." as decimal separator, whatever the
// locale's separator is.
double KCPAtofLocale(const char* text);

// SQL LIKE: "_" matches any one character, "%" any run of characters, other
// characters match when equal ignoring case. False when either is null.
bool KCPMatchLike(const char* text, const char* pattern);
