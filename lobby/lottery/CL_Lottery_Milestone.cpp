/*
 * Draws the player's balance of trade coins as a bar with three checkpoints. Show binds the views,
 * reads the balance from the inventory into count and calls DrawProgress, which writes the texts,
 * lights the reached checkpoints and tweens the fill to the width FillWidth works out. The three
 * costs are shared by the marks and the width, so that the fill arrives at a mark exactly when its
 * light comes on. Leaving by any of the buttons is reported through onExit.
 */
#include "lobby/lottery/CL_Lottery_Milestone.h"

#include <algorithm>
#include <string>

#include "core/app/CGlobalManager.h"
#include "core/cson/CSON.h"
#include "data/CGameSetting.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenShortcuts.h"
#include "lobby/pages/TemplateViews.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "data/CLocalizationManager.h"
#include "lobby/CUI_URL.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_Lottery_Milestone);

namespace {

// The rectangle of the object at the path below root.
void BindRect(engine::Ref<engine::RectTransform>& ref, engine::Transform* root, const std::string& path) {
  if (ref || !root) return;
  if (auto* rect = dynamic_cast<engine::RectTransform*>(root->Find(path))) ref = engine::Ref<engine::RectTransform>(rect);
}

float Clamp01(double v) { return static_cast<float>(std::clamp(v, 0.0, 1.0)); }

// A part of the bar between two costs; costs that do not rise count as reached once passed.
float Segment(int32_t balance, int32_t from, int32_t to) {
  // From 35 to 100, a balance of 50 gives 15 / 65, about 0.23; below 35 the clamp gives 0 and
  // above 100 it gives 1. The first test also keeps equal costs from dividing by zero.
  if (to <= from) return balance >= to ? 1.0f : 0.0f;
  return Clamp01(static_cast<double>(balance - from) / static_cast<double>(to - from));
}

}  // namespace

void CL_Lottery_Milestone::Awake() {
  engine::Transform* root = transform();
  TemplateViews::Bind(Count, root, "Window/Count");
  BindRect(ProgressBar, root, "Window/Bar");
  BindRect(ProgressFill, root, "Window/Bar/Fill");
  TemplateViews::BindObject(LightR4, root, "Window/Bar/R4/Light");
  TemplateViews::BindObject(LightR5, root, "Window/Bar/R5/Light");
  const std::pair<engine::Ref<engine::RectTransform>*, const char*> marks[] = {
      {&CheckpointR3, "Window/Bar/R3"}, {&CheckpointR4, "Window/Bar/R4"}, {&CheckpointR5, "Window/Bar/R5"}};
  for (const auto& [ref, path] : marks) BindRect(*ref, root, path);
  TemplateViews::Bind(CheckpointR3Stone, root, "Window/Bar/R3/Stone");
  TemplateViews::Bind(CheckpointR4Stone, root, "Window/Bar/R4/Stone");
  TemplateViews::Bind(CheckpointR5Stone, root, "Window/Bar/R5/Stone");
  TemplateViews::Bind(CheckpointR3Cost, root, "Window/Bar/R3/Cost");
  TemplateViews::Bind(CheckpointR4Cost, root, "Window/Bar/R4/Cost");
  TemplateViews::Bind(CheckpointR5Cost, root, "Window/Bar/R5/Cost");
  if (!StoreBtn) StoreBtn = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "Window/Store"));
  if (!ExitBtn) ExitBtn = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "Window/Exit"));
  if (!BgExitBtn) BgExitBtn = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "Background"));
  // Show calls Awake again, so everything below must run only once: a second pass would add the
  // button handlers again and call onExit twice for one press.
  if (bound_) return;
  bound_ = true;
  // The costs are read once, at the first binding. Where the settings or a key are absent, 35, 100
  // and 300 stand.
  if (auto settings = CGameSetting::Get(); settings && settings->GameConstant && settings->GameConstant->ContainsKey("ZCoinUnitTrade")) {
    auto trade = settings->GameConstant->GetObject("ZCoinUnitTrade");
    costR3 = trade->GetInt("R3Cost", 35);
    costR4 = trade->GetInt("R4Cost", 100);
    costR5 = trade->GetInt("R5Cost", 300);
  }
  if (auto* t = TemplateViews::On<engine::Text>(root, "Window/Title")) t->text(CLocalizationManager::GetString("Lobby.Lottery.Milestone.Title"));
  if (IUI_Button* b = StoreBtn.Get()) {
    if (auto* t = TemplateViews::On<engine::Text>(b->transform(), "Label")) t->text(CLocalizationManager::GetString("Lobby.Lottery.Milestone.Store"));
  }
  engine::Ref<CL_Lottery_Milestone> self(this);
  for (IUI_Button* b : {ExitBtn.Get(), BgExitBtn.Get()})
    if (b)
      b->OnPressed.Add([self](IUI_Button*) {
        if (CL_Lottery_Milestone* p = self.Get()) {
          p->Show(false, true);
          if (p->onExit) p->onExit();
        }
      });
  if (IUI_Button* b = StoreBtn.Get())
    b->OnPressed.Add([self](IUI_Button*) {
      CL_Lottery_Milestone* p = self.Get();
      if (!p) return;
      // The page reacts to the panel being left before the store replaces it.
      if (p->onExit) p->onExit();
      auto params = std::make_shared<CSON>();
      params->SetBoolean("Animated", true);
      params->SetInt("MenuIndex", 4);
      CUI_URL::Go("Lobby/Store", params);
    });
}

