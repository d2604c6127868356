// The label cache: records written and read back in order, cleared per
// redraw, and paint references that survive the paint.

#include <gtest/gtest.h>

#include "label_test_support.h"
#include "map/feature_layer.h"
#include "map/label_placement.h"

namespace {

// The paint number is stored as given, without asking the cache, so tests about record content can
// use 0 and 1 without making any paint.
KLabelRecord makeRecord(int paint, std::initializer_list<KLabelPiece> pieces) {
    KLabelRecord record;
    record.paint = paint;
    for (const KLabelPiece& piece : pieces) record.add(piece.x, piece.y, piece.angle, piece.text);
    return record;
}

// Three records cover a single piece, several pieces and a turned piece. Order matters both among
// the records and among the pieces inside one.
TEST(LabelCache, ReadsBackEveryRecordInOrder) {
    KRef<KLabelCache> cache(new KLabelCache());
    EXPECT_STREQ(cache->getClassName(), "KLabelCache");
    ASSERT_TRUE(cache->writeRecord(makeRecord(0, {{10, 20, 0, "Main Street"}})));
    // Texts with bytes outside ASCII must return byte for byte. The last piece has an empty text
    // and still counts: three pieces come back, the third with x 41.
    ASSERT_TRUE(cache->writeRecord(
        makeRecord(1, {{1, 2, 0, "\xe4\xb8\xad"}, {21, -3, 0, "\xe5\x9b\xbd"}, {41, 8, 0, ""}})));
    ASSERT_TRUE(cache->writeRecord(makeRecord(0, {{-5, 7, 30, "turned"}})));
    EXPECT_EQ(cache->getRecordCount(), 3);

    const std::vector<ReadRecord> records = readRecords(*cache);
    // The sizes are checked with ASSERT because the lines after them index into the vectors.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].paint, 0);
    ASSERT_EQ(records[0].pieces.size(), 1u);
    EXPECT_EQ(records[0].pieces[0].text, "Main Street");
    EXPECT_EQ(records[0].pieces[0].x, 10);
    EXPECT_EQ(records[0].pieces[0].y, 20);
    ASSERT_EQ(records[1].pieces.size(), 3u);
    EXPECT_EQ(records[1].paint, 1);
    EXPECT_EQ(records[1].pieces[0].text, "\xe4\xb8\xad");
    EXPECT_EQ(records[1].pieces[1].text, "\xe5\x9b\xbd");
    EXPECT_EQ(records[1].pieces[1].y, -3);
    EXPECT_EQ(records[1].pieces[2].text, "");
    EXPECT_EQ(records[1].pieces[2].x, 41);
    EXPECT_EQ(records[2].pieces[0].angle, 30);
}

TEST(LabelCache, ClearingForgetsTheRecordsAndReusesTheFile) {
    KRef<KLabelCache> cache(new KLabelCache());
    // Fifty long records make the old content reach far past the two short ones written after the
    // clearing.
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(cache->writeRecord(
            makeRecord(0, {{i, i, 0, "a long label text " + std::to_string(i)}})));
    }
    clearLabels(cache.get());
    EXPECT_EQ(cache->getRecordCount(), 0);
    EXPECT_TRUE(readRecords(*cache).empty());

    // Shorter records over the longer ones of the last redraw: only the
    // new ones come back, never the old bytes after them.
    ASSERT_TRUE(cache->writeRecord(makeRecord(0, {{1, 2, 0, "x"}})));
    ASSERT_TRUE(cache->writeRecord(makeRecord(0, {{3, 4, 0, "y"}})));
    const std::vector<ReadRecord> records = readRecords(*cache);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].pieces[0].text, "y");
}

TEST(LabelCache, WritesAfterReadingGoAfterTheLastRecord) {
    KRef<KLabelCache> cache(new KLabelCache());
    ASSERT_TRUE(cache->writeRecord(makeRecord(0, {{1, 1, 0, "first"}})));
    ASSERT_TRUE(cache->writeRecord(makeRecord(0, {{2, 2, 0, "second"}})));
    ASSERT_TRUE(cache->startReading());
    KLabelRecord record;
    // Reading one of the two records leaves the read position before "second". A write at that
    // position would destroy it, so writeRecord has to go to the end first.
    ASSERT_TRUE(cache->readRecord(record));
    ASSERT_TRUE(cache->writeRecord(makeRecord(0, {{3, 3, 0, "third"}})));
    const std::vector<ReadRecord> records = readRecords(*cache);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1].pieces[0].text, "second");
    EXPECT_EQ(records[2].pieces[0].text, "third");
}

