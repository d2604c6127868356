/*
 * Keeps the makers of test objects in registration order; each AppTests() call builds new objects,
 * which the caller must delete.
 */
#include "support/app_test_registry.h"

namespace {

std::vector<QObject* (*)()>& makers() {
    static std::vector<QObject* (*)()> list;
    return list;
}

}  // namespace

CAppTestRegistration::CAppTestRegistration(QObject* (*make)()) { makers().push_back(make); }

std::vector<QObject*> AppTests() {
    std::vector<QObject*> tests;
    for (auto make : makers()) tests.push_back(make());
    return tests;
}
