#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace keystride {

class RecordArena;

// A record's text that costs one pointer: either a span of a table's `RecordArena`, shared by
// every record of the table, or a heap copy of its own. Copies always own their text, so a copy
// may outlive the table it came from; a move keeps the span, and the table must outlive it.
class CompactText {
 public:
  CompactText() = default;
  CompactText(std::string_view text) : encoded_(Own(text)) {}
  CompactText(const std::string& text) : CompactText(std::string_view(text)) {}
  CompactText(const char* text) : CompactText(std::string_view(text)) {}
  CompactText(const CompactText& other) : encoded_(Own(other.view())) {}
  CompactText(CompactText&& other) noexcept : encoded_(other.encoded_) { other.encoded_ = nullptr; }
  CompactText& operator=(const CompactText& other);
  CompactText& operator=(CompactText&& other) noexcept;
  ~CompactText() { Release(); }

  std::string_view view() const;
  operator std::string_view() const { return view(); }
  // A copy, for the interfaces that take a string.
  operator std::string() const { return str(); }
  std::string str() const { return std::string(view()); }
  size_t size() const { return view().size(); }
  bool empty() const { return encoded_ == nullptr; }
  auto begin() const { return view().begin(); }
  auto end() const { return view().end(); }

  friend bool operator==(const CompactText& a, const CompactText& b) {
    return a.view() == b.view();
  }
  friend bool operator==(const CompactText& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const CompactText& a, const char* b) { return a.view() == b; }
  friend bool operator==(const CompactText& a, const std::string& b) { return a.view() == b; }
  // Through compare(): the browser build's standard library has no <=> on string views.
  friend auto operator<=>(const CompactText& a, const CompactText& b) {
    return a.view().compare(b.view()) <=> 0;
  }
  friend auto operator<=>(const CompactText& a, std::string_view b) {
    return a.view().compare(b) <=> 0;
  }
  friend std::string operator+(std::string a, const CompactText& b) { return a.append(b.view()); }
  friend std::string operator+(const char* a, const CompactText& b) {
    return std::string(a).append(b.view());
  }
  friend std::string operator+(const CompactText& a, std::string_view b) {
    return a.str().append(b);
  }
  friend std::string operator+(const CompactText& a, const char* b) { return a.str().append(b); }

  friend std::ostream& operator<<(std::ostream& out, const CompactText& text);

  // The bytes an arena spends on `text`: a length of one byte (five past 254) and the text, with
  // no terminator.
  static size_t EncodedSize(std::string_view text);

 private:
  friend class RecordArena;
  // `at` holds EncodedSize(text) bytes, at an even address.
  static const char* Encode(char* at, std::string_view text);
  static CompactText InArena(const char* encoded) {
    CompactText text;
    text.encoded_ = encoded;
    return text;
  }
  // A heap copy, marked by the lowest bit (arena spans start at even addresses).
  static const char* Own(std::string_view text);
  void Release();

  const char* encoded_ = nullptr;  // null for the empty text
};

}  // namespace keystride
