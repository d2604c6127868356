// Runs every test class of the layer properties dialog in one program.
#include <QApplication>
#include <QTest>

#include "layer_properties_tests.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int failed = 0;
    for (QObject* test : LayerPropertiesTests()) {
        failed += QTest::qExec(test, argc, argv);
        delete test;
    }
    return failed == 0 ? 0 : 1;
}
