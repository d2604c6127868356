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
