/*
 * Receives chat messages, picks out the server's notices and shows each at its own time. Start
 * launches Subscribe, which waits for the chat manager and hooks its event; OnDestroy unhooks it.
 * Each message runs through OnRoomMessageDequeue, which catches exceptions, into Handle, which
 * filters, parses and checks for repeats before it starts one timer coroutine per notice.
 * announcementList is the memory for recognising repeats, so a record enters it before its timer
 * starts.
 */
#include "lobby/shell/CAnnouncementManager.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/app/CGlobalManager.h"
#include "core/app/CGlobalManager_Scene.h"
#include "core/crypto/CTime.h"
#include "engine/base/Debug.h"
#include "engine/loop/YieldInstruction.h"
#include "lobby/social/chat/CSocketIOManager.h"
#include "ui/popups/CUI_Utility.h"

namespace {

// Used for the log line only. The time is split at midnight, so 90 minutes into a day prints as
// 01:30:00; fractions of a second are cut off.
std::string DateText(CTime::LocalDateTime t) {
  using namespace std::chrono;
  auto day = floor<days>(t);
  year_month_day ymd{day};
  hh_mm_ss<milliseconds> hms{t - day};
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u %02lld:%02lld:%02lld", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<long long>(hms.hours().count()), static_cast<long long>(hms.minutes().count()),
                static_cast<long long>(hms.seconds().count()));
  return buf;
}

// A text member: a string as it stands, a number as its decimal text; anything else keeps the default.
void ReadText(const nlohmann::json& j, const char* key, std::string& out) {
  // Accepting both forms lets a begin time arrive as "1700000000000" or as the bare number, with
  // the same resulting text.
  auto it = j.find(key);
  if (it == j.end()) return;
  if (it->is_string())
    out = it->get<std::string>();
  else if (it->is_number_integer())
    out = std::to_string(it->get<int64_t>());
}

}  // namespace

std::optional<CAnnouncementManager::AnnouncementData> CAnnouncementManager::AnnouncementData::FromJson(
    const std::string& json) {
  nlohmann::json j = nlohmann::json::parse(json);  // raises on malformed text
  if (!j.is_object()) return std::nullopt;
  // Absent keys keep the member defaults: kind "announcement", loopTime -1. announcementType is
  // not set from the text here; Handle does that.
  AnnouncementData data;
  ReadText(j, "AnnouncementTypeString", data.AnnouncementTypeString);
  ReadText(j, "text", data.text);
  ReadText(j, "timeBegin", data.timeBegin);
  if (auto it = j.find("loopTime"); it != j.end() && it->is_number_integer()) {
    // Read as 64 bits and range-checked before narrowing: 3000000000 leaves loopTime at -1 instead
    // of wrapping. A loop count sent as a string also leaves the default.
    int64_t v = it->get<int64_t>();
    if (v >= INT32_MIN && v <= INT32_MAX) data.loopTime = static_cast<int32_t>(v);
  }
  return data;
}

void CAnnouncementManager::Start() { StartCoroutine(Subscribe()); }

// A coroutine, because the chat manager may not exist yet when Start runs; it looks again each
// frame until it does.
engine::IEnumerator CAnnouncementManager::Subscribe() {
  while (!CGlobalManager::SocketIO()) co_yield nullptr;
  CSocketIOManager* socket = CGlobalManager::SocketIO();
  socket_ = engine::Ref<CSocketIOManager>(socket);
  // The listener holds a bare this, so it must be removed before the component goes; OnDestroy
  // relies on the id kept here. An id of 0 means that nothing was hooked.
  subscription_ = socket->OnRoomMessageDequeue.Add([this](const ProcessedMessage& m) { OnRoomMessageDequeue(m); });
}

void CAnnouncementManager::OnDestroy() {
  // The chat manager may outlive this component: leave its event.
  if (socket_ && subscription_) socket_->OnRoomMessageDequeue.Remove(subscription_);
  subscription_ = 0;
}

// A malformed message or an unknown kind costs only that message: the exception ends here as a
// warning and does not reach the chat manager's event.
void CAnnouncementManager::OnRoomMessageDequeue(const ProcessedMessage& message) {
  try {
    Handle(message);
  } catch (const std::exception& e) {
    engine::Debug::LogWarning(std::string("[AnnouncementBox]Exception: ") + e.what());
  }
}

