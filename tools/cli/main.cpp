// corvane-cli: the command-line companion of the Corvane map viewer.

#include <CLI/CLI.hpp>

#include "cli_command.h"
#include "engine_messages.h"
#include "kcp/kcp_temporary_files.h"

int main(int argc, char** argv) {
    CLI::App program{"Command-line companion of the Corvane map viewer", "corvane-cli"};
    program.require_subcommand(1);
    // An interrupted command leaves no half-written output behind.
    KCPRemoveTemporaryFilesOnSignals();
    installEngineMessages();
    int status = 0;
    addInfoCommand(program, status);
    addRenderCommand(program, status);
    addIndexCommand(program, status);
    addKvrCommand(program, status);
    addKspCommand(program, status);
    try {
        program.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return program.exit(error);
    }
    finishEngineMessages(status);
    return status;
}
