#pragma once

#include "app/CommandLine.h"

namespace tidefang {

/// Registers every component type of the platform and the game (idempotent).
void RegisterAllComponents();

/// Runs the game as the options say (MakeRunPlan, GameRun::Start, Step until over, Finish);
/// returns the process exit code (2 for bad input).
int Run(const RunOptions& options);

/// Parses the command line and runs it; a bad argument is one "tidefang: ..." line on standard
/// error and exit code 2.
int RunArguments(const std::vector<std::string>& args);

}  // namespace tidefang
