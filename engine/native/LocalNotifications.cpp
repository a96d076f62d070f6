/*
 * Keeps the pending notifications in memory and mirrors them to a JSON file. Initialize must come
 * first: it loads the file and opens the way for CreateNotification, which hands out ids, and
 * ScheduleNotification, which accepts only ids up to the last one handed out. Scheduling and an
 * effective cancel each rewrite the whole file through Save. Loading checks every field, so a
 * damaged record is skipped or partly defaulted instead of stopping the load.
 */
#include "engine/native/LocalNotifications.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/app/AsyncFileWrite.h"
#include "engine/base/Debug.h"

namespace engine {

namespace {

// A damaged store must not make the game allocate without bound.
constexpr size_t kMaxStoreBytes = 4 * 1024 * 1024;
constexpr size_t kMaxPending = 4096;

std::string StorePath() {
  return (std::filesystem::path(Application::persistentDataPath()) / LocalNotifications::kStoreFile).string();
}

// A missing key or a value that is not a string gives an empty text, where a direct get would
// throw.
std::string NotificationText(const nlohmann::json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

void LocalNotifications::Initialize(std::vector<Channel> channels) {
  channels_ = std::move(channels);
  initialized_ = true;
  Load();
}

void LocalNotifications::Load() {
  pending_.clear();
  lastId_ = 0;
  // Without a data folder (tools, some tests) the list lives in memory only.
  if (Application::persistentDataPath().empty()) return;
  const std::string path = StorePath();
  // With an error code the file calls report failure instead of throwing. A file that does not
  // exist is the normal first run and gives no warning.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec || size > kMaxStoreBytes) {
    Debug::LogWarning("The pending notifications could not be read: " + path);
    return;
  }
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // With exceptions turned off, a syntax error yields a discarded value, which is not an object,
  // so the check below catches both bad syntax and a wrong shape.
  const nlohmann::json doc = nlohmann::json::parse(bytes, nullptr, false);
  if (!doc.is_object() || !doc.contains("pending") || !doc["pending"].is_array()) {
    Debug::LogWarning("The pending notifications are damaged and were dropped: " + path);
    return;
  }
  if (auto it = doc.find("lastId"); it != doc.end() && it->is_number_integer())
    lastId_ = std::max<int64_t>(0, std::min<int64_t>(it->get<int64_t>(), INT32_MAX));
  for (const auto& e : doc["pending"]) {
    if (pending_.size() >= kMaxPending) break;
    if (!e.is_object() || !e.contains("id") || !e["id"].is_number_integer()) continue;
    const int64_t id = e["id"].get<int64_t>();
    if (id <= 0 || id > INT32_MAX) continue;
    PendingNotification p;
    Notification& n = p;
    n.Id = static_cast<int32_t>(id);
    n.Title = NotificationText(e, "title");
    n.Body = NotificationText(e, "body");
    n.Group = NotificationText(e, "group");
    n.SubGroup = NotificationText(e, "subGroup");
    n.SmallIcon = NotificationText(e, "smallIcon");
    n.LargeIcon = NotificationText(e, "largeIcon");
    if (auto t = e.find("deliveryTime"); t != e.end() && t->is_number_integer())
      n.DeliveryTime = LocalDateTime(std::chrono::milliseconds(t->get<int64_t>()));
    if (auto b = e.find("badge"); b != e.end() && b->is_number_integer()) {
      const int64_t badge = b->get<int64_t>();
      if (badge >= INT32_MIN && badge <= INT32_MAX) n.BadgeNumber = static_cast<int32_t>(badge);
    }
    if (auto r = e.find("reschedule"); r != e.end() && r->is_boolean()) p.Reschedule = r->get<bool>();
    // The counter never stays below a loaded id. With a stored lastId of 3 and a record with id 7
    // it becomes 7, and the next new id is 8.
    lastId_ = std::max(lastId_, n.Id);
    pending_.push_back(std::move(p));
  }
}

void LocalNotifications::Save() const {
  if (Application::persistentDataPath().empty()) return;
  nlohmann::json list = nlohmann::json::array();
  for (const PendingNotification& p : pending_) {
    const Notification& n = p;
    nlohmann::json e = {{"id", n.Id},
                        {"title", n.Title},
                        {"body", n.Body},
                        {"group", n.Group},
                        {"subGroup", n.SubGroup},
                        {"smallIcon", n.SmallIcon},
                        {"largeIcon", n.LargeIcon},
                        {"deliveryTime", n.DeliveryTime.time_since_epoch().count()},
                        {"reschedule", p.Reschedule}};
    // The key is left out when no badge number is set, and Load then leaves the optional empty, so
    // "none" stays distinct from 0.
    if (n.BadgeNumber) e["badge"] = *n.BadgeNumber;
    list.push_back(std::move(e));
  }
  const nlohmann::json doc = {{"lastId", lastId_}, {"pending", std::move(list)}};
  std::string error;
  if (!AsyncFileWrite::WriteNow(StorePath(), doc.dump(), error))
    Debug::LogWarning("The pending notifications could not be stored: " + error);
}

std::optional<LocalNotifications::Notification> LocalNotifications::CreateNotification() {
  // The test against INT32_MAX keeps the increment below from overflowing; once the ids run out,
  // no more are made.
  if (!initialized_ || lastId_ == INT32_MAX) return std::nullopt;
  Notification n;
  n.Id = ++lastId_;
  return n;
}

LocalNotifications::PendingNotification* LocalNotifications::ScheduleNotification(const Notification& notification) {
  if (!initialized_ || notification.Id <= 0 || notification.Id > lastId_) return nullptr;
  // Scheduling an id again replaces the earlier one, as the kit does.
  std::erase_if(pending_, [&](const PendingNotification& p) { return p.Id == notification.Id; });
  // The check follows the removal of the same id, so replacing an entry in a full list evicts
  // nothing. A new id in a full list pushes out the entry at the front, the one scheduled longest
  // ago.
  if (pending_.size() >= kMaxPending) pending_.erase(pending_.begin());
  PendingNotification p;
  // Only the base part is copied, so Reschedule starts as false even when an earlier entry with
  // this id had it set.
  static_cast<Notification&>(p) = notification;
  pending_.push_back(std::move(p));
  Save();
  // The pointer is for setting Reschedule, followed by a call to Save. It points into the vector,
  // so use it before the next schedule, cancel or Initialize.
  return &pending_.back();
}

void LocalNotifications::CancelNotification(int32_t id) {
  const size_t removed = std::erase_if(pending_, [&](const PendingNotification& p) { return p.Id == id; });
  if (removed) Save();
}

}  // namespace engine
