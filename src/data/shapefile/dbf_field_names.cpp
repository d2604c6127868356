#include "data/shapefile/dbf_field_names.h"

#include <cstring>

#include "kcp/kcp_text.h"
#include "kcp/kdata.h"

namespace {

// Field names are compared over the width the table format gives them.
constexpr std::size_t kComparedNameLength = 10;
constexpr std::size_t kCutNameLength = 11;

std::string upperCased(std::string text) {
    KCPStrToUpper(text.data());
    return text;
}

// A name cut the way the table cuts it: 11 characters at most, and when the
// 11th is a blank, the blanks before it go as well.
std::string comparableFieldName(const char* name) {
    std::string cut(name, strnlen(name, kCutNameLength));
    if (cut.size() == kCutNameLength && cut.back() == ' ') {
        cut.erase(cut.find_last_not_of(' ') + 1);
    }
    return upperCased(cut);
}

}  // namespace

KDbfFieldNames::KDbfFieldNames(DBFInfo* table, const Decoder& decode) {
    for (int i = 0; i < table->field_count; ++i) {
        std::string stored;
        DBFGetFieldInfo(table, i, &stored);
        m_names.push_back(upperCased(decode ? decode(stored) : stored));
    }
}

const char* KDbfFieldNames::name(int index) const {
    if (index < 0 || index >= count()) return nullptr;
    return m_names[index].c_str();
}

int KDbfFieldNames::indexOf(const char* name) const {
    if (!name) return -1;
    const std::string wanted = comparableFieldName(name);
    for (int i = 0; i < count(); ++i) {
        if (std::strncmp(wanted.c_str(), m_names[i].c_str(), kComparedNameLength) == 0) return i;
    }
    return -1;
}

int KDbfFieldValueType(DBFInfo* table, int index) {
    switch (DBFGetFieldInfo(table, index, nullptr)) {
        case DBF_STRING:
            return KDT_String;
        case DBF_INTEGER:
            return KDT_Integer;
        case DBF_DOUBLE:
            return KDT_Double;
        default:
            return 0;
    }
}