void CAnnouncementManager::Handle(const ProcessedMessage& message) {
  CSocketIOManager* socket = socket_ ? socket_.Get() : CGlobalManager::SocketIO();
  const std::vector<std::string>* rooms = socket ? &socket->DefaultEventRoomIds() : nullptr;
  // Without an event room list only a message without room matches.
  const std::string eventRoom = rooms && !rooms->empty() ? rooms->front() : std::string();
  // Checked before the sender, so ordinary chat in other rooms passes without a warning.
  if (message.roomName != eventRoom || message.version.empty()) return;
  // Only the server itself may post notices; anyone else who writes to this room is ignored.
  if (!message.system) {
    engine::Debug::LogWarning("[AnnouncementBox]Ignored a message from a sender other than the server: " +
                              message.author);
    return;
  }

  std::optional<AnnouncementData> read = AnnouncementData::FromJson(message.textMessage);
  if (!read || read->text.empty()) return;
  AnnouncementData data = std::move(*read);
  std::optional<AnnouncementType> type = enumnames::Parse<AnnouncementType>(data.AnnouncementTypeString);
  // An unknown kind is reported through the catch in OnRoomMessageDequeue. A missing kind does not
  // get here, since the default text is a valid one.
  if (!type)
    throw std::invalid_argument("Requested value '" + data.AnnouncementTypeString + "' was not found.");
  data.announcementType = *type;

  using namespace std::chrono;
  // An empty begin time becomes the earliest date and is then dropped by the due check below.
  const CTime::LocalDateTime begin =
      data.timeBegin.empty() ? CTime::LocalDateTime::min() : CTime::DateTimeParseFromJsTime(data.timeBegin);
  const int64_t nowMs = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  // The present goes through the same conversion as the begin time, so that both are local times
  // and can be compared.
  const CTime::LocalDateTime now = CTime::DateTimeParseFromJsTime(nowMs);
  // A begin 800 ms ahead is dropped; one 60000 ms ahead passes and gives a delay of 60 seconds.
  if (begin <= now + seconds(1)) return;  // due now or past: never shown
  const float delay = duration<float>(begin - now).count();

  // Equality compares the parsed kind, so the type must be set before this search. It ignores
  // loopTime: the same notice with another loop count still counts as a repeat.
  for (const AnnouncementData& seen : announcementList) {
    if (seen == data) {
      engine::Debug::LogWarning("[AnnouncementBox]Received Same Announcement Data!");
      return;
    }
  }
  engine::Debug::Log("[AnnouncementBox]Received Announcement Data!\nDataType: " +
                     std::string(enumnames::NameOf(data.announcementType).value_or("")) + "\nBegin Date: " +
                     DateText(begin) + "\nLoop times: " + std::to_string(data.loopTime));
  announcementList.push_back(data);
  switch (data.announcementType) {
    case AnnouncementType::announcement: StartCoroutine(AnnouncementTimer(data, delay)); break;
    case AnnouncementType::kick: StartCoroutine(KickTimer(data, delay)); break;
  }
}

// Both timers take their record by value, since they go on running after Handle's local copy is
// gone.
engine::IEnumerator CAnnouncementManager::AnnouncementTimer(AnnouncementData data, float delay) {
  co_yield engine::WaitForSecondsRealtime(delay);
  // Looked up after the wait, so a UI utility created in the meantime is used. If there is none at
  // that moment, the notice is not shown.
  if (CUI_Utility* ui = CGlobalManager::UIUtility())
    ui->AnnouncementBox(
        data.text,
        [](CUI_AnnouncementBox* box, CUI_AnnouncementBox::Result result) {
          // Only EXIT closes the banner; on other results it stays open.
          if (result == CUI_AnnouncementBox::Result::EXIT) box->Dismiss();
        },
        data.loopTime);
}

engine::IEnumerator CAnnouncementManager::KickTimer(AnnouncementData data, float delay) {
  co_yield engine::WaitForSecondsRealtime(delay);
  if (CUI_Utility* ui = CGlobalManager::UIUtility())
    // The OK box dismisses itself on any answer.
    ui->MessageBoxOk(data.text, std::nullopt, [](CUI_MessageBox*, CUI_MessageBox::Result) {
      // The callback captures nothing of this component and looks up the prepare scene when the
      // player answers, so it still works if the manager has been destroyed by then.
      if (CGlobalManager::CPrepareScene* prepare = CGlobalManager::Prepare()) prepare->load(true, nullptr);
    });
}
