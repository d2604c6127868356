#pragma once
// Splitting narrow text into whole characters.

#include <string_view>
#include <vector>

// The characters of the text in the ANSI encoding, as views into it.
std::vector<std::string_view> KCharacterViews(std::string_view text);
