#pragma once
// The weapon inventory ("Lobby/WeaponInventory", the warehouse's and the forge's sub page
// "WeaponInventory"): every weapon copy the player owns, handed to the shared weapon list in its
// inventory mode (which stacks, filters, searches and pages them), and the number of copies held
// against the weapon slots on the resources bar. A card opens the detail (the sub page "WeaponDetail"):
// the weapon's description, the strip of the player's copies of it by quality, and the buttons
// that disintegrate one or several copies, or the excess ones, into materials.
#include <chrono>
#include <cstdint>
#include <functional>
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "data/CB_ActionData.h"
#include "net/PVP.h"
#include "engine/assets/AssetRef.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/audio/AudioClip.h"
#include "engine/base/RecordFields.h"
#include "engine/loop/Coroutine.h"
#include "engine/loop/FrameBudget.h"
#include "engine/render/QualitySettings.h"
#include "engine/ui/Canvas.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "lobby/weapons/CL_WeaponInventoryPage_AlternativeDeck.h"
#include "lobby/weapons/CL_WeaponInventoryPage_AlternativeItem.h"
#include "lobby/weapons/CWeaponSelectPage.h"
#include "lobby/weapons/WeaponPageRows.h"
#include "player/CPlayerInfo_CWeaponInventory.h"

namespace engine {
class Renderer;
}  // namespace engine

