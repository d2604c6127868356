#pragma once
// How a shapefile or table is opened. Data is read from places that may not
// be writable (a read-only disk, a shared folder, a package's data folder),
// so the readers open for reading only; a file is opened for writing only by
// those that write it.

#include "kcp/kcp_binary_file.h"

using ShapefileAccess = KCPFileAccess;
