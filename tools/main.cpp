// keystride-tool: command-line tools for content authors.
#include <algorithm>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <set>

#include "platform/core/log.h"
#include "platform/io/folder_lock.h"
#include "platform/io/storage.h"
#include "tool_command.h"

using keystride::tool::Commands;
using keystride::tool::ToolCommand;

namespace {

void PrintHelp(std::ostream& out) {
  // This is a copy, so sorting it for the help text leaves the registered list in its own order.
  auto commands = Commands();
  std::sort(commands.begin(), commands.end(),
            [](const ToolCommand& a, const ToolCommand& b) { return a.name < b.name; });
  out << "usage: keystride-tool [--resources DIR] COMMAND [ARGS]\n\n"
         "--resources DIR  the packaged resources (default: found beside the program)\n\n"
         "commands:\n";
  for (const auto& command : commands) {
    out << "  " << command.name << " " << command.usage << "\n      " << command.summary << "\n";
  }
}

// A command takes the options its usage names, and --help; anything else is a mistake.
std::string UnknownOption(const ToolCommand& command, const std::vector<std::string>& args) {
  std::set<std::string> known{"--help"};
  const std::string& usage = command.usage;
  // Each "--" in the usage text starts an option name: "FILE.mid --out FILE.wav [--track 0]" makes
  // --out and --track known.
  for (size_t at = usage.find("--"); at != std::string::npos; at = usage.find("--", at + 2)) {
    // When the name ends the text, end is npos and substr takes all that is left.
    const size_t end = usage.find_first_not_of("abcdefghijklmnopqrstuvwxyz-", at + 2);
    known.insert(usage.substr(at, end - at));
  }
  for (const std::string& arg : args) {
    // The whole argument must match, so "--out=x.mid" is unknown. A value such as -1 passes,
    // because it starts with a single dash.
    if (arg.rfind("--", 0) == 0 && !known.count(arg)) return arg;
  }
  return "";
}

// Where a command writes, the folder must exist (nothing is created outside what was named) and
// only a regular file is replaced; --out naming a link to one becomes that file, so the link
// stays. The reason the output cannot be written, or nothing.
std::string UnwritableOutput(std::vector<std::string>& args) {
  auto out = std::find(args.begin(), args.end(), "--out");
  if (out == args.end() || out + 1 == args.end()) return "";
  const std::filesystem::path folder = std::filesystem::path(*(out + 1)).parent_path();
  std::error_code ec;
  if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
    return "the folder " + folder.string() + " does not exist";
  }
  std::string error;
  const auto target = keystride::Storage::OutputTarget(*(out + 1), error);
  if (!target) return "--out: " + error;
  *(out + 1) = target->string();
  return "";
}

// A command that writes into a game's data folder holds it as the game does, so that it never
// writes under a running game. Empty when the folder is free (or no game's); the folder when
// taken.
std::string TakeDataFolder(const std::vector<std::string>& args,
                           std::unique_ptr<keystride::FolderLock>& lock) {
  auto out = std::find(args.begin(), args.end(), "--out");
  if (out == args.end() || out + 1 == args.end()) return "";
  std::filesystem::path folder = std::filesystem::path(*(out + 1)).parent_path();
  if (folder.empty()) folder = ".";
  std::error_code ec;
  if (!std::filesystem::exists(folder / keystride::FolderLock::kFileName, ec)) return "";
  std::string error;
  const auto outcome = keystride::FolderLock::Take(folder, lock, error);
  return outcome == keystride::FolderLock::Outcome::Busy ? folder.string() : "";
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // --resources DIR may come anywhere: every command reads the resources from there.
  auto resources = std::find(args.begin(), args.end(), "--resources");
  if (resources != args.end()) {
    if (resources + 1 == args.end()) {
      std::cerr << "keystride-tool: --resources needs a folder\n";
      return 1;
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(*(resources + 1), ec)) {
      std::cerr << "keystride-tool: --resources: " << *(resources + 1) << " is not a folder\n";
      return 1;
    }
    keystride::tool::SetResourcesDir(*(resources + 1));
    args.erase(resources, resources + 2);
  }
  if (args.empty()) {
    PrintHelp(std::cerr);
    return 1;
  }
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    PrintHelp(std::cout);
    return 0;
  }
  // Tools print results on stdout; the log stays quiet unless something goes wrong.
  keystride::Log::SetTerminalLevel(keystride::LogLevel::Warning);
  const auto& commands = Commands();
  auto it = std::find_if(commands.begin(), commands.end(),
                         [&](const ToolCommand& c) { return c.name == args[0]; });
  if (it == commands.end()) {
    std::cerr << "keystride-tool: unknown command \"" << args[0] << "\" (try --help)\n";
    return 1;
  }
  std::vector<std::string> rest(args.begin() + 1, args.end());
  if (keystride::tool::HasFlag(rest, "--help")) {
    std::cout << "usage: keystride-tool " << it->name << " " << it->usage << "\n"
              << it->summary << "\n";
    return 0;
  }
  if (std::string unknown = UnknownOption(*it, rest); !unknown.empty()) {
    std::cerr << "keystride-tool " << it->name << ": unknown option " << unknown
              << " (usage: " << it->usage << ")\n";
    return 1;
  }
  if (std::string unwritable = UnwritableOutput(rest); !unwritable.empty()) {
    std::cerr << "keystride-tool " << it->name << ": " << unwritable << "\n";
    return 1;
  }
  std::unique_ptr<keystride::FolderLock> lock;
  if (std::string folder = TakeDataFolder(rest, lock); !folder.empty()) {
    std::cerr << keystride::FolderLock::BusyMessage("keystride-tool", folder) << "\n";
    return 1;
  }
  try {
    return it->run(rest);
  } catch (const std::exception& error) {
    std::cerr << "keystride-tool " << it->name << ": " << error.what() << "\n";
    return 1;
  }
}
