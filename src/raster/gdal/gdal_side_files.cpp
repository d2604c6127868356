/*
 * The constructor walks the raster's folder once and sorts its entries into names to hand to GDAL
 * and names to withhold, then builds the pointer array over the kept strings. A regular metadata
 * file first passes through readMetadataSrs, which sets m_metadatasrs only when the coordinate
 * system is refused; the constructor tests that field straight afterwards. KGDALSpecialFileIn
 * works apart from the class, on a data set that is already open.
 */
#include "raster/gdal/gdal_side_files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "crs/proj_grids.h"
#include "kcp/kcp_binary_file.h"
#include "kcp/kcp_path.h"

namespace {

// A ".aux.xml" larger than this holds no metadata GDAL writes; its
// coordinate system is not looked for.
constexpr std::streamsize kMaxMetadataBytes = 16 << 20;

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The text of the XML element SRS, its entities replaced.
std::string srsElementText(const std::string& xml) {
    // The tag is sought without its ">" so that attributes may follow the name. An end tag found
    // before that ">" is rejected, as the length taken below would wrap around.
    const std::size_t open = xml.find("<SRS");
    if (open == std::string::npos) return {};
    const std::size_t start = xml.find('>', open);
    const std::size_t close = xml.find("</SRS>", open);
    if (start == std::string::npos || close == std::string::npos || close < start) return {};
    const std::string_view raw(xml.data() + start + 1, close - start - 1);
    static const struct {
        std::string_view entity;
        char character;
    } kEntities[] = {{"&quot;", '"'}, {"&apos;", '\''}, {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}};
    std::string text;
    // One pass from left to right, and replaced text is not scanned again: "&amp;lt;" becomes
    // "&lt;", not "<".
    for (std::size_t at = 0; at < raw.size();) {
        bool replaced = false;
        for (const auto& e : kEntities) {
            if (raw.substr(at).starts_with(e.entity)) {
                text.push_back(e.character);
                at += e.entity.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) text.push_back(raw[at++]);
    }
    return text;
}

}  // namespace

KGDALSideFiles::KGDALSideFiles(const std::string& path) {
    const std::string folder = folderOf(path);
    const std::string metadata = nameOf(path) + ".aux.xml";
    const std::string raster = nameOf(path);
    // "scene.tif" gives "scene.", which both "scene.tfw" and "scene.tif.ovr" start with. A name
    // without a dot is kept whole.
    const std::string stem = raster.substr(0, raster.rfind('.')) + ".";
    if (DIR* listing = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(listing)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            struct stat status;
            const std::string full = KCPJoinPath(folder, name);
            // stat follows links, so a link is judged by its target, and one that leads nowhere is
            // left out.
            if (::stat(full.c_str(), &status) != 0) continue;
            // Only files named after the raster are said to be refused:
            // the folder's other pipes are none of this raster's business.
            if (!S_ISREG(status.st_mode)) {
                if (name.starts_with(stem)) KCPIsRegularFile(full);
                if (name == metadata) m_metadatareadable = false;
                continue;
            }
            if (name == metadata) {
                readMetadataSrs(full);
                if (!m_metadatasrs.empty()) {
                    m_metadatareadable = false;
                    continue;
                }
            }
            m_names.push_back(name);
        }
        ::closedir(listing);
    }
    // Pointers are taken only once m_names is complete, since a growing vector may move its
    // strings.
    for (std::string& name : m_names) m_pointers.push_back(name.data());
    // The end mark is added even when the folder could not be listed, so siblings() then gives an
    // empty list and not a null pointer.
    m_pointers.push_back(nullptr);
}

void KGDALSideFiles::readMetadataSrs(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string xml(kMaxMetadataBytes, '\0');
    in.read(xml.data(), kMaxMetadataBytes);
    // When the file cannot be opened, gcount() is 0 and the empty text yields no coordinate
    // system.
    xml.resize(static_cast<std::size_t>(in.gcount()));
    const std::string srs = srsElementText(xml);
    if (srs.empty()) return;
    std::vector<std::string> refused;
    const std::string usable = KWithoutUnusableGrids(srs, refused);
    // Any change to the text means that a grid was refused. The original text is kept, not the
    // reduced one.
    if (usable != srs) m_metadatasrs = srs;
}

std::string KGDALSpecialFileIn(GDALDatasetH handle) {
    char** files = GDALGetFileList(handle);
    std::string special;
    for (char** file = files; special.empty() && file && *file; ++file) {
        struct stat status;
        // A file listed but missing is GDAL's own guess, never opened.
        if (::stat(*file, &status) == 0 && !S_ISREG(status.st_mode)) special = *file;
    }
    // The list belongs to the caller; special holds its own copy of the name, so it outlives the
    // list.
    CSLDestroy(files);
    return special;
}
