#pragma once
// How the attribute table (and the identify panel) show one attribute
// value: integers "%d", reals "%f", texts as they are, "null" for an absent
// value or a value of any other kind.

#include <QString>

class KData;

QString FormatAttributeValue(const KData* value);

// An engine text (in the engine's narrow encoding) as a QString; none reads
// as empty.
QString EngineText(const char* text);
