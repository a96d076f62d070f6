/*
 * Fills and refreshes one row of the battle pass list and turns its button presses into calls on
 * the page. Setup stores the level and its pass and writes the points and items, and SetupInner
 * then narrows the lights, buttons and marks to the pass's present state, so Setup has to come
 * first. The buttons are wired once, on the first enable, and read the stored level when pressed.
 */
#include "lobby/arena/CL_ArenaPvP_BattlePass_RewardObject.h"

#include <functional>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "lobby/arena/CL_ArenaPvP_BattlePass.h"
#include "lobby/pages/TemplateViews.h"
#include "assets/loading/CLoadHelper.h"
#include "ui/widgets/CUI_UGUIButton.h"
#include "ui/widgets/IUI_Button.h"
#include "ui/views/CItemView.h"

CLIENT_REGISTER_COMPONENT(CL_ArenaPvP_BattlePass_RewardObject);

namespace {

void Shown(const engine::Ref<engine::GameObject>& ref, bool shown) {
  if (engine::GameObject* o = ref.Get()) o->SetActive(shown);
}

}  // namespace

void CL_ArenaPvP_BattlePass_RewardObject::Awake() { Bind(); }

// The flag keeps a row that is hidden and shown again from adding a second handler, which would
// redeem or boost twice per press.
void CL_ArenaPvP_BattlePass_RewardObject::OnEnable() {
  if (buttonsBound_) return;
  buttonsBound_ = true;
  Bind();
  // The handlers hold a Ref and read the level at the press, so a row filled again by Setup acts
  // on its new level, and a row that is gone or has no page does nothing.
  engine::Ref<CL_ArenaPvP_BattlePass_RewardObject> self(this);
  auto bindButton = [&](const char* path, std::function<void(CL_ArenaPvP_BattlePass&, int32_t)> action) {
    if (!transform()->Find(path)) return;
    engine::Ref<IUI_Button> button(TemplateViews::On<CUI_UGUIButton>(transform(), path));
    if (IUI_Button* b = button.Get())
      handles_.emplace_back(button, b->OnPressed.Add([self, action](IUI_Button*) {
        CL_ArenaPvP_BattlePass_RewardObject* row = self.Get();
        CL_ArenaPvP_BattlePass* page = row ? row->BattlePassPage.Get() : nullptr;
        if (page) action(*page, row->_reward.Index);
      }));
  };
  bindButton("Free", [](CL_ArenaPvP_BattlePass& page, int32_t level) { page.RedeemBattlePassItem(Track::Free, level); });
  bindButton("Paid", [](CL_ArenaPvP_BattlePass& page, int32_t level) { page.RedeemBattlePassItem(Track::Paid, level); });
  bindButton("Boost", [](CL_ArenaPvP_BattlePass& page, int32_t level) { page.BoostBattlePassLevel(level); });
  CL_ArenaPvP_BattlePass::LoadPassPointIcon(passPointIcon.Get(), iconLoader_);
}

// The handlers come off by the handles Add gave, skipping buttons already gone, and the icon is
// unloaded before its loader is dropped.
void CL_ArenaPvP_BattlePass_RewardObject::OnDestroy() {
  for (auto& [ref, handle] : handles_)
    if (IUI_Button* b = ref.Get()) b->OnPressed.Remove(handle);
  handles_.clear();
  if (iconLoader_) iconLoader_->Unload();
  iconLoader_.reset();
}

// Several methods call this first, so a row can be set up before it has awoken; a view the lambda
// finds already filled is kept.
void CL_ArenaPvP_BattlePass_RewardObject::Bind() {
  engine::Transform* root = transform();
  auto bind = [root](auto& ref, const char* path) {
    if (!ref && root->Find(path)) TemplateViews::Bind(ref, root, path);
  };
  bind(freeItem, "FreeItem");
  bind(premiumItem, "PaidItem");
  bind(requirePointLabel, "Text");
  bind(passPointIcon, "Icon");
  bind(pointBar, "Bar");
  for (auto [ref, path] : {std::pair{&premiumLock, "PaidItem/Lock"}, std::pair{&freeRewardLight, "FreeItem/Light"},
                           std::pair{&premiumRewardLight, "PaidItem/Light"}, std::pair{&freeGotLabel, "FreeItem/Got"},
                           std::pair{&premiumGotLabel, "PaidItem/Got"}, std::pair{&_boostLevelButton, "Boost"},
                           std::pair{&_freeRedeemButton, "Free"}, std::pair{&_premiumRedeemButton, "Paid"}})
    TemplateViews::BindObject(*ref, root, path);
}

