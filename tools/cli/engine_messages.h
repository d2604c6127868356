#pragma once
// What the engine reports while a subcommand runs, as the command-line
// program shows it.
//
// Warnings are printed at once ("corvane-cli: warning: ..."). Failures the
// engine reports are kept: a command that then fails says why in its one
// line of its own (taking the reason from them), and a command that goes on
// and succeeds prints them at its end as warnings, since it survived them.
// So a run that exits with 0 never prints an error.

#include <string>

// Sends the engine's messages here for the rest of the program's run.
void installEngineMessages();

// The failures reported since the last call, joined with "; "; empty when
// there were none. They are not printed again.
std::string takeEngineFailures();

// ": " and the failures taken as above; empty when there were none.
std::string reasonSuffix();

// At the end of the program: prints the failures still kept as warnings
// when the command succeeded, and forgets them otherwise.
void finishEngineMessages(int status);
