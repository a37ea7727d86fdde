#pragma once
// The commands of poslik-cli. Each returns the program's exit status (TExitStatus).

#include "cli/CliArgs.h"

class TNetEngine;

int RunCommand(const TCliArgs& args, TNetEngine& net);
