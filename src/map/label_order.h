#pragma once
// The order in which the redraw draws the layers' labels: every feature
// layer with a label expression, highest label weight first; among equal
// weights the later map layer comes first.

#include <vector>

class KFeatureLayer;
class KMap;

// Writes the debug line "7 %d" under "redrawNew" for every layer looked at.
std::vector<KFeatureLayer*> KCollectLabelLayers(const KMap& map);
