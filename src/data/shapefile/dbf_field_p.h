#pragma once
// How field values are spelled in a dBASE record.

#include <string>

namespace dbf_field {

// The character that fills a field holding no value: '0' for 'D', '*' for
// 'F' and 'N', '?' for 'L', a blank otherwise.
char emptyCharacter(char type);

// Whether a numeric field's text holds no number: empty or blank, or
// starting with '*' after any blanks (what writers put in a field whose
// number is absent, ours among them).
bool isAbsentNumber(const char* text);

// The number at the start of a field's text, as the C library's atof reads
// it in the "C" locale (a "." is the decimal point whatever the user's
// locale); 0 when there is none.
double parseNumber(const char* text);

// The number as a numeric field spells it: with decimals above 0 like
// "%*.*f" (width, decimals), else truncated to an integer like "%*d", in
// both cases with "." as the decimal point. The text is right-aligned in the
// width and may be longer than it.
std::string formatNumber(double value, int width, int decimals);

}  // namespace dbf_field
