/*
 * Owns the properties, operators and achievements in three registries and links them while they
 * are added. A counter write looks up its property and calls SetValue; a completed achievement
 * comes back through the event subscribed in AddAchievement and is passed on as
 * OnAchievementUnlocked. Links between the registries are raw pointers or references, so the order
 * of filling and clearing them matters.
 */
#include "achievements/achievement_manager.h"

#include <algorithm>
#include <limits>

#include "platform/core/log.h"

namespace keystride {
namespace {

int32_t SaturatingAdd(int32_t value, int32_t amount) {
  // The sum is taken in 64 bits because signed 32-bit overflow is undefined. 2147483640 + 100
  // gives 2147483740, which is clamped to 2147483647, so a full counter stays at the top instead
  // of turning negative.
  const int64_t sum = static_cast<int64_t>(value) + amount;
  return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace

template <class T>
void AchievementManager::Registry<T>::Clear(size_t room) {
  // byTag holds raw pointers to the items owned by byID, so it is emptied before they are
  // destroyed.
  byTag.clear();
  order.clear();
  byID.clear();
  order.reserve(room);
  byID.reserve(room);
}

template <class T>
T& AchievementManager::Registry<T>::Add(std::unique_ptr<T> item, const std::string& tag) {
  // Moving the unique_ptr leaves the item at its address, so this reference and the pointers in
  // byTag stay valid, even when the map rehashes. The ID must not be registered yet: emplace would
  // refuse it while order still gained an entry. The callers check this first.
  T& ref = *item;
  order.push_back(ref.ID());
  byID.emplace(ref.ID(), std::move(item));
  if (!tag.empty()) byTag[tag].push_back(&ref);
  return ref;
}

void AchievementManager::Initialize(
    const std::vector<std::shared_ptr<PropertyModel>>& properties,
    const std::vector<std::shared_ptr<AchievementModel>>& achievements) {
  // Users are cleared before what they use: achievements point to operators, and operators refer
  // to properties. Pointers handed out earlier by GetAchievement, GetProperty or AddOperator are
  // invalid after this, while shared records live on with their holders.
  achievements_.Clear(50);
  operators_.Clear(50);
  properties_.Clear(10);
  initialized_ = true;
  // Properties must come first, because building an achievement asks AddOperator for its operators
  // and that fails when the counter is not registered.
  for (const auto& property : properties) AddAchievementProperty(property);
  for (const auto& achievement : achievements) AddAchievement(achievement);
}

Property* AchievementManager::AddAchievementProperty(const std::shared_ptr<PropertyModel>& data) {
  if (!data) {
    Log::Warning("Trying to add new achievement property with NULL data, returning NULL");
    return nullptr;
  }
  auto existing = properties_.byID.find(data->ID);
  if (existing != properties_.byID.end()) {
    Log::Warning(
        "Trying to add new achievement property, but the collection already contains the same "
        "property: " +
        data->ID + ", returning existed one.");
    return existing->second.get();
  }
  return &properties_.Add(std::make_unique<Property>(data), data->tag);
}

Operator* AchievementManager::AddOperator(const std::shared_ptr<OperatorModel>& data) {
  if (!data) {
    Log::Error("Trying to add new operator with NULL data, returning NULL...");
    return nullptr;
  }
  // The ID is built from what the condition tests, so equal conditions get equal IDs: counter
  // "songFinish", expression ">" and target 10 give "songFinish>10". A second record with that ID
  // receives the existing operator.
  data->ID = data->propertyID + data->expressionString + std::to_string(data->targetValue);
  auto shared = operators_.byID.find(data->ID);
  if (shared != operators_.byID.end()) return shared->second.get();
  Property* property = GetProperty(data->propertyID);
  if (!property) {
    Log::Error("Could not find property: " + data->propertyID + ", can't add operator..." +
               data->ID);
    return nullptr;
  }
  return &operators_.Add(std::make_unique<Operator>(data, *property), "");
}

void AchievementManager::AddAchievement(const std::shared_ptr<AchievementModel>& data) {
  if (!data) {
    Log::Warning("Trying to add new achievement with NULL data, skipping...");
    return;
  }
  if (achievements_.byID.contains(data->ID)) {
    Log::Warning(
        "Trying to add new achievement, but the collection already contains the same property: " +
        data->ID);
    return;
  }
  // The constructor calls back into AddOperator, so operators_ may grow here while achievements_
  // is still unchanged. An achievement whose operator was refused is registered all the same.
  auto made = std::make_unique<Achievement>(data, *this);
  made->OnAchievementCompleted.Subscribe([this](Achievement& achievement) {
    Log::Info("Achievement Completed: " + achievement.DisplayName());
    OnAchievementUnlocked.Raise(achievement);
  });
  achievements_.Add(std::move(made), data->tag);
}

Achievement* AchievementManager::GetAchievement(const std::string& id) const {
  auto found = achievements_.byID.find(id);
  if (found != achievements_.byID.end()) return found->second.get();
  Log::Warning("Could NOT found achievement: " + id + ", returning null...");
  return nullptr;
}

Property* AchievementManager::GetProperty(const std::string& id) const {
  auto found = properties_.byID.find(id);
  if (found != properties_.byID.end()) return found->second.get();
  Log::Warning("Could NOT found achievement property: " + id + ", returning null...");
  return nullptr;
}

int32_t AchievementManager::GetPropertyValue(const std::string& id) const {
  auto found = properties_.byID.find(id);
  if (found != properties_.byID.end()) return found->second->Value();
  Log::Warning("Trying to get value of not-existing property: " + id + " returning -1");
  return -1;
}

Property* AchievementManager::PropertyToChange(const std::string& id, const char* verb) const {
  auto found = properties_.byID.find(id);
  if (found != properties_.byID.end()) return found->second.get();
  Log::Warning(std::string("Trying to ") + verb + " value of not-existing property: " + id +
               ", skipping...");
  return nullptr;
}

void AchievementManager::IncreaseAchievementProperty(const std::string& id, int32_t amount,
                                                     bool /*noCallback*/) {
  if (Property* property = PropertyToChange(id, "increase")) {
    // A negative amount lowers the counter, with the same clamping at the lower end.
    property->SetValue(SaturatingAdd(property->Value(), amount));
  }
}

void AchievementManager::SetPropertyValue(const std::string& id, int32_t value) {
  if (Property* property = PropertyToChange(id, "set")) property->SetValue(value);
}

void AchievementManager::SetPropertyValue(const std::vector<std::string>& ids,
                                          const std::vector<int32_t>& values) {
  // Checked before the first write, so a mismatch changes nothing. The writes that follow are
  // separate: conditions are evaluated after each one, while later values are still the old ones.
  if (ids.size() != values.size()) {
    Log::Error("Size mismatched: List of properties (" + std::to_string(ids.size()) +
               ") and list of values (" + std::to_string(values.size()) +
               ") are not identical in size, skipping...");
    return;
  }
  for (size_t i = 0; i < ids.size(); ++i) SetPropertyValue(ids[i], values[i]);
}

void AchievementManager::MarkAchievementAsUnlocked(const std::string& id) {
  auto found = achievements_.byID.find(id);
  // Only the flag of the shared record changes: no event is raised, and an unknown ID is ignored
  // without a log entry.
  if (found != achievements_.byID.end()) found->second->Data()->isUnlocked = true;
}

void AchievementManager::MarkAchievementAsClaimed(const std::string& id) {
  auto found = achievements_.byID.find(id);
  if (found != achievements_.byID.end()) found->second->Data()->isClaimed = true;
}

std::vector<std::shared_ptr<AchievementModel>> AchievementManager::GetAllAchievementsData() const {
  std::vector<std::shared_ptr<AchievementModel>> records;
  records.reserve(achievements_.order.size());
  // Follows order because an unordered_map has no dependable sequence; this keeps the records in
  // the order they were added. Add and Clear change both containers together, which is what lets
  // at() find each ID.
  for (const std::string& id : achievements_.order) {
    records.push_back(achievements_.byID.at(id)->Data());
  }
  return records;
}

std::vector<std::shared_ptr<AchievementModel>> AchievementManager::GetAllAchievementsDataWithTag(
    const std::string& tag) const {
  std::vector<std::shared_ptr<AchievementModel>> records = GetAllAchievementsData();
  std::erase_if(records, [&](const auto& record) {
    // This is a substring test, so "daily" also keeps a record tagged "daily_event", whereas the
    // reset methods below look the tag up exactly.
    return tag.empty() ? !record->tag.empty() : record->tag.find(tag) == std::string::npos;
  });
  return records;
}

std::vector<std::shared_ptr<PropertyModel>> AchievementManager::GetAllPropertiesData() const {
  std::vector<std::shared_ptr<PropertyModel>> records;
  records.reserve(properties_.order.size());
  for (const std::string& id : properties_.order)
    records.push_back(properties_.byID.at(id)->Data());
  return records;
}

float AchievementManager::GetAchievementProgress(const std::string& id) const {
  const Achievement* achievement = GetAchievement(id);
  return achievement ? achievement->Progress() : 0.0f;
}

void AchievementManager::ResetPropertiesByTag(const std::string& tag) {
  // Add does not file untagged items, so an empty tag finds nothing and untagged counters are left
  // alone.
  auto found = properties_.byTag.find(tag);
  if (found == properties_.byTag.end()) return;
  for (Property* property : found->second) property->Reset();
}

void AchievementManager::ResetAchievementsByTag(const std::string& tag) {
  auto found = achievements_.byTag.find(tag);
  if (found == achievements_.byTag.end()) return;
  for (Achievement* achievement : found->second) achievement->Reset();
}

}  // namespace keystride
