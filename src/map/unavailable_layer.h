#pragma once
// KUnavailableLayer: a layer entry of a map document whose data could not be
// reopened (a missing file or folder, an unknown driver, a damaged entry).
// The map keeps it beside its layers, as it was read, so that saving the
// map writes it back instead of losing it; the desktop program lists it as
// unavailable. The map never draws it.
//
// The entry and the render it named are kept as the document's own XML
// text, which only the map document module reads and writes.

#include <string>

#include "kcp/kobject.h"

class KUnavailableLayer : public KObject {
public:
    KUnavailableLayer(std::string name, std::string dataPath, std::string entryText,
                      std::string renderText);

    // The entry's layer name; empty when it gives none.
    const std::string& getName() const { return m_name; }
    // The data file the entry names, as far as it names one.
    const std::string& getDataPath() const { return m_dataPath; }
    // The layer element as XML text.
    const std::string& getEntryText() const { return m_entryText; }
    // The render element the entry named, as XML text; empty without one.
    const std::string& getRenderText() const { return m_renderText; }

    // The number of the map's layers drawn before it: the entry is saved
    // in front of the layer with this index, or after all of them.
    int m_position = 0;

private:
    std::string m_name;
    std::string m_dataPath;
    std::string m_entryText;
    std::string m_renderText;
};
