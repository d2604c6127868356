#pragma once
// The projection file beside a data file: its coordinate system as WKT.

#include <string>

class KCoordinateReferenceSystem;

// The system of "BASE.prj", else "BASE.PRJ", owned by the caller; none when
// neither file can be read, the file is implausibly large for a projection
// text (over 64 KiB), or its text is no coordinate system.
KCoordinateReferenceSystem* KReadProjectionFile(const std::string& base);
