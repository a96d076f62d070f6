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

void CL_ArenaPvP_BattlePass_RewardObject::OnEnable() {
  if (buttonsBound_) return;
  buttonsBound_ = true;
  Bind();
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

void CL_ArenaPvP_BattlePass_RewardObject::OnDestroy() {
  for (auto& [ref, handle] : handles_)
    if (IUI_Button* b = ref.Get()) b->OnPressed.Remove(handle);
  handles_.clear();
  if (iconLoader_) iconLoader_->Unload();
  iconLoader_.reset();
}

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

void CL_ArenaPvP_BattlePass_RewardObject::Setup(std::shared_ptr<::BattlePass::BattlePass> pass,
                                                const ::BattlePass::Reward& reward, bool bought, bool boostable, float fill) {
  Bind();
  _battlePass = std::move(pass);
  _reward = reward;
  requirePoint = reward.PointNeeded;
  if (engine::Text* label = requirePointLabel.Get()) label->text(std::to_string(reward.PointNeeded));
  if (engine::Image* bar = pointBar.Get()) bar->fillAmount(fill);
  const bool freeEmpty = TrackEmpty(reward.FreeItems), paidEmpty = TrackEmpty(reward.PaidItems);
  const bool freeOk = !freeEmpty && _battlePass && _battlePass->IsRedeemable(reward, Track::Free);
  const bool paidOk = !paidEmpty && _battlePass && _battlePass->IsRedeemable(reward, Track::Paid);
  const bool freeGot = !freeEmpty && _battlePass && _battlePass->IsRedeemed(reward, Track::Free);
  const bool paidGot = !paidEmpty && _battlePass && _battlePass->IsRedeemed(reward, Track::Paid);
  // Each track's first item, greyed once taken.
  auto item = [](CItemView* view, const std::vector<::BattlePass::RewardItem>& items, bool empty, bool got) {
    if (!view) return;
    view->gameObject()->SetActive(!empty);
    if (empty) return;
    view->Set(items.front().ItemId);
    view->SetText(std::to_string(items.front().Quantity));
    view->SetImageColor(got ? engine::Color(0.5f, 0.5f, 0.5f, 1.0f) : engine::Color::white());
  };
  item(freeItem.Get(), reward.FreeItems, freeEmpty, freeGot);
  item(premiumItem.Get(), reward.PaidItems, paidEmpty, paidGot);
  Shown(premiumLock, !bought && !paidEmpty);
  Shown(freeRewardLight, freeOk);
  Shown(premiumRewardLight, paidOk);
  Shown(_freeRedeemButton, freeOk);
  Shown(_premiumRedeemButton, paidOk);
  Shown(freeGotLabel, freeGot);
  Shown(premiumGotLabel, paidGot);
  Shown(_boostLevelButton, boostable);
}
