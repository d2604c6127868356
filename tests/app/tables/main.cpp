// Runs every test class of the map properties, the attribute table and the
// identify tool in one program.
#include <QApplication>
#include <QTest>

#include "tables_tests.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int failed = 0;
    for (QObject* test : TablesTests()) {
        failed += QTest::qExec(test, argc, argv);
        delete test;
    }
    return failed == 0 ? 0 : 1;
}
