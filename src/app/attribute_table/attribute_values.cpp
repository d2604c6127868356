/*
 * Turns typed engine values into display text by switching on the type tag before casting, and
 * converts engine strings to QString by way of UTF-8.
 */
#include "attribute_table/attribute_values.h"

#include <cstdio>

#include "kcp/kcp_text.h"
#include "kcp/kdata.h"

QString FormatAttributeValue(const KData* value) {
    const QString absent = QStringLiteral("null");
    if (!value) return absent;
    // The longest "%f" result is a sign, 309 digits, the point and six decimals: 317 characters,
    // plus the terminator.
    char text[512];
    switch (value->getType()) {
        case KDT_Integer:
            std::snprintf(text, sizeof text, "%d", static_cast<const KDataInt*>(value)->getValue());
            return QString::fromLatin1(text);
        case KDT_Double:
            // "%f" of a huge real is long but fits: 309 digits at most.
            std::snprintf(text, sizeof text, "%f",
                          static_cast<const KDataDouble*>(value)->getValue());
            return QString::fromLatin1(text);
        case KDT_String: {
            const char* string = static_cast<const KDataString*>(value)->getValue();
            return string ? EngineText(string) : absent;
        }
        default:
            return absent;
    }
}

QString EngineText(const char* text) {
    return text ? QString::fromStdString(KCPAnsiToUTF8(text)) : QString();
}
