// KSL string lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kcp/kcp_string_list.h"

namespace {

// Owns a list for one test and reads it back as strings.
class StringList {
public:
    // The list starts as null and the first add creates it, so each returned pointer has to be
    // stored back. Without entries the list stays null.
    explicit StringList(const std::vector<std::string>& entries = {}) {
        for (const std::string& entry : entries) m_list = KSLAddString(m_list, entry.c_str());
    }
    ~StringList() { KSLDestroy(m_list); }

    // Gives a reference so that a test can store the pointer a KSL call returns. The destructor
    // then frees the current list and not an outdated one.
    char**& list() { return m_list; }
    std::vector<std::string> entries() const {
        std::vector<std::string> result;
        for (int i = 0; i < KSLCount(m_list); ++i) result.push_back(m_list[i]);
        // The entry after the last string must be a null pointer, which marks the end of the list.
        // A null list counts as 0 and has no such entry to read.
        EXPECT_EQ(m_list ? m_list[KSLCount(m_list)] : nullptr, nullptr);
        return result;
    }

private:
    char** m_list = nullptr;
};

TEST(StringList, AddAndCount) {
    StringList strings;
    EXPECT_EQ(KSLCount(strings.list()), 0);
    // Adding a null string to a null list must not create a list.
    strings.list() = KSLAddString(strings.list(), nullptr);
    EXPECT_EQ(strings.list(), nullptr);
    strings.list() = KSLAddString(strings.list(), "a");
    strings.list() = KSLAddString(strings.list(), "");
    strings.list() = KSLAddNameValue(strings.list(), "DIR", "/maps");
    // A pair without a name or without a value adds nothing, so only three entries are expected
    // below.
    strings.list() = KSLAddNameValue(strings.list(), nullptr, "x");
    strings.list() = KSLAddNameValue(strings.list(), "x", nullptr);
    EXPECT_EQ(strings.entries(), (std::vector<std::string>{"a", "", "DIR=/maps"}));
    KSLDestroy(nullptr);
}

TEST(StringList, FetchNameValue) {
    // DIRECTORY stands before DIR so that a lookup by prefix would return the wrong value. Both
    // "=" and ":" end a name, and of the two EXT entries the first one counts.
    StringList strings({"DRIVER=SHAPE", "DIRECTORY:/data", "DIR=/maps", "EXT=shp", "EXT=dbf"});
    struct Case {
        const char* name;
        const char* value;
    };
    // Case is ignored, but the whole name has to match: "DRIVE" is too short, and "DRIVER=SHAPE"
    // is a whole entry and not a name.
    const Case cases[] = {{"DIR", "/maps"},     {"dir", "/maps"},   {"Directory", "/data"},
                          {"EXT", "shp"},       {"DRIVE", nullptr}, {"DRIVER=SHAPE", nullptr},
                          {"missing", nullptr}, {nullptr, nullptr}};
    for (const Case& c : cases) {
        const char* found = KSLFetchNameValue(strings.list(), c.name);
        if (c.value) {
            EXPECT_STREQ(found, c.value) << c.name;
        } else {
            EXPECT_EQ(found, nullptr) << (c.name ? c.name : "(null)");
        }
    }
    EXPECT_EQ(KSLFetchNameValue(nullptr, "DIR"), nullptr);
}

TEST(StringList, SetNameValue) {
    struct Case {
        std::vector<std::string> before;
        const char* name;
        const char* value;
        std::vector<std::string> after;
    };
    // A value replaces the first match only, so "KEY=3" stays, or is added at the end if the name
    // is new. A null value removes the entry and closes the gap. A null name, or removing a name
    // that is not there, changes nothing.
    const Case cases[] = {
        // The separator stays; the name is written as the call gives it.
        {{"KEY:1"}, "key", "2", {"key:2"}},
        {{"A=1", "KEY=1", "KEY=3"}, "KEY", "2", {"A=1", "KEY=2", "KEY=3"}},
        {{"A=1"}, "B", "2", {"A=1", "B=2"}},
        {{}, "B", "2", {"B=2"}},
        {{"A=1", "B=2"}, "b", nullptr, {"A=1"}},
        {{"A=1", "B=2", "C=3"}, "A", nullptr, {"B=2", "C=3"}},
        {{"A=1"}, "B", nullptr, {"A=1"}},
        {{"A=1"}, nullptr, "2", {"A=1"}},
        {{"AB=1"}, "A", "2", {"AB=1", "A=2"}},
    };
    for (const Case& c : cases) {
        StringList strings(c.before);
        strings.list() = KSLSetNameValue(strings.list(), c.name, c.value);
        EXPECT_EQ(strings.entries(), c.after) << (c.name ? c.name : "(null)");
    }
}

TEST(StringList, RemovingEveryEntryLeavesAnEmptyList) {
    StringList strings({"A=1"});
    strings.list() = KSLSetNameValue(strings.list(), "A", nullptr);
    // Only the count is checked, as the list may be either null or an array without strings after
    // its last entry goes. The next set has to work on it in both cases.
    EXPECT_EQ(KSLCount(strings.list()), 0);
    strings.list() = KSLSetNameValue(strings.list(), "A", "again");
    EXPECT_EQ(strings.entries(), std::vector<std::string>{"A=again"});
}

}  // namespace
