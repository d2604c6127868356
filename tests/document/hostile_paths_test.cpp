// Map documents and Add Data name plain files only: no GDAL virtual file
// system, no inline dataset, no driver or extension outside the Add Data
// table, and nothing reaches the network. A listener on 127.0.0.1 proves
// that no request is made.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "data/data_source.h"
#include "data/driver_registry.h"
#include "document/open_data_file.h"
#include "document_test_support.h"
#include "kcp/kdata.h"
#include "kcp/kparameters.h"
#include "kcp/kref.h"
#include "map/driver_registration.h"
#include "map/layer.h"
#include "map/map.h"
#include "map/map_control_qt.h"
#include "map/unavailable_layer.h"

namespace {

// A TCP listener on an unused port of 127.0.0.1 that nobody is meant to
// reach.
class LocalListener {
public:
    LocalListener() {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(m_socket, 8) != 0 ||
            ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return;
        }
        ::fcntl(m_socket, F_SETFL, O_NONBLOCK);
        m_port = ntohs(address.sin_port);
    }
    ~LocalListener() {
        if (m_socket >= 0) ::close(m_socket);
    }
    int port() const { return m_port; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/data"; }
    // Whether anyone connected since the listener opened.
    bool wasContacted() const {
        const int connection = ::accept(m_socket, nullptr, nullptr);
        if (connection < 0) return false;
        ::close(connection);
        return true;
    }

private:
    int m_socket = -1;
    int m_port = 0;
};

std::string layerEntry(int n, const std::string& name, const std::string& dataSource) {
    const std::string element = "LAYER" + std::to_string(n);
    return "<" + element + " NAME=\"" + name + "\"><DATASET NAME=\"" + name + "\"><DATASOURCE " +
           dataSource + "/></DATASET></" + element + ">";
}

TEST(HostilePaths, DocumentsReachNoVirtualInlineOrForeignData) {
    const LocalListener listener;
    ASSERT_GT(listener.port(), 0);
    ScratchFolder folder;
    // A VRT file beside the document that would show /etc/passwd as pixels.
    writeText(folder.file("passwd.vrt"),
              "<VRTDataset rasterXSize=\"8\" rasterYSize=\"8\"><VRTRasterBand dataType=\"Byte\" "
              "band=\"1\" subClass=\"VRTRawRasterBand\"><SourceFilename relativeToVRT=\"0\">"
              "/etc/passwd</SourceFilename></VRTRasterBand></VRTDataset>");
    const std::string inlineVrt =
        "&lt;VRTDataset rasterXSize=&quot;8&quot; rasterYSize=&quot;8&quot;&gt;&lt;/VRTDataset&gt;";
    const std::string layers =
        layerEntry(1, "inline", "DIR=\"" + inlineVrt + "\" DRIVER=\"GDAL\" EXT=\"vrt\"") +
        layerEntry(2, "remote",
                   "DIR=\"/vsicurl/" + listener.url() + "\" DRIVER=\"GDAL\" EXT=\"tif\"") +
        layerEntry(3, "remote",
                   "DIR=\"/VSICURL/" + listener.url() + "\" DRIVER=\"OGR\" EXT=\"tab\"") +
        layerEntry(4, "remote",
                   "DIR=\"./../../../../../../vsicurl/" + listener.url() +
                       "\" DRIVER=\"GDAL\" EXT=\"png\"") +
        layerEntry(5, "passwd", "DIR=\".\" DRIVER=\"GDAL\" EXT=\"vrt\"") +
        layerEntry(6, "nc", "DIR=\"" + testData("vector") + "\" DRIVER=\"OOG\"") +
        layerEntry(7, "../nc", "DIR=\"" + testData("vector") + "/x\" DRIVER=\"SHAPE\"") +
        layerEntry(8, "nc", "DIR=\"" + testData("vector") + "\" DRIVER=\"SHAPE\"");
    writeText(folder.file("map.xml"),
              "<?xml version=\"1.0\"?><CVDOC VERSION=\"1.0\"><MAP CENTER=\"0,0\" SCALE=\"1\">" +
                  layers + "</MAP></CVDOC>");
    KMapControl_qt control;
    ASSERT_EQ(control.fromCVDOC(folder.file("map.xml").c_str()), 1);
    // Only the plain shapefile opens; the others are kept, unopened.
    ASSERT_EQ(control.getMap()->getLayerCount(), 1u);
    EXPECT_STREQ(control.getMap()->getLayer(0)->getName(), "nc");
    EXPECT_EQ(control.getMap()->getUnavailableLayerCount(), 7u);
    EXPECT_FALSE(listener.wasContacted());
}

TEST(HostilePaths, AddDataOpensPlainFilesOnly) {
    const LocalListener listener;
    ASSERT_GT(listener.port(), 0);
    for (const std::string& path :
         {"/vsicurl/" + listener.url() + "/x.tif", "/vsizip//vsicurl/" + listener.url() + "/x.shp",
          std::string("<VRTDataset></VRTDataset>.tif"), std::string("/dev/zero.tif")}) {
        SCOPED_TRACE(path);
        std::string error;
        EXPECT_FALSE(openDataFile(path, error).dataSet);
        EXPECT_FALSE(error.empty());
    }
    EXPECT_FALSE(listener.wasContacted());
}

// Even a caller that hands the GDAL driver a remote folder itself gets no
// request made: the module keeps GDAL off the network.
TEST(HostilePaths, TheGdalDriversMakeNoRequests) {
    const LocalListener listener;
    ASSERT_GT(listener.port(), 0);
    registerDefaultDrivers();
    for (const char* driver : {"GDAL", "OGR"}) {
        SCOPED_TRACE(driver);
        KRef<KParameters> parameters(new KParameters);
        const KDataString name(driver), dir(("/vsicurl/" + listener.url()).c_str()),
            extension(std::string(driver) == "GDAL" ? "tif" : "tab");
        parameters->addParameter(&name, "DRIVER");
        parameters->addParameter(&dir, "DIR");
        parameters->addParameter(&extension, "EXT");
        KDataSource* source = openDataSource(parameters.get());
        ASSERT_TRUE(source);
        EXPECT_FALSE(source->openDataSet("x"));
    }
    EXPECT_FALSE(listener.wasContacted());
}

}  // namespace
