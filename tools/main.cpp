// keystride-tool: command-line tools for content authors.
#include <algorithm>
#include <exception>
#include <iostream>

#include "platform/core/log.h"
#include "tool_command.h"

using keystride::tool::Commands;
using keystride::tool::ToolCommand;

namespace {

void PrintHelp(std::ostream& out) {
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
    keystride::tool::SetResourcesDir(*(resources + 1));
    args.erase(resources, resources + 2);
  }
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    PrintHelp(std::cout);
    return args.empty() ? 1 : 0;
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
  try {
    return it->run(rest);
  } catch (const std::exception& error) {
    std::cerr << "keystride-tool " << it->name << ": " << error.what() << "\n";
    return 1;
  }
}
