#pragma once
// poslik-cli's export and import: the files of the import and export window, with its
// messages.

#include "cli/CliArgs.h"

class TNetEngine;

// Whether the command is one of "export ..." and "import ...".
bool IsExchangeCommand(TCommand command);
// Runs it on the profile the command line names; the exit status (TExitStatus).
int RunExchange(const TCliArgs& args, TNetEngine& net);
