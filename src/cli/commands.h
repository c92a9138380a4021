// The tarnwick-cli commands. Each takes the arguments after the command name and returns
// the exit code; usage and input errors are thrown (UsageError, InputError) for main.
#pragma once

#include <string>
#include <vector>

namespace tarnwick::cli {

using Arguments = std::vector<std::string>;

int RunMake(const Arguments& args);
int RunSolve(const Arguments& args);
int RunClear(const Arguments& args);
int RunInfo(const Arguments& args);
int RunRender(const Arguments& args);

}  // namespace tarnwick::cli
