// The set that tells Add All Values and the value list which values they
// have already met: equality by the values' own rule, and texts kept
// through the set's growth.
#include <QTest>
#include <cmath>
#include <string>

#include "kcp/kdata.h"
#include "layer_properties/field_values.h"
#include "layer_properties/text_set.h"
#include "layer_properties_tests.h"

class ValueSetTest : public QObject {
    Q_OBJECT

private slots:
    void equalByTheValuesRule() {
        CValueSet set;
        const KDataString text("5"), sameText("5"), absent(nullptr), empty("");
        const KDataInt five(5), sameFive(5);
        const KDataDouble half(2.5), nearHalf(2.5 + 1e-14), farHalf(2.5 + 1e-12);
        const KDataDouble notANumber(std::nan(""));
        const struct {
            const char* name;
            const KData* value;
            bool added;
        } cases[] = {
            {"text", &text, true},
            {"equal text", &sameText, false},
            {"integer of the same text", &five, true},
            {"equal integer", &sameFive, false},
            {"absent text", &absent, true},
            {"empty text, not the absent one", &empty, true},
            {"absent text again", &absent, false},
            {"double", &half, true},
            {"double within 1e-13", &nearHalf, false},
            {"double beyond 1e-13", &farHalf, true},
            {"NaN, equal to nothing", &notANumber, true},
            {"NaN again", &notANumber, true},
            {"none", nullptr, false},
        };
        for (const auto& c : cases) {
            QVERIFY2(set.insert(c.value) == c.added, c.name);
            QVERIFY2(set.contains(c.value) == (c.value && c.value != &notANumber), c.name);
        }
        set.clear();
        QVERIFY(!set.contains(&text));
        QVERIFY(!set.contains(&absent));
        QCOMPARE(set.size(), std::size_t(0));
    }

    // Thousands of texts, many sharing their starts: every one is found
    // after the table has grown many times, and no text never added is.
    void textsSurviveGrowth() {
        CTextSet set;
        for (int i = 0; i < 20000; ++i) QVERIFY(set.insert("county " + std::to_string(i)));
        QCOMPARE(set.size(), std::size_t(20000));
        for (int i = 0; i < 20000; ++i) {
            QVERIFY(set.contains("county " + std::to_string(i)));
            QVERIFY(!set.insert("county " + std::to_string(i)));
        }
        QVERIFY(!set.contains("county 20000"));
        QVERIFY(!set.contains("county"));
        QVERIFY(!set.contains(""));
        QVERIFY(set.insert(""));
        QVERIFY(set.contains(""));
        set.clear();
        QVERIFY(!set.contains("county 1"));
        QVERIFY(set.insert("county 1"));
    }
};

static CLayerPropertiesTestRegistration registration([]() -> QObject* { return new ValueSetTest; });

#include "value_set_test.moc"
