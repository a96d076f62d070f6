/*
 * Turns one reward tier into a row: SetupCore binds the child views, grows the item list to the
 * tier's size, fills it, and reads the tier name into the fields that ReachesRank and ReachesMedal
 * compare. Item views are kept between setups and reused, with the first one serving as the
 * template for copies and for their position.
 */
#include "lobby/arena/ArenaRewardRow.h"

#include <cerrno>
#include <cstdlib>

#include "data/CItemData.h"
#include "engine/object/GameObject.h"
#include "engine/object/Object.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Text.h"
#include "lobby/arena/CL_ArenaPvP_RankPreview.h"
#include "lobby/pages/TemplateViews.h"
#include "ui/views/CItemView.h"
#include "ui/views/CUI_PvpMedal.h"

namespace {

constexpr float kItemGap = 8.0f;

// Accepts text only if the number runs to its end: "100" gives 100, "12a" gives 0. errno is
// cleared beforehand because strtoll sets it only on failure, and an out-of-range value must also
// give 0.
int64_t WholeOrZero(const std::string& text) {
  if (text.empty()) return 0;
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  return *end == '\0' && errno == 0 ? value : 0;
}

}  // namespace

void ArenaRewardRow::Awake() { Bind(); }

// Runs from Awake and again from each SetupCore, so a row can be set up before it wakes. The
// guards keep labels and item views that are already bound.
void ArenaRewardRow::Bind() {
  engine::Transform* root = transform();
  if (!tierLabel && root->Find("Tier")) TemplateViews::Bind(tierLabel, root, "Tier");
  if (!tierMedalLabel && root->Find("Medal")) TemplateViews::Bind(tierMedalLabel, root, "Medal");
  TemplateViews::BindObject(currentTag, root, "Current");
  if (!itemViewTrs)
    if (engine::Transform* t = root->Find("Items")) itemViewTrs = engine::Ref<engine::Transform>(t);
  engine::Transform* items = itemViewTrs.Get();
  // Only the first child is taken, and only while the list is empty; copies are added by
  // SetupCore.
  if (itemViewList.empty() && items && items->childCount() > 0)
    itemViewList.emplace_back(items->GetChild(0)->gameObject()->GetComponent<CItemView>());
}

void ArenaRewardRow::SetupCore(const CWantedBossEventManager::CRewardTier& tier) {
  Bind();
  if (engine::GameObject* tag = currentTag.Get()) tag->SetActive(false);
  // One item view per item, copies of the first beside it; the rest hidden.
  engine::Transform* items = itemViewTrs.Get();
  CItemView* first = itemViewList.empty() ? nullptr : itemViewList.front().Get();
  while (items && first && itemViewList.size() < tier.Items.size()) {
    engine::GameObject* made = engine::Object::Instantiate(first->gameObject(), items);
    CItemView* view = made ? made->GetComponent<CItemView>() : nullptr;
    // The list wouldn't grow without a view, so the loop has to end here.
    if (!view) break;
    // Side by side, each a width and a gap right of the one before.
    auto* from = dynamic_cast<engine::RectTransform*>(first->transform());
    if (auto* rect = dynamic_cast<engine::RectTransform*>(made->transform()); rect && from) {
      engine::Vector2 at = from->anchoredPosition();
      // The list size is the new view's index: with a width of 100 and two views present, the
      // third sits 2 * 108 = 216 right of the first.
      at.x += (from->sizeDelta().x + kItemGap) * static_cast<float>(itemViewList.size());
      rect->anchoredPosition(at);
    }
    itemViewList.emplace_back(view);
  }
  for (size_t i = 0; i < itemViewList.size(); ++i) {
    CItemView* view = itemViewList[i].Get();
    if (!view) continue;
    const bool shown = i < tier.Items.size();
    view->gameObject()->SetActive(shown);
    if (!shown) continue;
    view->Set(tier.Items[i].ItemId.value_or(""));
    view->SetText(std::to_string(tier.Items[i].Quantity));
  }
  // A medal name gives 0 here, since the "_" stops the number before the end.
  _tierRank = WholeOrZero(tier.TierName);
  if (tier.TierName.find('_') != std::string::npos) {
    _tierMedalStr = tier.TierName;
    if (auto medal = CL_ArenaPvP_RankPreview::TierMedal(tier.TierName)) {
      // Starts from a fresh medal, so no field of an earlier tier remains.
      _tierMedal = PVP::PvpMedal{};
      _tierMedal.Medal = medal->first;
      _tierMedal.MedalLevel = medal->second;
      _isMedalType = true;
    }
  }
}

// Reads back from the active widgets, not from the tier; a view without an item reads "?".
std::vector<std::string> ArenaRewardRow::ShownItems() const {
  std::vector<std::string> out;
  for (const auto& ref : itemViewList)
    if (const CItemView* view = ref.Get(); view && view->gameObject()->activeSelf())
      out.push_back((view->Item() ? view->Item()->m_id : std::string("?")) + " x" + view->Text());
  return out;
}
