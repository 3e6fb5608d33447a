/*
 * Splits text with colour tags into lines of runs, each run holding its letters and the colour in
 * force, if any. Lines walks the text once, gathering characters in `run` and flushing them at
 * each tag or line break; open colours form a stack that lasts across line breaks. HasTags uses
 * the same OpeningTag test, so both agree on what a valid tag is.
 */
#include "platform/render/rich_text.h"

#include <cstdint>

namespace keystride {
namespace {

constexpr std::string_view kOpen = "<color=#";
constexpr std::string_view kClose = "</color>";

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The colour of an opening tag at the start of `text`, and the tag's length.
std::optional<Color> OpeningTag(std::string_view text, size_t& length) {
  if (!text.starts_with(kOpen)) return std::nullopt;
  const size_t end = text.find('>', kOpen.size());
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view hex = text.substr(kOpen.size(), end - kOpen.size());
  if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
  uint32_t value = 0;
  for (char c : hex) {
    const int digit = HexDigit(c);
    if (digit < 0) return std::nullopt;
    value = value << 4 | static_cast<uint32_t>(digit);
  }
  length = end + 1;
  if (hex.size() == 6) return Color::Rgb(value);
  // Eight digits end in alpha: ff000080 gives the colour ff0000 and alpha 128 / 255, about 0.5.
  return Color::Rgb(value >> 8, static_cast<float>(value & 0xff) / 255.0f);
}

}  // namespace

bool RichText::HasTags(std::string_view text) {
  for (size_t at = text.find(kOpen); at != std::string_view::npos; at = text.find(kOpen, at + 1)) {
    size_t length = 0;
    if (OpeningTag(text.substr(at), length)) return true;
  }
  return false;
}

std::vector<std::vector<RichRun>> RichText::Lines(std::string_view text) {
  // Starts with one line, so an empty text gives one empty line.
  std::vector<std::vector<RichRun>> lines(1);
  std::vector<Color> open;
  std::string run;
  auto flush = [&] {
    if (run.empty()) return;
    std::optional<Color> color;
    if (!open.empty()) color = open.back();
    lines.back().push_back({std::move(run), color});
    run.clear();
  };
  size_t at = 0;
  while (at < text.size()) {
    const std::string_view rest = text.substr(at);
    size_t length = 0;
    if (auto color = OpeningTag(rest, length)) {
      flush();
      open.push_back(*color);
      at += length;
    } else if (rest.starts_with(kClose) && !open.empty()) {
      flush();
      open.pop_back();
      at += kClose.size();
    } else if (rest.front() == '\n') {
      flush();
      lines.emplace_back();
      ++at;
    } else {
      // A malformed tag, or a closing one with none open, ends up here letter by letter as plain
      // text.
      run += rest.front();
      ++at;
    }
  }
  flush();
  return lines;
}

}  // namespace keystride
