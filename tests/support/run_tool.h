#pragma once

#include <string>
#include <vector>

namespace keystride::testing {

struct ToolResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs keystride-tool with the arguments and collects its exit code, stdout and stderr.
ToolResult RunTool(const std::vector<std::string>& args);

// Writes a text file in a fresh temporary folder and returns its path.
std::string WriteTempFile(const std::string& name, const std::string& content);

}  // namespace keystride::testing
