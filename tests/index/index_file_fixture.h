#pragma once
// The fixture of the index file tests (index_file_*_test.cpp): an index
// file in a scratch folder, built from values given in record order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/index/attribute_index.h"
#include "index_test_support.h"

class IndexFileTest : public ::testing::Test {
protected:
    std::string indexPath() const { return m_folder.file("set.kai"); }

    int build(const char* field, int count, const KIndexValueReader& values) {
        return buildAttributeIndex(m_file, indexPath(), field, count, values);
    }

    std::vector<int> ints(const std::vector<DumpedKey>& keys) const {
        std::vector<int> values;
        for (const DumpedKey& key : keys)
            values.push_back(static_cast<const KDataInt*>(key.value.get())->getValue());
        return values;
    }

    ScratchFolder m_folder;
    KIndexFile m_file;
};
