#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/io/json_record.h"

namespace keystride::testing {

struct ToolResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs a program with the arguments and collects its exit code, stdout and stderr; `input`,
// when given, is what it reads on its standard input.
ToolResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::optional<std::string>& input = std::nullopt);
// The same for keystride-tool.
ToolResult RunTool(const std::vector<std::string>& args);
// Each line a program printed, parsed; a line that is no JSON reads as discarded.
std::vector<Json> JsonLines(const std::string& text);

}  // namespace keystride::testing
