/*
 * Reads an index file back without the library's own index code and checks its tree links while
 * listing the keys, and supplies index tests with scratch folders, whole-file reads and writes,
 * value readers and a data set over a dBASE table. dumpIndex loads the file into a FileImage and
 * lets an IndexDumper walk it. The value tree is walked in key order, and at each key the walk
 * descends into that key's own tree of record numbers. Offsets are absolute file positions, and 0
 * stands for no node.
 */
#include "index_test_support.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace {

// An image of an index file, read by offsets as the format describes it.
class FileImage {
public:
    // Flushing first brings writes still buffered in the stream into the image. The stream is left
    // positioned at the end of what was read, so a caller that goes on using it must seek.
    explicit FileImage(FILE* file) {
        std::fflush(file);
        std::fseek(file, 0, SEEK_END);
        m_bytes.resize(static_cast<std::size_t>(std::ftell(file)));
        std::fseek(file, 0, SEEK_SET);
        if (!m_bytes.empty()) {
            EXPECT_EQ(std::fread(m_bytes.data(), 1, m_bytes.size(), file), m_bytes.size());
        }
    }

    // Offsets below 8 are refused, so a 0 link never passes as a node or key. The sum is taken in
    // 64 bits, so a large int read from a damaged file cannot wrap round.
    bool has(std::int64_t offset, std::int64_t length) const {
        return offset >= 8 && length >= 0 && offset + length <= std::int64_t(m_bytes.size());
    }
    int at(std::int64_t offset) const { return intAt(m_bytes, static_cast<std::size_t>(offset)); }

    // The type stands at key + 16 and the value at key + 20; a string has its length there and its
    // bytes from key + 24. The caller owns the new object. Null means an unknown type or a string
    // that runs past the end of the file.
    KData* value(std::int64_t key) const {
        const int type = at(key + 16);
        if (type == 1) return new KDataInt(at(key + 20));
        if (type == 2) {
            double number;
            std::memcpy(&number, &m_bytes[key + 20], 8);
            return new KDataDouble(number);
        }
        const int length = at(key + 20);
        if (type != 3 || !has(key + 24, length)) return nullptr;
        return new KDataString(
            std::string(m_bytes.begin() + key + 24, m_bytes.begin() + key + 24 + length).c_str());
    }

private:
    std::vector<unsigned char> m_bytes;
};

// Holds the image by reference, so the image must outlive the dumper. The EXPECT checks note a
// mismatch and let the walk go on, while a false return unwinds it and leaves the keys gathered so
// far.
class IndexDumper {
public:
    IndexDumper(const FileImage& image, int entry) : m_image(image), m_entry(entry) {}

    // Moves the keys out, so a dumper serves for one run. A root of 0 is an empty index and gives
    // no keys.
    std::vector<DumpedKey> run() {
        EXPECT_EQ(m_image.at(m_entry), 5) << "order of the value tree";
        const int root = m_image.at(m_entry + 4);
        if (root != 0) valueNode(root, 0, 0);
        return std::move(m_keys);
    }

private:
    // A node has the index entry, the parent and the key count, then five key slots from offset
    // 12, which makes 32 bytes. Children hang on the keys: with two keys the walk goes left child
    // of key 0, key 0, the child both keys share, key 1, right child of key 1.
    bool valueNode(int node, int parent, int depth) {
        // The node limit, shared with the record trees, ends the walk when damaged links form a
        // loop.
        if (!m_image.has(node, 32) || m_nodes >= 100000) {
            ADD_FAILURE() << "node " << node << " outside the file";
            return false;
        }
        ++m_nodes;
        EXPECT_EQ(m_image.at(node), m_entry) << "node " << node;
        EXPECT_EQ(m_image.at(node + 4), parent) << "parent of node " << node;
        const int count = m_image.at(node + 8);
        // Only the root, whose parent is 0, may be empty.
        if (count < (parent ? 1 : 0) || count > 4) {
            ADD_FAILURE() << "node " << node << " holds " << count << " keys";
            return false;
        }
        for (int i = count; i < 5; ++i)
            EXPECT_EQ(m_image.at(node + 12 + 4 * i), 0) << "unused slot";
        int child = count ? m_image.at(m_image.at(node + 12) + 4) : 0;
        for (int i = 0; i < count; ++i) {
            const int key = m_image.at(node + 12 + 4 * i);
            if (!m_image.has(key, 24)) {
                ADD_FAILURE() << "key " << key << " outside the file";
                return false;
            }
            EXPECT_EQ(m_image.at(key), node) << "node of key " << key;
            EXPECT_EQ(m_image.at(key + 4), child) << "children shared between neighbours";
            if (!subtree(child, node, depth)) return false;
            DumpedKey dumped{KRef<KData>(m_image.value(key)), {}};
            if (!dumped.value) {
                ADD_FAILURE() << "value of key " << key;
                return false;
            }
            // isLess has to hold strictly, so a value that appears twice fails as well as one out
            // of order.
            if (!m_keys.empty()) {
                EXPECT_TRUE(m_keys.back().value->isLess(dumped.value.get())) << "key order";
            }
            idTree(m_image.at(key + 12), dumped.records);
            m_keys.push_back(std::move(dumped));
            child = m_image.at(key + 8);
        }
        return subtree(child, node, depth);
    }

    // Either every child of a node exists or none does, and all leaves lie
    // at one depth.
    bool subtree(int child, int parent, int depth) {
        if (child == 0) {
            if (m_leafDepth < 0) m_leafDepth = depth;
            EXPECT_EQ(m_leafDepth, depth) << "leaf depth";
            return true;
        }
        return valueNode(child, parent, depth + 1);
    }

