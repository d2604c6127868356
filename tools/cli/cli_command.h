#pragma once
// The subcommands of corvane-cli and the options they share.
//
// Each subcommand lives in its own source file and adds itself to the
// program with an add...Command function listed here; main.cpp calls them
// all. A subcommand's callback runs after parsing and sets the program's
// exit status through the status it is given.

#include <CLI/CLI.hpp>
#include <string>

// Exit status of a subcommand that could not do its work; the message has
// been written to standard error.
constexpr int kCommandFailed = 1;

// Options that several subcommands take.
void addDataFileArgument(CLI::App& command, std::string& path);
void addJsonFlag(CLI::App& command, bool& json);

// info PATH [--json] [--features] [--limit N] [--where CLAUSE]
void addInfoCommand(CLI::App& program, int& status);
// render INPUT... -o OUT.png [--size WxH] [--extent ...] [--center x,y --scale S] ...
void addRenderCommand(CLI::App& program, int& status);
// kvr build IN OUT.kvr [--tile 256] [--levels N]
void addKvrCommand(CLI::App& program, int& status);
// index build PATH FIELD... | index list PATH [--json]
void addIndexCommand(CLI::App& program, int& status);
// ksp build IN OUT.ksp [--levels L] [--ext ksp|gsf]
void addKspCommand(CLI::App& program, int& status);
