#pragma once
// KOOGRecord: the one record of an OOG data set, kept in memory as the
// format lays it out (250 bytes reserved):
//
//   0   int      record size in bytes: 90 + 24 x point count
//   4   char[50] description, padded with spaces
//   54  int      kind: 3 polygon; every other value gives no geometry
//   58  double   extent minimum x, then maximum y, maximum x, minimum y
//   90  double   x, y, z of each point of the polygon's single ring
//
// A new record is the default, empty one: size 90, a description of
// spaces, kind 3 and the engine's empty extent. Records never change.

#include <array>
#include <memory>
#include <string>

#include "geometry/rect.h"

class KGeometry;

constexpr int kOOGRecordBytes = 250;

class KOOGRecord {
public:
    KOOGRecord();

    // The description without its trailing spaces.
    std::string getDescription() const;
    int getKind() const;
    KRect getExtent() const;
    // A KPolygon with Z values whose single ring holds the record's points,
    // empty when it has none; none when the kind is not 3.
    std::unique_ptr<KGeometry> toPolygon() const;

private:
    // (size - 90) / 24, never more than the reserved bytes hold.
    int getPointCount() const;

    std::array<unsigned char, kOOGRecordBytes> m_bytes{};
};