    // The ASSERT checks leave only this function, so after a bad record tree the walk of the value
    // tree continues. Records must rise strictly, which rules out duplicates within a key.
    void idTree(int header, std::vector<int>& records) {
        ASSERT_TRUE(m_image.has(header, 16));
        EXPECT_EQ(m_image.at(header), 5) << "order of a record-number tree";
        EXPECT_EQ(m_image.at(header + 8), 0);
        EXPECT_EQ(m_image.at(header + 12), 0);
        const int root = m_image.at(header + 4);
        ASSERT_NE(root, 0) << "a key without records";
        int leafDepth = -1;
        idNode(root, 0, header, 0, leafDepth, records);
        for (std::size_t i = 1; i < records.size(); ++i)
            EXPECT_LT(records[i - 1], records[i]) << "record order";
    }

    // Children and records alternate: child k is at 12 + 8k and record k at 16 + 8k. With two
    // records the order is child 12, record 16, child 20, record 24, child 28. leafDepth is shared
    // by the whole recursion and starts at -1 for each tree.
    void idNode(int node, int parent, int header, int depth, int& leafDepth,
                std::vector<int>& records) {
        ASSERT_TRUE(m_image.has(node, 56) && m_nodes < 100000) << "record node " << node;
        ++m_nodes;
        EXPECT_EQ(m_image.at(node), header);
        EXPECT_EQ(m_image.at(node + 4), parent);
        const int count = m_image.at(node + 8);
        ASSERT_TRUE(count >= 1 && count <= 4) << "record node holds " << count;
        for (int k = 0; k <= count; ++k) {
            const int child = m_image.at(node + 12 + 8 * k);
            if (child) {
                idNode(child, node, header, depth + 1, leafDepth, records);
            } else {
                if (leafDepth < 0) leafDepth = depth;
                EXPECT_EQ(leafDepth, depth) << "record leaf depth";
            }
            if (k < count) records.push_back(m_image.at(node + 16 + 8 * k));
        }
    }

    const FileImage& m_image;
    int m_entry;
    int m_leafDepth = -1;
    int m_nodes = 0;
    std::vector<DumpedKey> m_keys;
};

}  // namespace

ScratchFolder::ScratchFolder() {
    const char* parent = std::getenv("TMPDIR");
    std::string pattern = std::string(parent ? parent : "/tmp") + "/corvane_index_XXXXXX";
    // mkdtemp writes the unique name over the X's in place, so it needs the string's own buffer.
    // On failure m_path stays empty, and the destructor then removes nothing.
    if (mkdtemp(pattern.data())) m_path = pattern;
    EXPECT_FALSE(m_path.empty());
}

ScratchFolder::~ScratchFolder() {
    // The overload with an error code reports a failed removal there instead of throwing out of
    // the destructor.
    std::error_code ignored;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
}

// copy_file throws when the target already exists, so a name can be copied into a folder once.
std::string copyTestFile(const ScratchFolder& folder, const std::string& name) {
    const std::string target = folder.file(name);
    std::filesystem::copy_file(std::string(CORVANE_TEST_DATA) + "/vector/" + name, target);
    return target;
}

// A file that cannot be opened gives an empty vector, the same as an empty file.
std::vector<unsigned char> readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

void writeWholeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The reader keeps its own copy of the values and can outlive the caller's vector. Records count
// from 0, a number past the end throws, and each call makes a new object.
KIndexValueReader intValues(std::vector<int> values) {
    return [values](int record) -> KData* { return new KDataInt(values.at(record)); };
}

KIndexValueReader stringValues(std::vector<std::string> values) {
    return [values](int record) -> KData* { return new KDataString(values.at(record).c_str()); };
}

// The table is borrowed and must stay open as long as the data set is used.
KTableDataSet::KTableDataSet(DBFInfo* table)
    : KFeatureDataSet("KTableDataSet", nullptr, "table"), m_table(table), m_names(table) {}

int KTableDataSet::getFeatureCount() const {
    return m_table->record_count;
}

int KTableDataSet::getFieldCount() const {
    return m_table->field_count;
}

int KTableDataSet::getFieldType(int index) const {
    return KDbfFieldValueType(m_table, index);
}

const char* KTableDataSet::getFieldName(int index) const {
    return m_names.name(index);
}

int KTableDataSet::getFieldIndex(const char* name) const {
    return m_names.indexOf(name);
}

// The image is a snapshot: later changes to the file need another call.
std::vector<DumpedKey> dumpIndex(FILE* file, int entryOffset) {
    const FileImage image(file);
    return IndexDumper(image, entryOffset).run();
}

// Returns -1 when fewer than four bytes remain, the same as a stored -1. Bytes 44, 1, 0, 0 give 44
// + 1 * 256 = 300.
int intAt(const std::vector<unsigned char>& bytes, std::size_t offset) {
    if (offset + 4 > bytes.size()) return -1;
    return static_cast<int>(std::uint32_t(bytes[offset]) | std::uint32_t(bytes[offset + 1]) << 8 |
                            std::uint32_t(bytes[offset + 2]) << 16 |
                            std::uint32_t(bytes[offset + 3]) << 24);
}

// Overwrites four bytes that must already exist; the vector does not grow.
void setIntAt(std::vector<unsigned char>& bytes, std::size_t offset, int value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<unsigned char>(bits >> (8 * i));
}
