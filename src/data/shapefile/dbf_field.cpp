#include <locale.h>

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "data/shapefile/dbf_field_p.h"

namespace {

locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

}  // namespace

namespace dbf_field {

char emptyCharacter(char type) {
    switch (type) {
        case 'D':
            return '0';
        case 'F':
        case 'N':
            return '*';
        case 'L':
            return '?';
        default:
            return ' ';
    }
}

bool isAbsentNumber(const char* text) {
    while (*text == ' ') ++text;
    return *text == '\0' || *text == '*';
}

double parseNumber(const char* text) {
    return strtod_l(text, nullptr, cLocale());
}

std::string formatNumber(double value, int width, int decimals) {
    // Adding 0.0 turns the -0 of a truncated small negative number into the
    // 0 an integer conversion gives.
    const double shown = decimals > 0 ? value : std::trunc(value) + 0.0;
    // Room for the 309 digits of the largest double, the sign and 255
    // decimals.
    char digits[600];
    const auto result = std::to_chars(digits, digits + sizeof digits, shown,
                                      std::chars_format::fixed, decimals > 0 ? decimals : 0);
    std::string text(digits, result.ec == std::errc() ? result.ptr : digits);
    if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
    return text;
}

}  // namespace dbf_field
