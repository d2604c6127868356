#pragma once
// Runs corvane-cli with arguments and collects what it printed.

#include <string>
#include <vector>

struct CliResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the program in the folder with the given arguments (each passed as
// one word, whatever it holds).
CliResult runCli(const std::vector<std::string>& arguments, const std::string& folder = ".");

// The number after "NAME: " in the figures of render --stats; -1 when the
// figure is missing.
long long statValue(const std::string& stats, const std::string& name);
