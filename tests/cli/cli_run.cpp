/*
 * Runs the command line program through the shell and gathers its exit status and both output
 * streams. Standard output comes through a pipe and standard error through a temporary file, read
 * once the program has ended.
 */
#include "cli_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// The word in single quotes, its own single quotes escaped, for sh.
std::string quoted(const std::string& word) {
    // For example, it's becomes 'it'\''s': close the quotes, add an escaped quote, open them
    // again.
    std::string result(1, '\'');
    for (char c : word) {
        if (c == '\'')
            result.append("'\\''");
        else
            result.push_back(c);
    }
    result.push_back('\'');
    return result;
}

}  // namespace

CliResult runCli(const std::vector<std::string>& arguments, const std::string& folder) {
    // Named by process, so calls within one process must not overlap.
    const std::filesystem::path errors = std::filesystem::temp_directory_path() /
                                         ("corvane_cli_err_" + std::to_string(::getpid()) + ".txt");
    std::string command("cd ");
    command.append(quoted(folder)).append(" && ").append(quoted(CORVANE_CLI));
    for (const std::string& argument : arguments) command.append(" ").append(quoted(argument));
    // The redirection covers the program only, not the cd before it.
    command.append(" 2>").append(quoted(errors.string()));

    CliResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[65536];
    std::size_t read;
    while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, read);
    // Waits for the shell to end, so the error file is complete when read.
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errors);
    result.err.assign(std::istreambuf_iterator<char>(in), {});
    std::filesystem::remove(errors);
    return result;
}

long long statValue(const std::string& stats, const std::string& name) {
    std::string key(name);
    key.append(": ");
    const std::size_t at = stats.find(key);
    if (at == std::string::npos) return -1;
    // Reading stops at the first character after the number; text without a number throws.
    return std::stoll(stats.substr(at + key.size()));
}
