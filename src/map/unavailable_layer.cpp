/*
 * Takes its four texts by value and moves them into the members, so temporaries are not copied;
 * m_position starts at 0.
 */
#include "map/unavailable_layer.h"

#include <utility>

KUnavailableLayer::KUnavailableLayer(std::string name, std::string dataPath, std::string entryText,
                                     std::string renderText)
    : KObject("KUnavailableLayer"),
      m_name(std::move(name)),
      m_dataPath(std::move(dataPath)),
      m_entryText(std::move(entryText)),
      m_renderText(std::move(renderText)) {}
