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

}  // namespace keystride::testing
