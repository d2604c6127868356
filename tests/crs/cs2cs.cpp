#include "cs2cs.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Single quotes keep the WKT's double quotes and brackets away from the shell.
std::string shellQuoted(const std::string& text) {
    if (text.find('\'') != std::string::npos) return std::string();
    return "'" + text + "'";
}

// cs2cs takes two PROJ strings as one list of options split by "+to", and
// two WKT texts as two arguments.
std::string systems(const std::string& source, const std::string& target) {
    if (source.starts_with('+') && target.starts_with('+')) return source + " +to " + target;
    return shellQuoted(source) + " " + shellQuoted(target);
}

}  // namespace

std::vector<XY> runCs2cs(const std::string& source, const std::string& target,
                         const std::vector<XY>& points) {
    char path[] = "/tmp/crs_cs2cs_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return {};
    FILE* input = fdopen(fd, "w");
    for (const XY& point : points) std::fprintf(input, "%.15g %.15g\n", point.first, point.second);
    std::fclose(input);

    const std::string command =
        "cs2cs -f %.12f " + systems(source, target) + " < " + path + " 2>/dev/null";
    std::vector<XY> result;
    if (FILE* output = popen(command.c_str(), "r")) {
        double x = 0;
        double y = 0;
        double z = 0;
        while (std::fscanf(output, "%lf %lf %lf", &x, &y, &z) == 3) result.emplace_back(x, y);
        pclose(output);
    }
    unlink(path);
    if (result.size() != points.size()) result.clear();
    return result;
}
