#pragma once
// Paths of data files as the drivers build them from a folder, a name and
// an extension.

#include <string>
#include <string_view>

// The folder and the name joined. A folder that ends with "/" gets no
// separator added; one that ends with "\", as folders written on Windows
// do, has it read as "/". An empty folder gives the name alone, in the
// working folder, never a path at the root.
std::string KCPJoinPath(std::string_view folder, std::string_view name);

// base + "." + extension as the file is spelled on disk: the extension
// lower-cased first, then upper-cased (the two spellings tools write, as
// "PARCELS.TAB" beside "PARCELS.DAT"); the lower-cased path when neither
// exists.
std::string KCPFindEitherCase(const std::string& base, std::string_view extension);

// The text with its ASCII letters lower-cased, or upper-cased.
std::string KCPLowerAscii(std::string_view text);
std::string KCPUpperAscii(std::string_view text);
