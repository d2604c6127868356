// Runs every registered test class of a desktop test program.
#include <QApplication>
#include <QTest>

#include "support/app_test_registry.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int failed = 0;
    for (QObject* test : AppTests()) {
        failed += QTest::qExec(test, argc, argv);
        delete test;
    }
    return failed == 0 ? 0 : 1;
}
