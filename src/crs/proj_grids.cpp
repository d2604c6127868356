#include "crs/proj_grids.h"

#include <sys/stat.h>

#include <cctype>
#include <cstring>
#include <optional>

#include "crs/proj_library.h"
#include "kcp/kcp_path.h"

namespace {

// One bracketed element of a text: its keyword, its quoted values in order
// and the elements inside it.
struct Element {
    std::string keyword;
    std::size_t begin = 0;
    std::size_t end = 0;
    std::vector<std::string> strings;
    std::vector<std::size_t> children;
};

// Follows the brackets of a WKT text into a flat list of elements (the
// first is the outermost); nothing when they do not close or nest deeper
// than any coordinate system does.
class ElementScanner {
public:
    explicit ElementScanner(std::string_view text) : m_text(text) {}

    std::optional<std::vector<Element>> scan() {
        if (m_text.starts_with("\xEF\xBB\xBF")) m_at = 3;
        skipBlanks();
        if (!element(0)) return std::nullopt;
        return std::move(m_elements);
    }

private:
    static constexpr int kMaxDepth = 64;

    bool element(int depth) {
        if (depth > kMaxDepth) return false;
        const std::size_t begin = m_at;
        while (m_at < m_text.size() &&
               (std::isalnum(static_cast<unsigned char>(m_text[m_at])) || m_text[m_at] == '_')) {
            ++m_at;
        }
        if (m_at == begin || m_at >= m_text.size()) return false;
        const char open = m_text[m_at];
        if (open != '[' && open != '(') return false;
        ++m_at;
        const std::size_t index = m_elements.size();
        m_elements.push_back({std::string(m_text.substr(begin, m_at - 1 - begin)), begin, 0, {}, {}});
        for (;;) {
            skipBlanks();
            if (m_at >= m_text.size()) return false;
            const char c = m_text[m_at];
            if (c == ']' || c == ')') break;
            if (c == ',') {
                ++m_at;
            } else if (c == '"') {
                std::optional<std::string> value = quoted();
                if (!value) return false;
                m_elements[index].strings.push_back(std::move(*value));
            } else if (std::isalpha(static_cast<unsigned char>(c)) && opensElement()) {
                m_elements[index].children.push_back(m_elements.size());
                if (!element(depth + 1)) return false;
            } else {
                word();
            }
        }
        ++m_at;
        m_elements[index].end = m_at;
        return true;
    }

    // A quoted value; a doubled quote stands for one.
    std::optional<std::string> quoted() {
        std::string value;
        for (++m_at; m_at < m_text.size(); ++m_at) {
            if (m_text[m_at] != '"') {
                value.push_back(m_text[m_at]);
            } else if (m_at + 1 < m_text.size() && m_text[m_at + 1] == '"') {
                value.push_back('"');
                ++m_at;
            } else {
                ++m_at;
                return value;
            }
        }
        return std::nullopt;
    }

    bool opensElement() const {
        std::size_t at = m_at;
        while (at < m_text.size() &&
               (std::isalnum(static_cast<unsigned char>(m_text[at])) || m_text[at] == '_')) {
            ++at;
        }
        return at < m_text.size() && (m_text[at] == '[' || m_text[at] == '(');
    }

    // A number or an enumeration word (north, ellipsoidal).
    void word() {
        ++m_at;
        while (m_at < m_text.size() && !std::strchr(",[]()\"", m_text[m_at])) ++m_at;
    }

    void skipBlanks() {
        while (m_at < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_at]))) {
            ++m_at;
        }
    }

    std::string_view m_text;
    std::size_t m_at = 0;
    std::vector<Element> m_elements;
};

std::string upper(std::string_view text) {
    return KCPUpperAscii(text);
}

// The names in a list of grids as PROJ strings and GDAL's extension write
// them ("@a.gsb,b.gsb"; "@" marks a grid that may be missing).
void addGridList(std::string_view list, std::vector<std::string>& grids) {
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        std::string_view name = list.substr(0, comma);
        if (name.starts_with('@')) name.remove_prefix(1);
        if (!name.empty()) grids.emplace_back(name);
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
}

// The files a PROJ string opens: its grids and its initialisation file.
void addProjStringFiles(std::string_view projString, std::vector<std::string>& grids) {
    std::size_t at = 0;
    while ((at = projString.find('+', at)) != std::string_view::npos) {
        ++at;
        const std::size_t equals = projString.find('=', at);
        if (equals == std::string_view::npos) break;
        const std::string key = KCPLowerAscii(projString.substr(at, equals - at));
        std::size_t valueEnd = equals + 1;
        while (valueEnd < projString.size() &&
               !std::isspace(static_cast<unsigned char>(projString[valueEnd]))) {
            ++valueEnd;
        }
        const std::string_view value = projString.substr(equals + 1, valueEnd - equals - 1);
        if (key == "nadgrids" || key == "geoidgrids" || key == "grids") addGridList(value, grids);
        // "+init=FILE:CODE"; the codes of PROJ's database are no files.
        if (key == "init") {
            const std::string file(value.substr(0, value.find(':')));
            const std::string kind = KCPLowerAscii(file);
            if (kind != "epsg" && kind != "esri" && kind != "ignf") grids.push_back(file);
        }
        at = valueEnd;
    }
}

