#pragma once

// The JSON record form: a record is one JSON object whose keys are its field names in
// declaration order. Absent texts and lists are written as "" and []; a null shared record as a
// record of defaults. Reading starts from a default record and fills the keys present; unknown
// keys are ignored; text that is not an object, or a value of the wrong type, yields no record.
// A number outside its field's range (or not finite) is a wrong type, for an enumeration field
// its underlying type's range; nothing non-finite is written, so a record always reads back.
//
//   struct NoteData { float timeAppear = 0; int nodeID = 0; };
//   KEYSTRIDE_RECORD(NoteData, timeAppear, nodeID)   // at namespace scope, beside the record

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/compact_list.h"
#include "platform/core/compact_text.h"
#include "platform/core/small_vector.h"

namespace keystride {

using Json = nlohmann::ordered_json;

// The largest configuration or settings file read: they hold a few kilobytes.
constexpr uint64_t kMaxConfigFileBytes = 1 << 20;

namespace json_record {

// Floats are written in their shortest form ("0.1", not "0.10000000149011612"); a value that is
// not finite is written as 0, since JSON has no way to say it.
inline double ShortestFloat(float value) {
  if (!std::isfinite(value)) return 0;
  char text[32];
  auto result = std::to_chars(text, text + sizeof(text), value);
  *result.ptr = '\0';
  return std::strtod(text, nullptr);
}

template <class T>
void Put(Json& json, const char* key, const T& value) {
  json[key] = value;
}
inline void Put(Json& json, const char* key, double value) {
  json[key] = std::isfinite(value) ? value : 0.0;
}
inline void Put(Json& json, const char* key, float value) {
  json[key] = ShortestFloat(value);
}
inline void PutFloats(Json& json, const char* key, std::span<const float> values) {
  Json array = Json::array();
  for (float value : values) array.push_back(ShortestFloat(value));
  json[key] = std::move(array);
}
inline void Put(Json& json, const char* key, const std::vector<float>& values) {
  PutFloats(json, key, values);
}
template <size_t N>
void Put(Json& json, const char* key, const SmallVector<float, N>& values) {
  PutFloats(json, key, values);
}
inline void Put(Json& json, const char* key, const CompactText& value) {
  json[key] = value.view();
}
template <class T>
void Put(Json& json, const char* key, const CompactList<T>& values) {
  PutFloats(json, key, values);
}
template <class T>
void Put(Json& json, const char* key, const std::shared_ptr<T>& value) {
  json[key] = value ? Json(*value) : Json(T{});
}

template <class T>
void Put(Json& json, const char* key, const std::vector<std::shared_ptr<T>>& values) {
  Json array = Json::array();
  for (const auto& value : values) array.push_back(value ? Json(*value) : Json(T{}));
  json[key] = std::move(array);
}

[[noreturn]] inline void OutOfRange(const Json& json) {
  throw nlohmann::json::type_error::create(302, "number out of its field's range", &json);
}

// A number that fits `T`: whole numbers within its range for integers (a fraction is dropped),
// finite values within its range for floating point.
template <class T>
T NumberOf(const Json& json) {
  if (!json.is_number()) return json.get<T>();  // the library's own type error
  if constexpr (std::is_integral_v<T>) {
    if (json.is_number_unsigned()) {
      const auto value = json.get<uint64_t>();
      if (value > static_cast<uint64_t>(std::numeric_limits<T>::max())) OutOfRange(json);
      return static_cast<T>(value);
    }
    if (json.is_number_integer()) {
      const auto value = json.get<int64_t>();
      if (value < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
          (value > 0 &&
           static_cast<uint64_t>(value) > static_cast<uint64_t>(std::numeric_limits<T>::max()))) {
        OutOfRange(json);
      }
      return static_cast<T>(value);
    }
    // 2^digits is the first whole number past T's range, exactly representable as a double.
    const double value = std::trunc(json.get<double>());
    if (!(value >= static_cast<double>(std::numeric_limits<T>::min()) &&
          value < std::ldexp(1.0, std::numeric_limits<T>::digits))) {
      OutOfRange(json);
    }
    return static_cast<T>(value);
  } else {
    const double value = json.get<double>();
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<T>::max()) {
      OutOfRange(json);
    }
    return static_cast<T>(value);
  }
}

template <class T>
constexpr bool kIsNumber = std::is_arithmetic_v<T> && !std::is_same_v<T, bool>;

template <class T>
void Take(const Json& json, const char* key, T& field) {
  auto it = json.find(key);
  if (it == json.end()) return;
  if constexpr (kIsNumber<T>) {
    field = NumberOf<T>(*it);
  } else if constexpr (std::is_enum_v<T>) {
    // The library would cast any number to the enumeration, even a float far past its range.
    field = static_cast<T>(NumberOf<std::underlying_type_t<T>>(*it));
  } else {
    it->get_to(field);
  }
}
template <class T>
requires kIsNumber<T>
void Take(const Json& json, const char* key, std::vector<T>& field) {
  auto it = json.find(key);
  if (it == json.end()) return;
  std::vector<T> made;
  for (const Json& element : it->template get_ref<const Json::array_t&>()) {
    made.push_back(NumberOf<T>(element));
  }
  field = std::move(made);
}
template <class T, size_t N>
void Take(const Json& json, const char* key, SmallVector<T, N>& field) {
  std::vector<T> made;
  Take(json, key, made);  // a list of numbers, each within its range
  if (json.contains(key)) field = std::move(made);
}
inline void Take(const Json& json, const char* key, CompactText& field) {
  auto it = json.find(key);
  if (it != json.end()) field = it->get_ref<const std::string&>();
}
template <class T>
void Take(const Json& json, const char* key, CompactList<T>& field) {
  std::vector<T> made;
  Take(json, key, made);
  if (json.contains(key)) field = made;
}
template <class T>
void Take(const Json& json, const char* key, std::shared_ptr<T>& field) {
  auto it = json.find(key);
  if (it == json.end()) return;
  auto made = std::make_shared<T>();
  it->get_to(*made);
  field = std::move(made);
}

// Each element becomes a record of its own.
template <class T>
void Take(const Json& json, const char* key, std::vector<std::shared_ptr<T>>& field) {
  auto it = json.find(key);
  if (it == json.end()) return;
  std::vector<std::shared_ptr<T>> made;
  for (const Json& element : it->template get_ref<const Json::array_t&>()) {
    made.push_back(std::make_shared<T>(element.template get<T>()));
  }
  field = std::move(made);
}

inline void RequireObject(const Json& json) {
  if (!json.is_object()) {
    throw nlohmann::json::type_error::create(302, "a record must be a JSON object", &json);
  }
}

}  // namespace json_record