void CL_Lottery_Milestone::OnDestroy() {
  // A running tween would go on setting the size of a fill that is being destroyed.
  if (fillTween_) fillTween_->Kill();
  fillTween_ = nullptr;
}

void CL_Lottery_Milestone::Show(bool show, bool) {
  // The views must be bound before DrawProgress uses them. The balance is read at each showing and
  // is not followed while the panel stays open.
  Awake();
  if (engine::GameObject* go = gameObject()) go->SetActive(show);
  showing_ = show;
  if (!show) return;
  CPlayerInfo* info = CGlobalManager::IsInstanceExist() ? CGlobalManager::PlayerInfo() : nullptr;
  using Inventory = CPlayerInfo::CInventory;
  count = info && info->Inventory()
              ? info->Inventory()->ItemCount(kCoin, Inventory::EItemType::item, Inventory::EInventoryType::REGULAR)
              : 0;
  DrawProgress();
}

// Adds up the stretches between the marks, each filled by its own Segment, because the marks need
// not stand in proportion to their costs. With costs 35, 100 and 300 and marks R4 at 200 and R5 at
// 500, a balance of 200 fills half of the last stretch: 200 + 300 * 0.5 = 350. At exactly 300 the
// fill ends on the R5 mark; from 301 it takes the whole bar less the fill's inset on both sides.
float CL_Lottery_Milestone::FillWidth(int32_t c) const {
  auto x = [](const engine::Ref<engine::RectTransform>& r) { return r ? r->anchoredPosition().x : 0.0f; };
  const float x3 = x(CheckpointR3), x4 = x(CheckpointR4), x5 = x(CheckpointR5);
  const float bar = ProgressBar ? ProgressBar->rect().width : 0.0f;
  const float inset = x(ProgressFill);
  return x3 * Segment(c, 0, costR3) + (x4 - x3) * Segment(c, costR3, costR4) + (x5 - x4) * Segment(c, costR4, costR5) +
         (bar - 2.0f * inset - x5) * (c > costR5 ? 1.0f : 0.0f);
}

void CL_Lottery_Milestone::DrawProgress() {
  const int32_t c = count;
  if (engine::Text* t = Count.Get()) t->text(CLocalizationManager::GetFormattedString("Lobby.Lottery.Milestone.Count", {c}));
  const std::pair<engine::Text*, int32_t> costs[] = {
      {CheckpointR3Cost.Get(), costR3}, {CheckpointR4Cost.Get(), costR4}, {CheckpointR5Cost.Get(), costR5}};
  for (const auto& [text, cost] : costs)
    if (text) text->text(std::to_string(cost));
  if (engine::GameObject* light = LightR4.Get()) light->SetActive(c >= costR4);
  if (engine::GameObject* light = LightR5.Get()) light->SetActive(c >= costR5);
  const std::pair<engine::Image*, int32_t> stones[] = {
      {CheckpointR3Stone.Get(), costR3}, {CheckpointR4Stone.Get(), costR4}, {CheckpointR5Stone.Get(), costR5}};
  for (const auto& [stone, cost] : stones) {
    if (!stone) continue;
    // Only the alpha changes, so the stone keeps its own tint.
    engine::Color colour = stone->color();
    colour.a = c < cost ? 0.5f : 1.0f;
    stone->color(colour);
  }
  if (engine::RectTransform* fill = ProgressFill.Get()) {
    // Two tweens on the same fill would fight over its width, so the old one ends before the new
    // one starts from the width shown now.
    if (fillTween_) fillTween_->Kill();
    fillTween_ = engine::DOSizeDelta(fill, engine::Vector2(FillWidth(c), fill->sizeDelta().y), ProgressFillAnimTime);
  }
}
