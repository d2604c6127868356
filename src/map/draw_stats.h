#pragma once
// KDrawStats: what one redraw did, counted for performance work
// ("corvane-cli render --stats"). Reset at the start of every redraw.

#include <string>
#include <utility>
#include <vector>

struct KDrawStats {
    // Features or records that the layers walked.
    long long featuresRead = 0;
    // Of those, the ones handed to drawing (visible, passing the filter).
    long long featuresDrawn = 0;
    // Shape records decoded from their files.
    long long recordsDecoded = 0;
    // Raster tiles read from tiled files, and quadtree blocks of indexed
    // vector files walked: only the ones that meet the view.
    long long tilesRead = 0;
    long long blocksRead = 0;
    // Labels drawn, and labels left out because they collided.
    long long labelsPlaced = 0;
    long long labelsRejected = 0;
    // Records that could not be read (a damaged or cut file); drawing goes
    // on without them. Each layer that met some, with how many.
    long long recordsUnreadable = 0;
    std::vector<std::pair<std::string, long long>> unreadableByLayer;
};
