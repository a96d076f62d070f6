#pragma once
// One level of the PvP battle pass: the points it takes, the first item of its free and of its
// paid reward, the lock over a paid reward not bought, the light on a reward to take now, the mark
// of a reward taken, and the level's stretch of the progress bar.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "net/BattlePass.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine
class CItemView;
class CL_ArenaPvP_BattlePass;
class IUI_Button;
template <class T>
class CLoadHelper;
namespace engine {
class SpriteAsset;
}  // namespace engine

class CL_ArenaPvP_BattlePass_RewardObject : public engine::MonoBehaviour {
 public:
  using Track = ::BattlePass::BattlePassRewardType;

  engine::Ref<CL_ArenaPvP_BattlePass> BattlePassPage;
  engine::Ref<CItemView> freeItem, premiumItem;
  engine::Ref<engine::Text> requirePointLabel;
  engine::Ref<engine::GameObject> premiumLock, freeRewardLight, premiumRewardLight, freeGotLabel, premiumGotLabel;
  engine::Ref<engine::Image> passPointIcon, pointBar;
  engine::Ref<engine::GameObject> _boostLevelButton, _freeRedeemButton, _premiumRedeemButton;
  int32_t requirePoint = 0;
  int32_t requirePointBuffer = 0;
  ::BattlePass::Reward _reward;
  std::shared_ptr<::BattlePass::BattlePass> _battlePass;

  // A reward track with nothing to give: no item, or a first item without an id.
  static bool TrackEmpty(const std::vector<::BattlePass::RewardItem>& items) {
    return items.empty() || items.front().ItemId.empty();
  }

  // Listed so that a copy of the row points at its own views.
  static constexpr auto Fields() {
    using F = CL_ArenaPvP_BattlePass_RewardObject;
    return record::FieldList{CLIENT_FIELD(F, freeItem),          CLIENT_FIELD(F, premiumItem),       CLIENT_FIELD(F, requirePointLabel),
                             CLIENT_FIELD(F, premiumLock),       CLIENT_FIELD(F, freeRewardLight),   CLIENT_FIELD(F, premiumRewardLight),
                             CLIENT_FIELD(F, freeGotLabel),      CLIENT_FIELD(F, premiumGotLabel),   CLIENT_FIELD(F, passPointIcon),
                             CLIENT_FIELD(F, pointBar),          CLIENT_FIELD(F, _boostLevelButton), CLIENT_FIELD(F, _freeRedeemButton),
                             CLIENT_FIELD(F, _premiumRedeemButton)};
  }

  // The track has no item, or its first item's id is empty.
  bool _isFreeItemEmpty = true, _isPaidItemEmpty = true;
  // Something on this level can be redeemed now.
  bool _isNotRedeemed = false;

  // The row of a level of the pass: its points, each track's first item (a track without one
  // shows neither item nor redeem button), no boost; endPoint is where its bar stretch ends.
  void Setup(const ::BattlePass::Reward& reward, std::shared_ptr<::BattlePass::BattlePass> pass, int32_t endPoint);
  // Rewrites the row from the pass as it now stands: the lock over a paid track not bought, the
  // lights and redeem buttons of what can be taken now, the taken marks (items greyed), and the
  // boost on the one level after the player's while the pass runs.
  void SetupInner();
  // The level's stretch of the bar, full or empty, or filled to a fraction from 0 to 1.
  void SetFillBar(bool full);
  void SetFillBar(float fraction);
  bool GetRedeemStatus() const { return _isNotRedeemed; }

 protected:
  void Awake() override;
  // On its first showing the row binds its redeem and boost buttons to the page and loads its
  // pass-point icon.
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void Bind();
  bool buttonsBound_ = false;
  std::vector<std::pair<engine::Ref<IUI_Button>, int64_t>> handles_;
  std::shared_ptr<CLoadHelper<engine::SpriteAsset>> iconLoader_;
};
