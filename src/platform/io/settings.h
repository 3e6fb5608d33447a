#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"

namespace keystride {

// The persistent key-value settings store: ints, floats and texts under string keys, kept as a
// JSON file in the writable folder. Changes live in memory until `Save` (or the end of `Run`).
class Settings : public EngineService {
 public:
  explicit Settings(std::string filePath);
  // "settings.json" in the storage's writable folder.
  static std::unique_ptr<Settings> CreateDefault(Engine& engine);
  bool RunsPerFrame() const override { return false; }

  int GetInt(const std::string& key, int fallback = 0) const;
  float GetFloat(const std::string& key, float fallback = 0) const;
  std::string GetString(const std::string& key, const std::string& fallback = "") const;
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);
  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();
  bool Save();

  void OnQuit() override { Save(); }

 private:
  std::string filePath_;
  nlohmann::ordered_json values_ = nlohmann::ordered_json::object();
};

}  // namespace keystride
