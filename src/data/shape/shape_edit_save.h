#pragma once
// The save of an edit session: the committed edits of a shape data set
// written into its .shp, .shx and .dbf in one compacting pass. Kept
// features are renumbered from 0 in FID order; deleted ones and undone
// insertions drop out; records that did not change keep their bytes.
//
// The save of a data source is all or nothing over its data sets: every
// set's pass runs on copies of its three files beside the originals, and
// only when the copies of every set are complete (and open for reading) do
// they replace the originals, set by set. A set's FID list describes its
// original files, so a set must never be left saved while another is not.
// When anything fails every original stays exactly as it was, the edits
// stay in the sessions and the answer is false. When the save succeeds,
// each set written reads its new files (opened before the renames, so
// nothing can fail after them) and its change flags are cleared; its
// caller then restarts or ends the session.

#include <vector>

class KShapeDataSet;

// True when the edits of every set in edit mode were written, or when there
// were none ("no edit").
bool saveShapeEdits(const std::vector<KShapeDataSet*>& dataSets);
