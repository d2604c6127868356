#pragma once
// The geometry store and the row store of an edit session: records of any
// size appended to an anonymous temporary file, found through an index of
// (offset, size) entries in a second one. Record n (from 1) has its entry
// at (n - 1) * 8 of the index.
//
// Geometries are stored as their type, Z and M flags and coordinate
// arrays; rows as one item per field by the field's type code (1 int,
// 2 double, each behind a presence flag; 3 length-prefixed text; 0
// nothing).

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "data/shape/shape_edit_list.h"
#include "kcp/kref.h"

class KData;
class KGeometry;

class KEditRecordStore {
public:
    KEditRecordStore();

    bool isOpen() const;
    int count() const { return m_index.count(); }
    // Forgets every record; the files are kept.
    void clear();

    // Appends the bytes as the next record; its number, or 0 when it cannot
    // be written.
    int append(const std::vector<unsigned char>& bytes);
    // The bytes of record number (in a buffer that grows to the largest
    // record read); none when there is no such record or it cannot be read.
    const std::vector<unsigned char>* read(int number);

private:
    struct FileCloser {
        void operator()(FILE* file) const { std::fclose(file); }
    };

    KEditList m_index;
    std::unique_ptr<FILE, FileCloser> m_data;
    long m_dataSize = 0;
    std::vector<unsigned char> m_buffer;
};

// Appends the geometry (none: a record holding the single int 0); its
// number, or 0 when it cannot be written.
int appendEditGeometry(KEditRecordStore& store, const KGeometry* geometry);
// A new geometry read from record number; none for a record without one
// or of a type the store does not keep.
std::unique_ptr<KGeometry> readEditGeometry(KEditRecordStore& store, int number);

// Appends the values, one item per field type code; absent numbers are
// stored as absent, absent texts as empty ones; a double in an integer
// field is truncated and held within the range of int. 0 when it cannot be
// written.
int appendEditRow(KEditRecordStore& store, const std::vector<int>& fieldTypes,
                  std::span<const KRef<KData>> values);
// One new value per field (none for a type-0 field and an absent number);
// none when the record cannot be read.
std::optional<std::vector<KRef<KData>>> readEditRow(KEditRecordStore& store,
                                                    const std::vector<int>& fieldTypes, int number);
// One field's value of a stored row, owned by the caller, without building
// the others; none for a type-0 field or a record that cannot be read.
KData* readEditValue(KEditRecordStore& store, const std::vector<int>& fieldTypes, int number,
                     int field);