class CL_WeaponInventoryPage : public CLobbyPageBase {
 public:
  static constexpr const char* URL = "WeaponInventory";
  static constexpr const char* SUB_URL_WEAPON_DETAIL = "WeaponDetail";
  // Played when a weapon or one of its copies is clicked; loaded ahead at set-up.
  engine::AssetRef<engine::AudioClip> ClickWeaponSound;
  // The copies strip of the detail.
  engine::Ref<CL_WeaponInventoryPage_AlternativeDeck> AlternativeDeck;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CL_WeaponInventoryPage, ClickWeaponSound), CLIENT_FIELD(CL_WeaponInventoryPage, canvasToElevate),
                             CLIENT_FIELD(CL_WeaponInventoryPage, Background)};
  }
  void PlayClickWeaponSound() const;
  using WeaponData = CWeaponSelectPage_WeaponData;
  static constexpr int32_t kUnlimitedCount = 2147483647;
  // Counts add up to the unlimited count at most, which stays unlimited.
  static int32_t AddCount(int32_t a, int32_t b);

  // ---- disintegration ----
  // One copy of a weapon with where it is used.
  struct CopyUse {
    std::string InvId;
    EWeaponQuality Quality = EWeaponQuality::POOR;
    bool UsedInTeam = false, UsedInSupportTeam = false, UsedInPvpDefense = false;
    bool Used() const { return UsedInTeam || UsedInSupportTeam || UsedInPvpDefense; }
  };
  // Copies a player keeps of a weapon: min(1 for a character weapon, else 4; "TeamLimit") times
  // "DeckLimit".
  static int32_t KeptCopies(CB_ActionData& action);
  // The excess copies past the kept ones (best quality first, used before unused within one
  // quality), and those of them that nothing uses, in the same order.
  static std::pair<std::vector<std::string>, std::vector<std::string>> FilterWeaponsForExcessiveAndExcessiveUnused(
      std::vector<CopyUse> copies, int32_t kept);
  // The copies to disintegrate when n of the shown quality are asked for: unused ones first. The
  // copy whose use decides the warning is the first chosen one used anywhere (none when all are
  // free).
  static std::pair<std::vector<std::string>, std::optional<CopyUse>> ChooseCopies(std::vector<CopyUse> sameQuality, int32_t n);
  // The text id of the warning a copy's uses ask for, or nothing when it is free.
  static std::optional<std::string> WarningOf(const CopyUse& use);
  // The count phrase of the excess message by the weapon's first unit class (empty for any other).
  static std::string ExcessCountPhrase(const CB_ActionData& action, int32_t count);
  // The names of the regular teams that hold the copy, each team once, in their order.
  static std::vector<std::string> TeamNamesHolding(const std::string& invId);
  // The teams' names joined by the connector, every space a no-break space.
  static std::string JoinTeamNames(const std::vector<std::string>& names, const std::string& connector);
  // Asks the server to disintegrate the copies, then rebuilds the list; success or failure (with
  // the error code) is called after the reply.
  engine::IEnumerator Disintegrate(std::vector<std::string> ids, std::function<void()> success,
                                   std::function<void(const std::string&)> failure);
  // Where the player's teams, support teams and arena defence (once loaded) use the copy.
  static CopyUse UsageOf(const CPlayerInfo::CWeaponInventory::Weapon& weapon);
  // Whether a unit of the defence holds the copy as a weapon card (skill cards do not count).
  static bool WeaponUsedInPvpDefense(const std::string& invId, const PVP::PVPDefense* defense);
  // The all-excess button: the unused excess copies of every listed weapon, after a cost box
  // naming their yield.
  void DisintegrateAllExcessive();

  // ---- the copies strip ----
  using AlternativeData = CL_WeaponInventoryPage_AlternativeItem::AlternativeData;
  // One entry per quality the player holds, best first, with the number of copies of it; the shown
  // copy stands for its quality. total is the number of all copies.
  static std::vector<AlternativeData> AlternativeEntries(const std::shared_ptr<CB_ActionData>& action,
                                                         const std::vector<CopyUse>& copies, const std::string& shownInvId,
                                                         int32_t& total);

  // The shader property of the model's outline thickness.
  static int32_t _EdgeThickness_ShaderPropertyID();

  // Runs before the page's template is loaded.
  static engine::IEnumerator PreSetUp();
  engine::IEnumerator SetUp() override;
  void Show(bool show, bool animated) override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;
  // Builds the list over frames behind a delayed loading box and hands it to the shared weapon
  // list in inventory mode (made first when it does not exist yet), then shows it while this page
  // still does. A newer build supersedes a running one.
  engine::IEnumerator BuildWeaponList();
  // One entry per copy the player owns, in the order of the action table's rows and then the
  // inventory's; a weapon of unlimited stock counts as the unlimited count. At every fifth row that
  // has copies, once more than the slice has passed since the walk began or last paused, the walk
  // waits for the next frame.
  static constexpr std::chrono::milliseconds kBuildSlice{15};
  static engine::IEnumerator CollectWeapons(std::shared_ptr<engine::FrameBudget> budget, std::shared_ptr<std::vector<WeaponData>> out);
  // The shared weapon list while it serves an inventory (none while another page uses it).
  static CWeaponSelectPage* WeaponSelect();

  // A card of the shared list pressed: the detail of the copy it shows.
  void OnWeaponClick(const WeaponData& weapon, bool animated = true);
  void ShowWeaponDetail();
  void CloseWeaponDetail();
  // A weapon shown read-only over another scene (the lottery's drawn weapon): its description and
  // model, and with the inventory options its copies and the disintegration buttons. The window is
  // no address of the lobby: the full-screen button closes it in place. Neither the filter nor
  // the list changes.
  void ShowWeaponAsWindow(engine::MonoBehaviour* caller, const WeaponData& weaponData, bool showInventoryOptions);
  // The scene behind the list is blurred: at once, or one frame and the given time later for the
  // first animated visit of a list; hiding the page stops a blur still waiting.
  static engine::IEnumerator WaitForCameraBlur(float time);
  bool BlurWaiting() const { return WaitForCameraBlurCor && !WaitForCameraBlurCor.IsDone(); }
  bool ShownAsWindow() const { return asWindow_; }
  void SetAlternativeDeck();
  void OnAlternativeWeaponClick(const WeaponData& weapon);
  void SetDisintegration();
  // The three buttons of the detail.
  void OnDisintegrateBtn();
  void OnDisintegrateExcessiveBtn();
  void OnFullScreenBtn();
  const std::optional<WeaponData>& ShownWeapon() const { return _weaponData; }
  // The canvases drawn over the lobby's others while the detail or a window shows (order 1), and
  // back among them in the list (order 0).
  std::vector<engine::Ref<engine::Canvas>> canvasToElevate;
  void SetCanvasToElevate(int32_t orderInLayer);
  // The page's backdrop, on a canvas of its own: a window raises it to order 1, over the scene
  // the window opens in, under the window itself.
  engine::Ref<engine::Canvas> Background;

  // ---- the turning model of the detail ----
  // The keys of the action's parameters that may name the model, in the order they are tried.
  static const std::vector<std::string>& allWeaponPosID();
  // The model's asset: the first key's non-empty text (an empty one is logged and skipped).
  static std::optional<std::string> WeaponModelId(CB_ActionData& action);
  // One page's model: its root once in place, the last loaded template and the running load.
  struct Showcase {
    engine::Ref<engine::GameObject> weaponRoot;
    std::shared_ptr<engine::ObjectTemplate> loadedWeaponGORefForInstaniate;
    std::shared_ptr<bool> stop;
    float rotateSpeed = 1.0f;
  };
  // Builds the model's hierarchy under the holder (its children replaced) and puts the loaded
  // model in it; the weapon field guide shows its weapons the same way.
  static engine::IEnumerator SpawnWeaponModel(std::shared_ptr<Showcase> showcase, engine::Ref<engine::Transform> weapon3D,
                                              std::string actionId);
  static engine::IEnumerator LoadWeaponPrefab(std::shared_ptr<Showcase> showcase, std::string actionId);
  // Turns the model about its own y axis by the turn speed times 100 degrees a second.
  static void TurnWeaponModel(Showcase& showcase);
  static void DestroyWeaponModel(Showcase& showcase);
  // The spot light's y scale: 1.25, stretched on screens narrower than 16:9 so it still spans them.
  static float SpotLightStretch(float width, float height);
  engine::IEnumerator spawnWeaponGO(std::string actionId);
  engine::IEnumerator loadWeaponPrefab(std::string actionId);
  engine::GameObject* WeaponRoot() const { return showcase_->weaponRoot.Get(); }
  bool DetailShown() const;
  const std::vector<AlternativeData>& Alternatives() const { return alternatives_; }

  // The copies the last finished build handed to the shared list.
  const std::vector<WeaponData>& Weapons() const { return weapons_; }

 protected:
  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  void LateUpdate() override;

 private:
  void Bind();
  void Button(const char* path, std::function<void()> action);
  // Disintegrates the copies, plays their yield (quantity times per copy) and refreshes the page.
  void Run(std::vector<std::string> ids, std::vector<std::pair<std::string, int32_t>> gains);
  engine::IEnumerator OnDisintegrate(std::vector<std::string> ids, std::vector<std::pair<std::string, int32_t>> gains);
  // The yield of the shown weapon for n copies.
  std::vector<std::pair<std::string, int32_t>> GainsOf(CB_ActionData& action, int32_t n) const;
  void ConfirmWithWarnings(std::vector<std::string> ids, std::optional<CopyUse> deciding,
                           std::vector<std::pair<std::string, int32_t>> gains);

  // Fades the detail in or out through its transition (at once without one).
  void ShowDetailContent(bool show, bool anim);
  // The list's backdrop steps back behind the detail (z -100) and forward again when it closes.
  void MoveBlock(float z);
  bool detailOpen_ = false;
  std::optional<engine::QualitySettings::AnisotropicFiltering> originalAnisotropicFiltering;
  std::vector<WeaponData> weapons_;
  int32_t buildGeneration_ = 0;
  std::vector<AlternativeData> alternatives_;
  std::optional<WeaponData> _weaponData;
  std::shared_ptr<Showcase> showcase_ = std::make_shared<Showcase>();
  bool _doNotResetFilterOnce = false;
  bool asWindow_ = false;
  engine::Coroutine WaitForCameraBlurCor;
  engine::Ref<engine::MonoBehaviour> blurWaitOn_;
  void StopBlurWait();
  void FillDescription(engine::GameObject* detail);
  void ShowInventoryOptions(bool show);
  bool bound_ = false;
  std::vector<std::pair<engine::Ref<IUI_Button>, int>> subscriptions_;
};
