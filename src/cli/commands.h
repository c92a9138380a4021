// The tarnwick-cli commands. Each takes the arguments after the command name and returns
// the exit code; usage and input errors are thrown (UsageError, InputError) for main.
// Each command's option table both parses its arguments and makes its help.
#pragma once

#include <string>
#include <vector>

#include "cli/cli.h"

namespace tarnwick::cli {

using Arguments = std::vector<std::string>;

struct CommandSpec {
    const char* name;
    int (*run)(const Arguments& args);
    const std::vector<OptionSpec>& (*options)();
    const char* synopsis;  // after "tarnwick-cli NAME "
    const char* summary;   // one line, for the list of commands
    const char* notes;     // after the options in the help; may be empty
};

// The commands in the order the help lists them; nullptr for a name that is none.
const std::vector<CommandSpec>& Commands();
const CommandSpec* FindCommand(const std::string& name);

int RunMake(const Arguments& args);
int RunSolve(const Arguments& args);
int RunClear(const Arguments& args);
int RunInfo(const Arguments& args);
int RunRender(const Arguments& args);
int RunBook(const Arguments& args);

const std::vector<OptionSpec>& MakeOptions();
const std::vector<OptionSpec>& SolveOptions();
const std::vector<OptionSpec>& ClearOptions();
const std::vector<OptionSpec>& InfoOptions();
const std::vector<OptionSpec>& RenderOptions();
const std::vector<OptionSpec>& BookOptions();

// A command's help, made from its table: usage, summary, every option with its default.
std::string CommandHelp(const CommandSpec& command);
// The program's help: the commands and how to reach their help.
std::string ProgramHelp();

}  // namespace tarnwick::cli
