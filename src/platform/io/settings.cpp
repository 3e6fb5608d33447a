/*
 * Holds the settings as one JSON object in memory, read from the file at construction and written
 * back whole by Save. Getters check the stored type and answer with the fallback when the key is
 * absent or holds another type.
 */
#include "platform/io/settings.h"

#include "platform/core/log.h"
#include "platform/io/json_record.h"
#include "platform/io/storage.h"

namespace keystride {

std::unique_ptr<Settings> Settings::CreateDefault(Engine& engine) {
  return std::make_unique<Settings>(engine.Service<Storage>().WritablePath("settings.json"));
}

Settings::Settings(std::string filePath) : filePath_(std::move(filePath)) {
  auto bytes = Storage::ReadFile(filePath_, kMaxConfigFileBytes);
  // No file, as on a first run, simply leaves the empty object in place.
  if (!bytes) return;
  auto parsed = ParseJson({reinterpret_cast<const char*>(bytes->data()), bytes->size()});
  // The keyed lookups and assignments below rely on values_ being an object, so any other JSON
  // value is not taken over.
  if (parsed.is_object()) {
    values_ = std::move(parsed);
  } else {
    Log::Warning("Settings file " + filePath_ + " is unreadable; starting with no settings");
  }
}

int Settings::GetInt(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  return it != values_.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

float Settings::GetFloat(const std::string& key, float fallback) const {
  auto it = values_.find(key);
  // An integer does not count: a file holding 2 gives the fallback, 2.0 gives the value. Values
  // set through SetFloat are written with a decimal point or exponent, so they read back as
  // floats.
  return it != values_.end() && it->is_number_float() ? it->get<float>() : fallback;
}

std::string Settings::GetString(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  return it != values_.end() && it->is_string() ? it->get<std::string>() : fallback;
}

void Settings::SetInt(const std::string& key, int value) {
  values_[key] = value;
}
void Settings::SetFloat(const std::string& key, float value) {
  values_[key] = static_cast<double>(value);
}
void Settings::SetString(const std::string& key, const std::string& value) {
  values_[key] = value;
}
bool Settings::HasKey(const std::string& key) const {
  return values_.contains(key);
}
void Settings::DeleteKey(const std::string& key) {
  values_.erase(key);
}
void Settings::DeleteAll() {
  values_ = nlohmann::ordered_json::object();
}

bool Settings::Save() {
  std::string error;
  if (Storage::WriteFileAtomic(filePath_, values_.dump(1, '\t'), &error)) return true;
  Log::Warning("Settings were not saved: " + error);
  return false;
}

}  // namespace keystride