// The files the element itself names (not those of the elements inside).
std::vector<std::string> namedFiles(const Element& element) {
    std::vector<std::string> files;
    const std::string keyword = upper(element.keyword);
    if (keyword == "PARAMETERFILE" && element.strings.size() >= 2) {
        files.push_back(element.strings[1]);
    } else if (keyword == "EXTENSION" && element.strings.size() >= 2) {
        const std::string kind = upper(element.strings[0]);
        if (kind == "PROJ4_GRIDS") addGridList(element.strings[1], files);
        if (kind == "PROJ4") addProjStringFiles(element.strings[1], files);
    }
    return files;
}

// The unusable files named in the element and every element inside it.
void addUnusable(const std::vector<Element>& elements, std::size_t index,
                 std::vector<std::string>& unusable) {
    for (const std::string& file : namedFiles(elements[index])) {
        if (!KProjGridUsable(file)) unusable.push_back(file);
    }
    for (const std::size_t child : elements[index].children) addUnusable(elements, child, unusable);
}

// A change of the text: [begin, end) becomes replacement.
struct Edit {
    std::size_t begin;
    std::size_t end;
    std::string replacement;
};

// Where a removed element's text starts: at the comma before it.
std::size_t withLeadingComma(std::string_view text, std::size_t begin) {
    std::size_t at = begin;
    while (at > 0 && std::isspace(static_cast<unsigned char>(text[at - 1]))) --at;
    return at > 0 && text[at - 1] == ',' ? at - 1 : begin;
}

bool namesAnyFile(std::string_view text) {
    const std::string folded = KCPUpperAscii(text);
    for (const char* word : {"PARAMETERFILE", "PROJ4", "GRIDS", "+INIT"}) {
        if (folded.find(word) != std::string::npos) return true;
    }
    return false;
}

// The edits that take the unusable datum shifts out; false when the text
// cannot be kept at all (a grid used elsewhere than in a datum shift).
bool planEdits(std::string_view text, const std::vector<Element>& elements, std::size_t index,
               std::vector<std::string>& refused, std::vector<Edit>& edits) {
    const Element& element = elements[index];
    const std::string keyword = upper(element.keyword);
    const bool shift = keyword == "BOUNDCRS" || keyword == "EXTENSION";
    std::vector<std::string> unusable;
    if (shift || keyword == "PARAMETERFILE") addUnusable(elements, index, unusable);
    if (!unusable.empty()) {
        if (!shift) return false;
        refused.insert(refused.end(), unusable.begin(), unusable.end());
        if (keyword == "EXTENSION") {
            edits.push_back({withLeadingComma(text, element.begin), element.end, {}});
            return true;
        }
        // A bound system becomes the system it binds.
        for (const std::size_t child : element.children) {
            const Element& part = elements[child];
            if (upper(part.keyword) != "SOURCECRS" || part.children.empty()) continue;
            const Element& source = elements[part.children.front()];
            edits.push_back({element.begin, element.end,
                             std::string(text.substr(source.begin, source.end - source.begin))});
            return true;
        }
        return false;
    }
    for (const std::size_t child : element.children) {
        if (!planEdits(text, elements, child, refused, edits)) return false;
    }
    return true;
}

std::vector<std::string> projSearchFolders() {
    std::vector<std::string> folders;
    if (!KProjLoad()) return folders;
    const PJ_INFO info = KProj().proj_info();
    for (std::size_t i = 0; info.paths && i < info.path_count; ++i) {
        if (info.paths[i] && *info.paths[i]) folders.emplace_back(info.paths[i]);
    }
    return folders;
}

}  // namespace

bool KProjGridUsable(std::string_view name) {
    if (name == "null") return true;
    if (name.empty() || name.starts_with('.') ||
        name.find_first_of("/\\:") != std::string_view::npos) {
        return false;
    }
    static const std::vector<std::string> folders = projSearchFolders();
    for (const std::string& folder : folders) {
        struct stat status;
        if (::stat(KCPJoinPath(folder, name).c_str(), &status) == 0) return S_ISREG(status.st_mode);
    }
    return false;
}

std::string KWithoutUnusableGrids(std::string_view text, std::vector<std::string>& refused) {
    if (!namesAnyFile(text)) return std::string(text);
    std::optional<std::vector<Element>> elements;
    try {
        elements = ElementScanner(text).scan();
    } catch (const std::bad_alloc&) {
        return {};
    }
    if (!elements) return {};
    std::vector<Edit> edits;
    std::vector<std::string> unusable;
    if (!planEdits(text, *elements, 0, unusable, edits)) {
        addUnusable(*elements, 0, refused);
        return {};
    }
    refused.insert(refused.end(), unusable.begin(), unusable.end());
    // Edits come in the order of the text and never overlap.
    std::string result;
    std::size_t at = 0;
    for (const Edit& edit : edits) {
        result.append(text.substr(at, edit.begin - at)).append(edit.replacement);
        at = edit.end;
    }
    result.append(text.substr(at));
    return result;
}
