/*
 * Keeps lists of texts, and "name=value" pairs within them, in plain malloc memory. Additions go
 * through appendOwned, which counts the entries and reallocates the array, so the caller's old
 * pointer is no longer valid after one. Lookup and replacement share findNameValue, so they agree
 * on which entry a name means.
 */
#include "kcp/kcp_string_list.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kcp/kcp_error.h"

namespace {

char* copyText(const char* text) {
    char* copy = strdup(text);
    if (!copy) KCPEmergencyError("Out of memory copying a text for a string list.");
    return copy;
}

// The index of the first entry that starts with the name followed by '=' or
// ':', or -1.
int findNameValue(const char* const* list, const char* name) {
    if (!list || !name) return -1;
    size_t length = strlen(name);
    for (int i = 0; list[i]; ++i) {
        const char* entry = list[i];
        if (strncasecmp(entry, name, length) == 0 &&
            (entry[length] == '=' || entry[length] == ':')) {
            return i;
        }
    }
    return -1;
}

char* formatEntry(const char* name, char separator, const char* value) {
    // The first call only measures; the extra byte allocated below is for the ending null.
    int length = snprintf(nullptr, 0, "%s%c%s", name, separator, value);
    char* entry = static_cast<char*>(malloc(static_cast<size_t>(length) + 1));
    if (!entry) KCPEmergencyError("Out of memory formatting a string list entry.");
    snprintf(entry, static_cast<size_t>(length) + 1, "%s%c%s", name, separator, value);
    return entry;
}

char** appendOwned(char** list, char* entry) {
    int count = KSLCount(list);
    // Room for the old entries, the new one and the ending null. A null list counts 0, and realloc
    // then allocates a fresh array of two pointers.
    char** grown = static_cast<char**>(realloc(list, sizeof(char*) * (count + 2)));
    if (!grown) KCPEmergencyError("Out of memory growing a string list.");
    grown[count] = entry;
    grown[count + 1] = nullptr;
    return grown;
}

}  // namespace

char** KSLAddString(char** list, const char* text) {
    if (!text) return list;
    return appendOwned(list, copyText(text));
}

void KSLDestroy(char** list) {
    if (!list) return;
    for (int i = 0; list[i]; ++i) free(list[i]);
    free(list);
}

int KSLCount(const char* const* list) {
    int count = 0;
    if (list) {
        while (list[count]) ++count;
    }
    return count;
}

char** KSLAddNameValue(char** list, const char* name, const char* value) {
    if (!name || !value) return list;
    return appendOwned(list, formatEntry(name, '=', value));
}

const char* KSLFetchNameValue(const char* const* list, const char* name) {
    int index = findNameValue(list, name);
    if (index < 0) return nullptr;
    // Points into the entry itself, past the name and its one-character separator, so it lasts
    // only until that entry is replaced, removed or destroyed.
    return list[index] + strlen(name) + 1;
}

char** KSLSetNameValue(char** list, const char* name, const char* value) {
    if (!name) return list;
    int index = findNameValue(list, name);
    if (index < 0) return value ? KSLAddNameValue(list, name, value) : list;

    char* old = list[index];
    if (value) {
        list[index] = formatEntry(name, old[strlen(name)], value);
    } else {
        // Later entries, and the ending null, move up one place.
        for (int i = index; list[i]; ++i) list[i] = list[i + 1];
    }
    // Freed last, because the separator is read from the old text and value may point into it, as
    // a result of KSLFetchNameValue does.
    free(old);
    return list;
}
