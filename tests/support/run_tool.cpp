#include "support/run_tool.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace keystride::testing {
namespace {

std::filesystem::path FreshDir() {
  std::random_device device;
  auto dir = std::filesystem::temp_directory_path() /
             ("keystride-tool-" + std::to_string(device()) + std::to_string(device()));
  std::filesystem::create_directories(dir);
  return dir;
}

std::string Quote(const std::string& arg) {
  std::string quoted = "'";
  for (char c : arg) quoted += (c == '\'') ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

ToolResult RunTool(const std::vector<std::string>& args) {
  auto dir = FreshDir();
  std::string command = Quote(KEYSTRIDE_TOOL);
  for (const auto& arg : args) command += " " + Quote(arg);
  command += " >" + Quote((dir / "out").string()) + " 2>" + Quote((dir / "err").string());
  int status = std::system(command.c_str());
  ToolResult result;
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = Slurp(dir / "out");
  result.err = Slurp(dir / "err");
  std::filesystem::remove_all(dir);
  return result;
}

std::string WriteTempFile(const std::string& name, const std::string& content) {
  auto path = FreshDir() / name;
  std::ofstream(path, std::ios::binary) << content;
  return path.string();
}

}  // namespace keystride::testing