// A default record has no pieces. The write reports false and the count stays 0, so a caller must
// not take false for a damaged cache.
TEST(LabelCache, RecordsWithoutPiecesAreNotWritten) {
    KRef<KLabelCache> cache(new KLabelCache());
    EXPECT_FALSE(cache->writeRecord(KLabelRecord()));
    EXPECT_EQ(cache->getRecordCount(), 0);
}

// Paints are matched by their font and not by address: two objects with equal colour and size
// share a number, while a different colour or size gets a new one.
TEST(LabelCache, PaintsWithTheSameFontShareOneReference) {
    KRef<KLabelCache> cache(new KLabelCache());
    KRef<kcp_paint> red = makeLabelPaint(0xff0000ff);
    KRef<kcp_paint> alsoRed = makeLabelPaint(0xff0000ff);
    KRef<kcp_paint> blue = makeLabelPaint(0xffff0000);
    KRef<kcp_paint> bigRed = makeLabelPaint(0xff0000ff, 30);
    const int r = cache->referencePaint(red.get());
    EXPECT_EQ(cache->referencePaint(alsoRed.get()), r);
    const int b = cache->referencePaint(blue.get());
    const int big = cache->referencePaint(bigRed.get());
    EXPECT_NE(b, r);
    EXPECT_NE(big, r);
    EXPECT_NE(big, b);
    EXPECT_EQ(cache->getPaint(b)->m_font->m_color, 0xffff0000u);
    EXPECT_EQ(cache->getPaint(big)->m_font->m_size, 30);

    // Without a font there is nothing to keep, so the answer is -1, as for a null paint. Passing
    // that -1 on to getPaint gives null, as does a number never handed out.
    kcp_paint noFont(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(cache->referencePaint(&noFont), -1);
    EXPECT_EQ(cache->referencePaint(nullptr), -1);
    EXPECT_EQ(cache->getPaint(99), nullptr);
    EXPECT_EQ(cache->getPaint(-1), nullptr);
}

// A render may replace its paints between the layer pass and the label
// stage; the records keep their own font.
TEST(LabelCache, RecordsOutliveThePaintTheyWerePlacedWith) {
    KRef<KLabelCache> cache(new KLabelCache());
    int reference = -1;
    {
        // The inner scope drops the test's own hold on the paint, so what getPaint returns
        // afterwards must be held by the cache.
        KRef<kcp_paint> paint = makeLabelPaint(0xff00ff00, 25);
        placePointLabel(cache.get(), kcp_point(50, 50), "gone", paint.get());
        // The vector's at() throws if no label was placed, which fails the test instead of reading
        // past the end.
        reference = readRecords(*cache).at(0).paint;
    }
    const kcp_paint* kept = cache->getPaint(reference);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->m_font->m_color, 0xff00ff00u);
    EXPECT_EQ(kept->m_font->m_size, 25);
    clearLabels(cache.get());
    // Clearing drops the paints along with the records, so a reference holds only until the next
    // clearLabels and must be asked for again after it.
    EXPECT_EQ(cache->getPaint(reference), nullptr);
}

TEST(LabelCache, TheLayerMakesItsCacheOnceAndKeepsIt) {
    // The smallest layer that can be created: it has no data and paints nothing, as only the cache
    // handling of the base class is tested.
    class Layer : public KFeatureLayer {
    public:
        Layer() : KFeatureLayer("TestLayer") {}
        KDataSet* getDataSet() const override { return nullptr; }
        void paintLayer(KPaintEnv*) override {}
    };
    KRef<Layer> layer(new Layer());
    KLabelCache* cache = layer->getLabelCache();
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(layer->getLabelCache(), cache);
    // One holder, the layer itself: getLabelCache lends the pointer without adding a hold, so a
    // caller must not release it.
    EXPECT_EQ(cache->holderCount(), 1u);
}

}  // namespace
