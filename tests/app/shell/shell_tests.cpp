/*
 * Collects factory functions in a function-local static list, so registrations from static
 * initialisers find it built, whatever their order.
 */
#include "shell_tests.h"

namespace {

std::vector<QObject* (*)()>& makers() {
    static std::vector<QObject* (*)()> list;
    return list;
}

}  // namespace

CShellTestRegistration::CShellTestRegistration(QObject* (*make)()) { makers().push_back(make); }

std::vector<QObject*> ShellTests() {
    std::vector<QObject*> tests;
    for (auto make : makers()) tests.push_back(make());
    return tests;
}
