#pragma once
// Every desktop test program runs all its QtTest classes in one process:
// each test file registers its class with a static registration, and the
// shared main (app_test_main.cpp) runs them in turn.

#include <QObject>

#include <vector>

struct CAppTestRegistration {
    explicit CAppTestRegistration(QObject* (*make)());
};

// New objects of every registered class, in registration order (the caller
// deletes them).
std::vector<QObject*> AppTests();
