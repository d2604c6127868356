#pragma once
// The test classes of the desktop shell; each file adds its own.

#include <QObject>
#include <vector>

std::vector<QObject*> ShellTests();

// Each test file registers its class with one of these.
struct CShellTestRegistration {
    explicit CShellTestRegistration(QObject* (*make)());
};
