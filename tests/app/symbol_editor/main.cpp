// Runs every test class of the symbol editor in one program.
#include <QApplication>
#include <QTest>

#include "editor_test_support.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int failed = 0;
    for (QObject* test : SymbolEditorTests()) {
        failed += QTest::qExec(test, argc, argv);
        delete test;
    }
    return failed == 0 ? 0 : 1;
}
