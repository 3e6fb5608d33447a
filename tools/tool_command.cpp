/*
 * Holds what the sub-commands share, the command list and the chosen resource folder, and reads
 * their arguments. The list fills during static initialization, while the folder can be set later
 * and is looked up again on every call. Bad arguments surface as UsageError.
 */
#include "tool_command.h"

#include <algorithm>
#include <charconv>

#include "backends/sdl/sdl_paths.h"

namespace keystride::tool {

namespace {

std::filesystem::path& ChosenResources() {
  static std::filesystem::path dir;
  return dir;
}

}  // namespace

std::filesystem::path ResourcesDir() {
  return ChosenResources().empty() ? SdlPaths::ResourcesDir() : ChosenResources();
}

void SetResourcesDir(std::filesystem::path dir) {
  ChosenResources() = std::move(dir);
}

// Built on the first call, so a static Registration in another source file can add to it whatever
// the initialization order.
std::vector<ToolCommand>& Commands() {
  static std::vector<ToolCommand> commands;
  return commands;
}

std::string FlagValue(const std::vector<std::string>& args, const std::string& flag,
                      const std::string& fallback) {
  auto it = std::find(args.begin(), args.end(), flag);
  if (it == args.end()) return fallback;
  if (++it == args.end()) throw UsageError(flag + " needs a value");
  return *it;
}

bool HasFlag(const std::vector<std::string>& args, const std::string& flag) {
  return std::find(args.begin(), args.end(), flag) != args.end();
}

std::vector<std::string> Positionals(const std::vector<std::string>& args,
                                     const std::vector<std::string>& valueFlags) {
  std::vector<std::string> out;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i].rfind("--", 0) == 0) {
      // Steps over the value too: with --out in valueFlags, "a.mid --out b.wav" yields just a.mid.
      if (std::find(valueFlags.begin(), valueFlags.end(), args[i]) != valueFlags.end()) ++i;
      continue;
    }
    out.push_back(args[i]);
  }
  return out;
}

int ParseInt(const std::string& text, const std::string& what) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first misfit, so "12x" gives 12 with no error; the end check rejects
  // it.
  if (error != std::errc() || end != text.data() + text.size()) {
    throw UsageError(what + " must be a whole number, not \"" + text + "\"");
  }
  return value;
}

float ParseFloat(const std::string& text, const std::string& what) {
  float value = 0;
  // Also accepts "inf" and "nan", so a caller that needs a finite value must check for it.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) {
    throw UsageError(what + " must be a number, not \"" + text + "\"");
  }
  return value;
}

}  // namespace keystride::tool