// The compact JSON text of a record. Text fields that are not valid UTF-8 (a stray byte from a
// table or the network) get U+FFFD rather than failing the whole write.
template <class T>
std::string ToJsonText(const T& record) {
  return Json(record).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The record read from a parsed JSON value, or nothing.
template <class T>
std::optional<T> FromJson(const Json& json) {
  try {
    T record{};
    json.get_to(record);
    return record;
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}

// The deepest nesting of arrays and objects a record file may have. The deepest record, a song's
// tiles, nests five levels; the library copies, compares and writes nested values recursively,
// so a file nesting thousands of levels would overflow the stack.
constexpr int kMaxRecordDepth = 8;

// Whether no array or object of `text` nests deeper than `maxDepth` (brackets inside strings do
// not count). A text that is not JSON may pass; its parse fails.
inline bool NestsWithin(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

// The JSON value of a text of the game's files, or a discarded value for text that is not JSON
// or nests deeper than any record.
inline Json ParseJson(std::string_view text) {
  if (!NestsWithin(text, kMaxRecordDepth)) return Json(Json::value_t::discarded);
  return Json::parse(text.begin(), text.end(), nullptr, false);
}

// The record read from a JSON text, or nothing.
template <class T>
std::optional<T> FromJsonText(std::string_view text) {
  Json json = ParseJson(text);
  if (json.is_discarded()) return std::nullopt;
  return FromJson<T>(json);
}

}  // namespace keystride

#define KEYSTRIDE_JSON_PUT_FIELD(field) ::keystride::json_record::Put(json, #field, record.field);
#define KEYSTRIDE_JSON_TAKE_FIELD(field) ::keystride::json_record::Take(json, #field, record.field);

#define KEYSTRIDE_RECORD(Type, ...)                                                     \
  [[maybe_unused]] inline void to_json(::keystride::Json& json, const Type& record) {   \
    json = ::keystride::Json::object();                                                 \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(KEYSTRIDE_JSON_PUT_FIELD, __VA_ARGS__))    \
  }                                                                                     \
  [[maybe_unused]] inline void from_json(const ::keystride::Json& json, Type& record) { \
    ::keystride::json_record::RequireObject(json);                                      \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(KEYSTRIDE_JSON_TAKE_FIELD, __VA_ARGS__))   \
  }
