#pragma once
// Shared set-up of the KSP tests: a scratch folder, KSP file sets written
// record by record with the geometry writer, byte patches for damaged files,
// and a driver of the tests' own (so tests do not share sources through the
// registry).

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "data/ksp/ksp_data_set.h"
#include "data/ksp/ksp_data_source.h"
#include "data/ksp/ksp_driver.h"
#include "data/ksp/ksp_object.h"
#include "kcp/kparameters.h"
#include "kcp/kref.h"

// A fresh folder, removed with everything in it when the object goes.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return m_path; }
    std::string path(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

std::string vectorDataFolder();

void addString(KParameters& parameters, const char* name, const char* text);
void addInt(KParameters& parameters, const char* name, int number);

using Vertex = std::array<double, 3>;

// A record of the given parts, each of the given part type; bounds
// computed, M values 1000 + vertex number, flags 7 on flagged parts.
KSPObject makeRecord(int id, const std::vector<std::vector<Vertex>>& parts, int partType = 1);

// Writes folder/name.<extension>, .kpi and .kdb (one integer field "ID"
// holding each record's id) from the records; the records in deleted get the
// deleted flag. False when any of it fails.
bool writeKspSet(const std::string& folder, const std::string& name, int shapeType, int levels,
                 const std::vector<KSPObject>& records, const std::set<int>& deleted = {},
                 const std::string& extension = "ksp");

// Overwrites 4 bytes (little-endian) or one byte of a file in place.
void patchInt32(const std::string& path, std::int64_t offset, std::int32_t value);
void patchByte(const std::string& path, std::int64_t offset, unsigned char value);
void truncateFile(const std::string& path, std::int64_t length);

// A KSP source of the tests' own driver.
class KspSourceTest {
protected:
    // The source for folder, with "KSPEXT" when extension is given.
    KKspDataSource* openFolder(const std::string& folder, const char* extension = nullptr);
    // Opens folder and the data set name in it; none when it does not open.
    KKspDataSet* openSet(const std::string& folder, const char* name,
                         const char* extension = nullptr);

    KKspDriver m_driver;
};