void CL_ArenaPvP_BattlePass_RewardObject::Setup(const ::BattlePass::Reward& reward,
                                                std::shared_ptr<::BattlePass::BattlePass> pass, int32_t endPoint) {
  Bind();
  _battlePass = std::move(pass);
  _reward = reward;
  requirePoint = reward.PointNeeded;
  requirePointBuffer = endPoint;
  _isFreeItemEmpty = TrackEmpty(reward.FreeItems);
  _isPaidItemEmpty = TrackEmpty(reward.PaidItems);
  if (engine::Text* label = requirePointLabel.Get()) label->text(std::to_string(reward.PointNeeded));
  // Each track's first item with its count; no count for an empty track.
  auto item = [](CItemView* view, const std::vector<::BattlePass::RewardItem>& items, bool empty) {
    if (!view) return;
    view->gameObject()->SetActive(!empty);
    if (!empty) view->Set(items.front().ItemId);
    // The front item is read only when the track is not empty, since an empty list has none. With
    // items of 3 and 5 pieces the row shows 3.
    view->SetText(empty ? std::string() : std::to_string(items.front().Quantity));
  };
  item(freeItem.Get(), reward.FreeItems, _isFreeItemEmpty);
  item(premiumItem.Get(), reward.PaidItems, _isPaidItemEmpty);
  Shown(_freeRedeemButton, !_isFreeItemEmpty);
  Shown(_premiumRedeemButton, !_isPaidItemEmpty);
  Shown(_boostLevelButton, false);
}

// Without a pass from Setup the row keeps its present look.
void CL_ArenaPvP_BattlePass_RewardObject::SetupInner() {
  Bind();
  if (!_battlePass) return;
  const bool bought = _battlePass->IsPurchasedByPlayer();
  const bool freeOk = _battlePass->IsRedeemable(_reward, Track::Free);
  const bool paidOk = _battlePass->IsRedeemable(_reward, Track::Paid);
  const bool freeGot = _battlePass->IsRedeemed(_reward, Track::Free);
  const bool paidGot = _battlePass->IsRedeemed(_reward, Track::Paid);
  // Each state is joined with the track having an item, so an empty track shows no lock, light,
  // button or mark whatever the pass reports for it.
  Shown(premiumLock, !bought && !_isPaidItemEmpty);
  Shown(freeRewardLight, freeOk && !_isFreeItemEmpty);
  Shown(_freeRedeemButton, freeOk && !_isFreeItemEmpty);
  Shown(premiumRewardLight, paidOk && !_isPaidItemEmpty);
  Shown(_premiumRedeemButton, paidOk && !_isPaidItemEmpty);
  // A reward taken is greyed and marked.
  const engine::Color grey(0.5f, 0.5f, 0.5f, 1.0f);
  if (CItemView* view = freeItem.Get()) view->SetImageColor(freeGot ? grey : engine::Color::white());
  if (CItemView* view = premiumItem.Get()) view->SetImageColor(paidGot ? grey : engine::Color::white());
  Shown(freeGotLabel, freeGot && !_isFreeItemEmpty);
  Shown(premiumGotLabel, paidGot && !_isPaidItemEmpty);
  // With the player at level 3, only the row of index 4 offers the boost.
  Shown(_boostLevelButton, _battlePass->IsActive() && _reward.Index == _battlePass->GetPlayerBattlePassLevel() + 1);
  _isNotRedeemed = (freeOk && !_isFreeItemEmpty) || (paidOk && !_isPaidItemEmpty);
}

// Callers must pass a real bool or float: an int or a double fits both overloads equally and does
// not compile.
void CL_ArenaPvP_BattlePass_RewardObject::SetFillBar(bool full) { SetFillBar(full ? 1.0f : 0.0f); }

void CL_ArenaPvP_BattlePass_RewardObject::SetFillBar(float fraction) {
  Bind();
  if (engine::Image* bar = pointBar.Get()) bar->fillAmount(fraction);
}
