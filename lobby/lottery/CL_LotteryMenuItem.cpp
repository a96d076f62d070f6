/*
 * Fills one entry of the pool menu with its label, ribbon and countdown. SetUp first gathers the
 * views by name, then writes the same value into each view of a kind, and turns the pool's local
 * end time into a remaining time through EndingText.
 */
#include "lobby/lottery/CL_LotteryMenuItem.h"

#include "data/CLocalizationManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/Transform.h"
#include "lobby/pages/TemplateViews.h"
#include "net/CGameServer.h"

CLIENT_REGISTER_COMPONENT(CL_LotteryMenuItem);

namespace {
// Every object of that name among the entry's children, at any depth.
template <class T>
void Gather(std::vector<engine::Ref<T>>& out, engine::Transform* t, const std::string& name) {
  // The search goes on below a match too. Names must match exactly, so "RibbonText" is not taken
  // for a "Ribbon".
  for (int32_t i = 0; i < t->childCount(); ++i) {
    engine::Transform* child = t->GetChild(i);
    if (child->gameObject()->name() == name) {
      if constexpr (std::is_same_v<T, engine::GameObject>) {
        out.emplace_back(child->gameObject());
      } else {
        out.emplace_back(TemplateViews::On<T>(child, "."));
      }
    }
    Gather(out, child, name);
  }
}
}  // namespace

void CL_LotteryMenuItem::Awake() {
  engine::Transform* root = transform();
  if (Label.empty()) Gather(Label, root, "Label");
  if (Ribbon.empty()) Gather(Ribbon, root, "Ribbon");
  if (RibbonText.empty()) Gather(RibbonText, root, "RibbonText");
  if (EndingTime.empty()) Gather(EndingTime, root, "EndingTime");
}

std::string CL_LotteryMenuItem::EndingText(std::chrono::milliseconds left) {
  if (left <= std::chrono::milliseconds::zero()) return {};
  // Each unit is rounded down: 26 hours give 1 day, 90 minutes give 1 hour, and 30 seconds give 0
  // minutes.
  const auto days = std::chrono::duration_cast<std::chrono::days>(left).count();
  const auto hours = std::chrono::duration_cast<std::chrono::hours>(left).count() % 24;
  const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(left).count() % 60;
  const char* key = days >= 1 ? "Day" : hours < 1 ? "Minute" : "Hour";
  const auto n = days >= 1 ? days : hours < 1 ? minutes : hours;
  return CLocalizationManager::GetFormattedString(std::string("Lobby.Lottery.Ending.") + key, {static_cast<int32_t>(n)});
}

void CL_LotteryMenuItem::SetUp(const LotteryMenuItemData& data) {
  // The entry may not have been awake yet. Calling this again is harmless, since lists that are
  // already filled are left as they are.
  Awake();
  for (auto& t : Label)
    if (t) t->text(data.label);
  for (auto& r : Ribbon)
    if (r) r->SetActive(!data.ribbonText.empty());
  for (auto& t : RibbonText)
    if (t) t->text(data.ribbonText);
  // The record keeps device-local date-times; the countdown runs against the server's clock. The
  // ends of the range stand for no end at all, and would overflow the conversion.
  const CTime::LocalDateTime end = data.endingTime;
  std::string text;
  if (end != CTime::LocalDateTime::min() && end != CTime::LocalDateTime::max()) {
    const int64_t local = end.time_since_epoch().count();
    // Local time minus the offset valid at that date gives UTC: 20:00 at an offset of +8 hours
    // becomes 12:00.
    const CGameServer::Instant at(end.time_since_epoch() - CTime::LocalOffsetAt(local));
    text = EndingText(std::chrono::duration_cast<std::chrono::milliseconds>(at - CGameServer::ServerNow()));
  }
  for (auto& t : EndingTime)
    if (t) {
      t->text(text);
      // A pool without an end, or one already past it, has an empty text and its label is hidden.
      t->gameObject()->SetActive(!text.empty());
    }
}
