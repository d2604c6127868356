#pragma once
// KRasterImageReader: pictures of any window of a raster at any size, for
// whoever builds something out of many windows (the tiles of a KVR pyramid)
// without knowing the raster's format.

class KRasterImageReader {
public:
    virtual ~KRasterImageReader() = default;

    // The whole pixels column..column+columns-1 and row..row+rows-1
    // resampled to outWidth x outHeight, as rows of red, green, blue bytes
    // from the top. False when they cannot be read.
    virtual bool read(int column, int row, int columns, int rows, int outWidth, int outHeight,
                      unsigned char* rgb) = 0;
};
