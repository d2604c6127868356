/*
 * Assembles WKT by joining strings: geographicWkt makes a GEOGCS text, and projectedWkt wraps such
 * a text in a PROJCS with the parameters in the order given. transverseMercatorWkt goes through
 * projectedWkt with its five parameters, and number formats the values for both builders.
 */
#pragma once
// WKT texts built for the tests, in the dialect of ESRI projection files.

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

// 17 significant digits are enough for any double to read back unchanged, so a value such as
// 500000 / 0.3048 loses nothing in the text.
inline std::string number(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

// The unit is a complete UNIT[...] element and is pasted in as it stands.
inline std::string geographicWkt(double semimajor, double inverseflattening,
                                 const char* unit = "UNIT[\"Degree\",0.0174532925199433]") {
    return "GEOGCS[\"GCS_Test\",DATUM[\"D_Test\",SPHEROID[\"Test\"," + number(semimajor) + "," +
           number(inverseflattening) + "]],PRIMEM[\"Greenwich\",0.0]," + unit + "]";
}

using ParameterValues = std::vector<std::pair<std::string, double>>;

inline std::string projectedWkt(const std::string& geographic, const char* projection,
                                const ParameterValues& parameters,
                                const char* unit = "UNIT[\"Meter\",1.0]") {
    std::string text = "PROJCS[\"Test\"," + geographic + ",PROJECTION[\"" + projection + "\"]";
    // The order is kept, which lets a test write the same parameters in another order.
    for (const auto& [name, value] : parameters) {
        text += ",PARAMETER[\"" + name + "\"," + number(value) + "]";
    }
    return text + "," + unit + "]";
}

// A Transverse Mercator text with every parameter that the projection reads.
inline std::string transverseMercatorWkt(const std::string& geographic, double centralMeridian,
                                         double latitudeOfOrigin, double scaleFactor,
                                         double falseEasting, double falseNorthing,
                                         const char* projection = "Transverse_Mercator") {
    return projectedWkt(geographic, projection,
                        {{"False_Easting", falseEasting},
                         {"False_Northing", falseNorthing},
                         {"Central_Meridian", centralMeridian},
                         {"Scale_Factor", scaleFactor},
                         {"Latitude_Of_Origin", latitudeOfOrigin}});
}
