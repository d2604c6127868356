#pragma once
// The label text of a feature: its value of the label field as text.

#include <optional>
#include <string>

class KData;

// An integer with "%d", a double with "%f", a string as it is; none for no
// value, an absent string or a value of another kind.
std::optional<std::string> KLabelText(const KData* value);
