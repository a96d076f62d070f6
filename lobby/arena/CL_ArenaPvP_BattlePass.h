#pragma once
// The PvP battle pass at Lobby/Arena/ArenaPvP/BattlePass: the player's pass points, the pass's
// dates, one row per level with its free and paid reward, its stretch of the progress bar and its
// redeem and boost buttons, the next reward to unlock, redeem all, the paid track's purchase and
// the switch between the latest and the previous pass. Points, levels and redemptions are read
// from what the server gave (the player's items); every change goes through the server.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assets/loading/CLoadHelper.h"
#include "engine/assets/Asset.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "net/BattlePass.h"

class CSpriteAsset;
class CL_ArenaPvP_BattlePass_RewardObject;
class CUI_Transition;
class ProductData;
class CUI_UGUIAtlasSpriteAssigner;
template <class T>
class CPerSceneCacheQueueHelper;

class IUI_Button;
namespace engine {
class Image;
}

class CL_ArenaPvP_BattlePass : public CLobbyPageBase {
 public:
  static constexpr const char* URL = "BattlePass";
  // The item whose icon stands for pass points, beside the player's points and on every level.
  static constexpr const char* PASS_POINT_ITEM = "_Item_PVPPassPoint";
  using IconLoader = std::shared_ptr<CLoadHelper<engine::SpriteAsset>>;
  using Pass = ::BattlePass::BattlePass;
  using Track = ::BattlePass::BattlePassRewardType;

  engine::IEnumerator SetUp() override;
  void Show(bool show, bool animated) override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;
  engine::IEnumerator LoadBattlePass(std::string battlePassId);
  void RefreshData();
  // The next reward of the player's own track (the paid one once bought) and the points it still
  // takes; with everything of that track taken, its last reward greyed and the done mark.
  void SetNextRewardPreview();
  // Each level's stretch of the bar for the points, as BarFills gives it.
  void FillBar(int32_t points);
  // Both ask first: redeem in a box of what the reward brings, boost in a box of its magic bars.
  void RedeemBattlePassItem(Track track, int32_t level);
  void BoostBattlePassLevel(int32_t level);

  // Where each level's stretch of the bar ends: halfway to the next level's points (truncated),
  // the last level at its own points.
  // A pass time as the page writes it: the device's local date and time.
  static std::string PassTimeText(::BattlePass::Instant at);
  static std::vector<int32_t> BarEndPoints(const std::vector<::BattlePass::Reward>& levels);
  // Each level's bar fill for the points: full up to the stretch that holds them, that one in part
  // (its lower half up to the level's points, its upper half beyond), the rest empty.
  static std::vector<float> BarFills(int32_t points, const std::vector<::BattlePass::Reward>& levels);
  // The text of the box that refuses a redeem, or none when the redeem may be asked for.
  static std::optional<std::string> RedeemRefusal(bool redeemed, Track track, bool bought, bool active, bool redeemable);
  // Whether the entrance shows: a latest pass that still lets its rewards be redeemed.
  bool HasPass() const { return static_cast<bool>(_battlePass); }
  const std::shared_ptr<Pass>& ShownPass() const { return _battlePass; }

  // The page's pictures: the arena's host and the background behind the pass.
  std::string ArenaNpcAssetId = "full_ArenaHost";
  std::string ArenaBackgroundAssetId = "UI_ArenaBackground";
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> charImage, backgroundImage;
  // The page's show and hide.
  engine::Ref<CUI_Transition> transition;
  // One row per level of the shown pass; the first is the template the others are copied from.
  std::vector<engine::Ref<CL_ArenaPvP_BattlePass_RewardObject>> rewardObjectList;
  // The store's view of the pass's product, which the purchase buys.
  std::shared_ptr<ProductData> _productData;
  static constexpr auto Fields() {
    using F = CL_ArenaPvP_BattlePass;
    return record::FieldList{CLIENT_FIELD(F, ArenaNpcAssetId), CLIENT_FIELD(F, ArenaBackgroundAssetId)};
  }
  void SetImage();
  // The pass-point icon into the image: cleared and clear at once, shown (fading in) once it came.
  static void LoadPassPointIcon(engine::Image* image, IconLoader& loader);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Bind();
  void SetEntranceShown(bool shown);
  // After the player's YES: the refusal in its box, or the server's redeem.
  void RedeemConfirmed(Track track, int32_t level);
  std::vector<std::shared_ptr<Pass>> _battlePasses;
  std::optional<std::string> _previousBattlePassId, _latestBattlePassId;
  std::shared_ptr<Pass> _battlePass;
  bool bound_ = false;
  // The page's pass-point icon.
  IconLoader _loader;
  std::vector<std::pair<engine::Ref<IUI_Button>, int64_t>> subscriptions_;
  IconLoader backgroundLoader;
  std::shared_ptr<CPerSceneCacheQueueHelper<CSpriteAsset>> charLoader_;
  int64_t showGeneration_ = 0;
};
