#include "document/document_dir.h"

#include <algorithm>
#include <filesystem>

namespace {

bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

std::string withForwardSlashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Whether path lies below folder: the folder followed by a separator.
bool isBelow(const std::string& folder, const std::string& path) {
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           isSeparator(path[folder.size()]);
}

// The folder that holds the document's folder; none ("") when that would
// be a root ("/", "C:") or is not known from the text, as a folder beside a
// root-level folder is better stored whole.
std::string parentFolder(const std::string& folder) {
    const std::size_t last = folder.find_last_of("/\\");
    if (last == std::string::npos || last == 0) return std::string();
    std::string parent = folder.substr(0, last);
    const bool isDrive = parent.size() == 2 && parent[1] == ':';
    if (isDrive || parent == "." || parent == "..") return std::string();
    const std::size_t tail = parent.find_last_of("/\\");
    const std::string name = tail == std::string::npos ? parent : parent.substr(tail + 1);
    if (name == "." || name == "..") return std::string();
    return parent;
}

// ".." alone or followed by a separator: a step up from the document's folder.
bool startsWithParentStep(const std::string& value) {
    return value.size() >= 2 && value[0] == '.' && value[1] == '.' &&
           (value.size() == 2 || isSeparator(value[2]));
}

}  // namespace

std::string storedDirValue(const std::string& documentFolder, const std::string& dir) {
    if (dir == documentFolder) return ".";
    if (isBelow(documentFolder, dir)) {
        std::string relative = ".";
        relative += dir.substr(documentFolder.size());
        return withForwardSlashes(relative);
    }
    const std::string parent = parentFolder(documentFolder);
    if (!parent.empty() && isBelow(parent, dir)) {
        std::string relative = "..";
        relative += dir.substr(parent.size());
        return withForwardSlashes(relative);
    }
    return withForwardSlashes(dir);
}

std::string openedDirValue(const std::string& documentFolder, const std::string& stored) {
    if (startsWithParentStep(stored)) {
        const std::filesystem::path joined =
            std::filesystem::path(withForwardSlashes(documentFolder)) / withForwardSlashes(stored);
        std::string resolved = joined.lexically_normal().generic_string();
        // "/maps/../" normalises to "/"; keep a trailing slash off other folders.
        if (resolved.size() > 1 && resolved.back() == '/') resolved.pop_back();
        return resolved;
    }
    if (!stored.empty() && stored[0] == '.') {
        return documentFolder + withForwardSlashes(stored.substr(1));
    }
    return withForwardSlashes(stored);
}
