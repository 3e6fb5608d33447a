#pragma once

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace keystride::tool {

// One sub-command of keystride-tool. Each command's source file registers itself with a
// static `Registration`, so adding a command never touches the dispatcher.
struct ToolCommand {
  std::string name;
  std::string usage;    // the arguments, e.g. "FILE --out FILE.wav"
  std::string summary;  // one line for --help
  // Returns the exit status. Bad input: print one line to stderr and return 1.
  std::function<int(const std::vector<std::string>& args)> run;
};

std::vector<ToolCommand>& Commands();

struct Registration {
  explicit Registration(ToolCommand command) { Commands().push_back(std::move(command)); }
};

// Thrown by commands for bad input; the dispatcher prints "keystride-tool: <what>" and exits 1.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The value after `flag` in `args`, or `fallback` when the flag is absent.
std::string FlagValue(const std::vector<std::string>& args, const std::string& flag,
                      const std::string& fallback = "");
bool HasFlag(const std::vector<std::string>& args, const std::string& flag);
// The arguments that are neither flags nor flag values. `valueFlags` take a value.
std::vector<std::string> Positionals(const std::vector<std::string>& args,
                                     const std::vector<std::string>& valueFlags);
int ParseInt(const std::string& text, const std::string& what);
// The packaged resources: the folder given with --resources, else the one beside the program.
std::filesystem::path ResourcesDir();
void SetResourcesDir(std::filesystem::path dir);
float ParseFloat(const std::string& text, const std::string& what);

}  // namespace keystride::tool
