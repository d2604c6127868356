#pragma once
// The save of an edit session: the committed edits of a shape data set
// written into its .shp, .shx and .dbf in one compacting pass. Kept
// features are renumbered from 0 in FID order; deleted ones and undone
// insertions drop out; records that did not change keep their bytes.
//
// The pass runs on copies of the three files beside the originals; the
// copies replace the originals only when all three are complete, and the
// data set then reads the new files. When anything fails the originals
// stay exactly as they were, the edits stay in the session and the answer
// is false.

class KShapeDataSet;
class KShapeEditSession;

// True when the edits were written, or when there were none ("no edit").
bool saveShapeEdits(KShapeDataSet& dataSet, KShapeEditSession& session);
