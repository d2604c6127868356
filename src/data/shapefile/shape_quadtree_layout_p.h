#pragma once
// The .qix layout of the quadtree, shared by its writer and its search: a
// 16-byte header ("SQT", the byte order 1 for least significant byte first
// or 2 for most significant first, the version 1, three zero bytes, the
// record count and the depth), then the nodes, each followed by its
// subtrees. A node is the byte count of its subtrees, its rectangle
// (minimum x, minimum y, maximum x, maximum y), its record count and record
// numbers (from 0), and its child count.

#include <cstdint>

namespace qix_layout {

constexpr std::int64_t kHeaderSize = 16;
constexpr int kLeastFirst = 1;
constexpr int kMostFirst = 2;
constexpr int kVersion = 1;
// A node's byte count, rectangle and record count: the part of a node
// before its record numbers.
constexpr std::int64_t kNodeHead = 4 + 32 + 4;
// A node without its record numbers: the head and the child count.
constexpr std::int64_t kNodeFixedBytes = kNodeHead + 4;

}  // namespace qix_layout
