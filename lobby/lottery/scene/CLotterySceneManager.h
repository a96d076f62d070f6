#pragma once
// The lottery scene: it shows the outcome of one draw (the units drawn in a list, or the weapons
// drawn as cards) with a draw-again button and a way back to the lobby. The lottery scene
// controller of the global manager loads it after a draw, or sets it up again through ReAwake
// when it is already the active scene.
#include <cstdint>
#include <string>
#include <vector>

#include "core/app/CGlobalManager.h"
#include "core/app/CGlobalManager_Scene.h"
#include "engine/assets/AssetRef.h"
#include "engine/audio/AudioClip.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "ui/presentations/Qv_GetNewCharPrefabMasterController.h"

namespace engine {
class GameObject;
class Text;
class Transform;
}  // namespace engine
class CUI_UGUIButton;
class CLotteryScene_Unit_ItemList;
class CLotteryScene_WeaponItem;
class CL_WeaponInventoryPage;
class CL_UnitDetailBox;
class CL_TopMenu;
class QvCharacterLotteryMasterController;
class QvWeaponLotteryMasterController;

class CLotterySceneManager : public engine::MonoBehaviour {
 public:
  using Param = CGlobalManager::CLotteryScene::Param;
  using ELotteryType = CGlobalManager::CLotteryScene::ELotteryType;

  class CharacterLottery {
   public:
    CLotterySceneManager* lotterySceneManager = nullptr;
    engine::Ref<CLotteryScene_Unit_ItemList> ItemList;
    engine::Ref<CUI_UGUIButton> RepeatDrawBtn;
    engine::Ref<CUI_UGUIButton> ExitBtn;
    engine::Ref<engine::GameObject> Header;
    engine::Ref<engine::Text> ZCoinCount;
    engine::Ref<engine::GameObject> ZCoin;
    // The typing machine's reveal, which hands over to the results when it has fully finished.
    engine::Ref<QvCharacterLotteryMasterController> Reveal;
    int revealFinishedHandler = 0;
    // The unit detail a thumbnail opens over the results; its panel is the unit detail page's,
    // copied in from the unit list's template when the scene's box has none.
    engine::Ref<CL_UnitDetailBox> UnitDetailBox;
    // The title bar over a unit's detail, with the button that closes the detail.
    engine::Ref<CL_TopMenu> TopMenu;
    engine::Ref<CUI_UGUIButton> TopMenuBackButton;
    int inspectHandler = 0;
    // Thumbnails open the detail only once the results have settled.
    bool unitThumbBtnEnabled = false;
    // The new-unit presentation whose share button this scene answers while it lives.
    engine::Ref<Qv_GetNewCharPrefabMasterController> sharePresentation;
    int shareHandler = 0;

    engine::IEnumerator SetUp();
    void ActionOnLotteryFullyFinished();
    // A unit opened from a sheet is shared as a screenshot of the presentation.
    void OnNewCharShareButtonClicked(const Qv_GetNewCharPrefabMasterController::ShareButtonOnClickData& data);
    // Leaves the presentation, which outlives the scene, without this scene's handler.
    void Unsubscribe();
    // Lets the thumbnails open the detail after the delay, in seconds of game time.
    static engine::IEnumerator EnableUnitThumbBtn(engine::Ref<CLotterySceneManager> manager, float delay);
    void UnitThumbBtn_OnPressed(const std::string& unitId);
    void MakeUnitDetailPanel();
    // What the results and the reveal show of each unit drawn, loaded before the reveal starts:
    // its thumbnail, its voices and its full picture.
    static engine::IEnumerator PreloadUnits(std::vector<std::string> ids);
    static std::vector<std::string> PreloadIds(const std::vector<CGlobalManager::CLotteryScene::LotteryUnitItem>& units);
  };

  class WeaponLottery {
   public:
    CLotterySceneManager* lotterySceneManager = nullptr;
    engine::Ref<CUI_UGUIButton> RepeatDrawBtn;
    engine::Ref<CUI_UGUIButton> ExitBtn;
    engine::Ref<engine::GameObject> Header;
    // The weapon cards; the first is placed in the scene and is the template of the others.
    std::vector<engine::Ref<CLotteryScene_WeaponItem>> UnitsItems;
    // Hosts the read-only detail window a card press opens; made from the weapon inventory's
    // template when the scene has none, with everything but its detail hidden.
    engine::Ref<CL_WeaponInventoryPage> WeaponInventoryPage;
    // The hammer-and-cart show, which hands over to the cards when it has fully finished.
    engine::Ref<QvWeaponLotteryMasterController> Reveal;
    int revealFinishedHandler = 0;

    engine::IEnumerator SetUp();
    void ActionOnLotteryFullyFinished();
    // Where card i of n sits: rows of five centred, the block of rows centred.
    static engine::Vector3 CardPosition(int32_t i, int32_t n);
    // Where the results title sits above n cards.
    static engine::Vector3 HeaderPosition(int32_t n);
    // Seconds after the results start at which card i pops in.
    static float CardInDelay(int32_t i);
    // Seconds after the results start at which a card of n plays its rarity's effects: a rare
    // (5-star) card a little after the others.
    static float CardFinalDelay(int32_t n, int32_t rarity);

   private:
    void MakeWeaponInventoryPage(engine::Transform* under);
    static engine::IEnumerator CardsIn(std::vector<engine::Ref<CLotteryScene_WeaponItem>> cards, int32_t n);
  };

  CharacterLottery Character;
  WeaponLottery Weapon;
  Param param;
  bool lotteryLock = false;
  // The sounds of the unit results and of the weapon results as they appear; each scene names
  // the one its runner plays.
  engine::AssetRef<engine::AudioClip> resultSfx, sfxOnFinish;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CLotterySceneManager, resultSfx), CLIENT_FIELD(CLotterySceneManager, sfxOnFinish)};
  }

  // The scene's manager, while one exists.
  static CLotterySceneManager* Instance();

  // The creation step, once the scene's objects are all there.
  void Start() override;
  void OnDestroy() override;
  // Sets the lottery scene up again for another draw.
  void ReAwake();
  int32_t ReAwakeCount() const { return reAwakes_; }
  // The results of the current draw are on screen and their buttons act.
  bool ResultsShown() const { return resultsShown_; }

  // Back to the lobby, granting the flag of a first visit on the way.
  void Exit();
  // The same draw again: asks for its cost (or for tickets to buy) and then draws.
  void DrawAgain();

  // What a draw again would ask before anything is sent: no draw is free here, the server alone
  // grants a free single draw.
  enum class EDrawAgainCheck : int32_t { CONFIRM, BUY_TICKETS, CANNOT_BUY, NO_DRAWS_LEFT };
  static EDrawAgainCheck CheckDrawAgain(const Param& param);
  // The draw again's questions; it runs on the global manager, which outlives the scene, and
  // stops without drawing when the scene goes away while a question is open.
  static engine::IEnumerator ConfirmLottery();
  // The draw again's request, on the scene manager; ignored while one runs.
  engine::IEnumerator Lottery();

 private:
  void Create();
  void BindViews();
  engine::IEnumerator SetUpScene();
  static engine::IEnumerator ExitRoutine();

  int32_t reAwakes_ = 0;
  bool resultsShown_ = false;
  bool bound_ = false;
};
