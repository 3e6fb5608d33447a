/*
 * Runs a program through the shell and returns what it left behind. The command line is put
 * together from quoted words, the output streams go to files in a folder made for that one run,
 * and the files are read back after the process ends. JsonLines then turns such output into one
 * value a line.
 */
#include "support/run_tool.h"

#include <sys/wait.h>

#include <cstdlib>
#include <sstream>

#include "platform/io/storage.h"
#include "support/test_world.h"

namespace keystride::testing {
namespace {

std::string Quote(const std::string& arg) {
  std::string quoted = "'";
  // A single quote cannot be escaped inside single quotes, so it closes the string, adds an
  // escaped quote and opens it again: it's becomes 'it'\''s'.
  for (char c : arg) quoted += (c == '\'') ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string Slurp(const std::filesystem::path& path) {
  auto bytes = Storage::ReadFile(path);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

}  // namespace

ToolResult RunTool(const std::vector<std::string>& args) {
  return RunProgram(KEYSTRIDE_TOOL, args);
}

ToolResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::optional<std::string>& input) {
  TempDir scratch;
  const auto& dir = scratch.path();
  std::string command = Quote(program);
  for (const auto& arg : args) command += " " + Quote(arg);
  if (input) {
    Storage::WriteFileAtomic(dir / "in", std::string_view(*input));
    command += " <" + Quote((dir / "in").string());
  }
  command += " >" + Quote((dir / "out").string()) + " 2>" + Quote((dir / "err").string());
  int status = std::system(command.c_str());
  ToolResult result;
  // A shell that did not end by exiting gives -1, which no real exit code of 0 to 255 can equal.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = Slurp(dir / "out");
  result.err = Slurp(dir / "err");
  return result;
}

std::vector<Json> JsonLines(const std::string& text) {
  std::vector<Json> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(Json::parse(line, nullptr, false));
  }
  return lines;
}

}  // namespace keystride::testing
