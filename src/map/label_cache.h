#pragma once
// KLabelCache: the labels of one feature layer, collected while the layer
// draws its features and drawn after all layers (drawLabels).
//
// Records are kept in memory, packed into one growing buffer that every
// redraw reuses (rewound, its room kept): a temporary file per layer would
// hold a file handle for as long as the layer lives, and a session with
// many labelled layers would run out of them. Lines of a layer whose line labels link lines
// of the same name wait in the linked lines until the label stage.
//
// A record refers to its paint by an index into the cache's own copies of
// the label fonts, so a record never points at a paint that a render
// replaced or freed since it was written.

#include <string>
#include <vector>

#include "kcp/kobject.h"
#include "kcp/kref.h"
#include "map/label_record.h"
#include "symbols/kcp_element.h"
#include "symbols/kcp_paint.h"

class KPaintEnv;

// A line waiting to be joined with lines of the same text (link-same).
struct KLinkedLine {
    std::string text;
    // No points: the entry was joined into a later one.
    std::vector<kcp_point> points;
    int style = 0;
    // The cache's paint reference.
    int paint = -1;
};

class KLabelCache : public KObject {
public:
    KLabelCache();
    ~KLabelCache() override;

    KLabelCache(const KLabelCache&) = delete;
    KLabelCache& operator=(const KLabelCache&) = delete;

    // The size of the paint surface in pixels, set by the layers before
    // they draw.
    void setSurfaceSize(int width, int height);
    int getSurfaceWidth() const { return m_width; }
    int getSurfaceHeight() const { return m_height; }

    // Records written since the last clear.
    int getRecordCount() const { return m_recordcount; }

    // The reference a record keeps for the paint's font; -1 when the paint
    // has no font (such a label cannot be drawn).
    int referencePaint(const kcp_paint* paint);
    // The cache's paint for a reference; none for an unknown one.
    const kcp_paint* getPaint(int reference) const;

    // Appends the record's pieces; false (nothing recorded) when the memory
    // for it cannot be had.
    bool writeRecord(const KLabelRecord& record);
    // Positions the store at its first record for readRecord.
    bool startReading();
    // The next record into the given one (its memory reused); false past
    // the last record.
    bool readRecord(KLabelRecord& record);

    // Rewinds the store and forgets all records, linked lines and paints.
    void clear();

    // Pending lines of the link-same rule, in arrival order.
    std::vector<KLinkedLine> m_linkedlines;
    // A record to build or read into, reused so that placing and drawing
    // allocate nothing per label once it has grown.
    KLabelRecord m_scratch;

private:
    bool readInt(int& value);
    bool readBytes(std::string& text, int length);

    // The records written since the last clear; its size is what this
    // redraw wrote, and reads never go past it.
    std::vector<char> m_store;
    int m_recordcount = 0;
    // How far reading has come.
    std::size_t m_readbytes = 0;
    int m_readrecords = 0;
    bool m_reading = false;
    // The bytes of the record being written, reused.
    std::vector<char> m_recordbytes;
    int m_width = 0;
    int m_height = 0;
    std::vector<KRef<kcp_paint>> m_paints;
};

// At the start of a layer's paintLayer: rewinds the record store, sets the
// record count to 0 and frees the linked lines. A null cache is accepted.
void clearLabels(KLabelCache* cache);

// The label stage of one layer: places the pending linked lines, then draws
// every record; with the environment's dodge-labels flag set, only records
// that checkLabel accepts.
void drawLabels(KLabelCache* cache, KPaintEnv* env);
