/*
 * Turns a field value into label text by its type, keeping no text apart from empty text.
 */
#include "map/label_text.h"

#include <cstdio>

#include "kcp/kdata.h"

namespace {

template <class Number>
std::string formatNumber(const char* format, Number number) {
    // The longest finite double under "%f" takes 317 characters with its sign, so it fits.
    char text[512];
    std::snprintf(text, sizeof text, format, number);
    return text;
}

}  // namespace

std::optional<std::string> KLabelText(const KData* value) {
    if (!value) return std::nullopt;
    switch (value->getType()) {
        case KDT_Integer:
            return formatNumber("%d", static_cast<const KDataInt*>(value)->getValue());
        case KDT_Double:
            return formatNumber("%f", static_cast<const KDataDouble*>(value)->getValue());
        case KDT_String:
            if (const char* text = static_cast<const KDataString*>(value)->getValue()) {
                return std::string(text);
            }
            // A null string gives no text, while an empty one gives an empty text.
            return std::nullopt;
        default:
            return std::nullopt;
    }
}
