#pragma once
// Searching an attribute index file: the record numbers of the keys whose
// values pass a condition.
//
// The value tree is walked from its root; subtrees whose values cannot pass
// (by the keys on either side of them) are skipped, so an equality or a
// narrow range reads a few nodes only. Every walk visits a node at most once
// and checks each record it reads against the links that led to it (node of
// the right index, parent, shared children), so a damaged file ends the
// search with a failure instead of a loop, a crash or a silent wrong answer
// where the damage shows.

#include <cstdint>
#include <cstdio>
#include <vector>

class KFieldCondition;

// Appends the record numbers of every key of the index entry at entryOffset
// whose value passes the condition (unsorted; each record once per key).
// False when the index is damaged.
bool KBTreeSearch(FILE* file, std::int32_t entryOffset, const KFieldCondition& condition,
                  std::vector<int>& records);

// Walks the whole index as a search of every value would and checks every
// record number it holds against the table's record count; false when the
// index is damaged.
bool KBTreeCheck(FILE* file, std::int32_t entryOffset, int recordCount);
