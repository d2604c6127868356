#pragma once
// A program that blocks on a pipe would hang the suite: while a Deadline
// lives, the test program ends itself after a minute instead.

#include <unistd.h>

class Deadline {
public:
    Deadline() { alarm(60); }
    ~Deadline() { alarm(0); }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;
};
