#include "document/document_dir.h"

#include <algorithm>

namespace {

bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

std::string withForwardSlashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

}  // namespace

std::string storedDirValue(const std::string& documentFolder, const std::string& dir) {
    if (dir == documentFolder) return ".";
    const bool inside = dir.size() > documentFolder.size() &&
                        dir.compare(0, documentFolder.size(), documentFolder) == 0 &&
                        isSeparator(dir[documentFolder.size()]);
    if (inside) {
        std::string relative = ".";
        relative += dir.substr(documentFolder.size());
        return withForwardSlashes(relative);
    }
    return withForwardSlashes(dir);
}

std::string openedDirValue(const std::string& documentFolder, const std::string& stored) {
    if (!stored.empty() && stored[0] == '.') {
        return documentFolder + withForwardSlashes(stored.substr(1));
    }
    return withForwardSlashes(stored);
}
