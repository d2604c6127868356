#pragma once
// Constants of the attribute index file format (.kai). All numbers in the
// file are 32-bit little-endian ints, except double values; every offset
// is absolute from the start of the file and 0 means "none".

namespace kai_format {

// The file header: where the next record will be written, then the offset
// of the first index entry.
constexpr int kHeaderSize = 8;
constexpr int kHeaderEndOffset = 0;
constexpr int kHeaderFirstEntry = 4;

// Both kinds of tree split a node when it reaches this many keys (numbers),
// so a stored node holds at most this many.
constexpr int kOrder = 5;

// Value types of key records: those of the attribute values.
constexpr int kTypeInt = 1;
constexpr int kTypeDouble = 2;
constexpr int kTypeText = 3;

// What the indexes were built from: an entry of order 0 under a name no
// field can have (dBASE names are at most 11 bytes), first in the list,
// whose root points at the table record: the table's record count, its
// length in bytes and its modification time, each 64-bit value as two ints
// (low half first). Files written before this entry existed lack it.
constexpr int kTableEntryOrder = 0;
constexpr const char* kTableEntryName = "(indexed table)";
constexpr int kTableRecordSize = 24;

}  // namespace kai_format
