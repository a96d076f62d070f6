/*
 * Fills the popup for a risen favourability level and steers its tap. SetUp has to finish before
 * Show, because it loads the voice that Show plays and settles _storyUnlocked, which the later
 * hooks read. Show shuts the tap and holds a loading box; EnableCollider opens the tap and
 * releases the box. With no story unlocked that happens early, otherwise after the message in
 * WaitForStamina is answered. OnTap then hands control back to the caller.
 */
#include "lobby/team/CL_UnitFavorabilityLevelUp.h"

#include <utility>

#include "data/CB_UnitData.h"
#include "data/CB_UnitAsset.h"
#include "services/audio/CB_UnitSoundboard.h"
#include "core/app/CGlobalManager.h"
#include "assets/loading/CPerSceneCacheQueueHelper.h"
#include "core/text/CompositeFormat.h"
#include "data/CB_Database_UnitData.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/YieldInstruction.h"
#include "ui/widgets/CUI_Dialog.h"
#include "lobby/team/CL_UnitLevelUp.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "data/CLocalizationManager.h"
#include "services/audio/CAudioManager.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/views/CClassIcon.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_UnitFavorabilityLevelUp);

namespace {
void SetActive(const engine::Ref<engine::GameObject>& ref, bool active) {
  if (engine::GameObject* go = ref.Get()) go->SetActive(active);
}
void SetText(const engine::Ref<engine::Text>& ref, const std::string& text) {
  if (engine::Text* t = ref.Get()) t->text(text);
}
using unitlevelup::Trim;
}  // namespace

void CL_UnitFavorabilityLevelUp::Awake() {
  if (CUI_UGUIButton* button = ClickCollider.Get()) {
    engine::Ref<CL_UnitFavorabilityLevelUp> self(this);
    // The handler holds a Ref instead of this, so a press that arrives after the popup is
    // destroyed finds null and does nothing.
    tapHandle_ = button->OnPressed.Add([self](IUI_Button*) {
      if (CL_UnitFavorabilityLevelUp* popup = self.Get()) popup->OnTap();
    });
  }
}

void CL_UnitFavorabilityLevelUp::OnDestroy() {
  if (CUI_UGUIButton* button = ClickCollider.Get(); button && tapHandle_ >= 0) button->OnPressed.Remove(tapHandle_);
  tapHandle_ = -1;
  // A popup that goes while it blocks input lets the input go with it.
  CloseHeldBox();
}

void CL_UnitFavorabilityLevelUp::OnTap() {
  if (!colliderEnabled_) return;
  // The callback is moved out and the member cleared before the call, since a moved-from
  // std::function has no defined content. A second tap finds it empty, and a new callback stored
  // during the call is not wiped.
  if (auto callback = std::move(_callback)) {
    _callback = nullptr;
    callback();
  }
  IsEnded = true;
}

engine::IEnumerator CL_UnitFavorabilityLevelUp::SetUp(std::string unitId, int32_t levelBefore, int32_t levelAfter,
                                                      std::function<void()> callback) {
  engine::Ref<CL_UnitFavorabilityLevelUp> self(this);
  IsEnded = false;
  // Stored before the first early return, so a tap still reaches the caller when the unit or its
  // data is not found.
  _callback = std::move(callback);
  staminaShow = false;
  SetActive(Wrap, false);
  SetActive(WrapUnitData, false);
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  if (!player) co_return;
  co_yield player->UnitInventory()->Load();
  // The popup can be destroyed while a load is awaited, so self is tested after the waits before a
  // member is touched.
  if (!self) co_return;
  auto unit = player->UnitInventory()->GetUnitByUnitId(unitId, true);
  if (!unit) co_return;
  _unitData = CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(unitId, unit.get(), nullptr, false);
  if (!_unitData) co_return;

  auto asset = _unitData->UnitAsset();
  if (asset && !asset->FullImageAssetId.empty()) {
    co_yield unitlevelup::ShowFullImage(asset->FullImageAssetId, FullImage);
    if (!self || !FullImage) co_return;
  }
  if (CL_UnitLevelUp_RarityGroupHelper* rarity = RarityGroupHelper.Get()) rarity->SetRarity(_unitData->m_rarity);
  if (CClassIcon* icon = ClassIcon.Get()) icon->SetClassIcon(_unitData->DefaultClass());
  SetText(UnitNameText, _unitData->m_name());
  SetText(UnitTitleText, _unitData->m_title());
  const std::string format = CLocalizationManager::GetString(std::string_view("BattleResult.FavorabilityLevelFormat"));
  SetText(LevelBefore, CompositeFormat::Format(format, levelBefore));
  SetText(LevelAfter, CompositeFormat::Format(format, levelAfter));
  // Each heart's sprite name is built from its level: a rise from 2 to 3 gives
  // UI_Favorability_Heart2LvIcon before and UI_Favorability_Heart3LvIcon after.
  for (auto [heart, level] : {std::pair{HeartBefore.Get(), levelBefore}, std::pair{HeartAfter.Get(), levelAfter}}) {
    if (!heart) continue;
    // The hearts are the common atlas's unless the template gave them a cache of their own.
    if (!heart->AtlasCache) {
      if (!starSprites_) starSprites_ = std::make_shared<CUI_SpriteAtlasCache>(std::make_shared<engine::SpriteAtlas>("common"));
      heart->AtlasCache = starSprites_;
    }
    heart->SetSpriteByName(CompositeFormat::Format("UI_Favorability_Heart{0}LvIcon", level));
  }
  for (size_t i = 0; i < StarIndicators.size(); ++i) {
    // Stars light from the front: with five indicators and a Star() of 3, indices 0 to 2 are on
    // and 3 and 4 are off.
    SetActive(StarIndicators[i], static_cast<int32_t>(i) < unit->Star());
    if (static_cast<int32_t>(i) < unit->Star()) CUI_UGUIAtlasSpriteAssigner::ShowFromAtlas(StarIndicators[i].Get(), starSprites_, "common");
  }

  auto row = CDatabase::Unit().GetData(_unitData->m_id);
  auto voice = row ? row->GetFavorabilityLevelUpVoice(levelBefore, levelAfter) : nullptr;
  if (voice) {
    if (CUI_Dialog* dialog = Dialog.Get()) dialog->Show(_unitData->m_name(), Trim(voice->Line));
    if (asset && !asset->SoundBoardId.empty()) {
      // The load callback writes into a shared holder, not a local of this coroutine, so it has
      // somewhere valid to write even if the coroutine has ended.
      auto clip = std::make_shared<std::shared_ptr<const engine::AudioClip>>();
      const std::string soundId = voice->SoundBoardId;
      CPerSceneCacheQueueHelper<CB_UnitSoundboard> request(asset->SoundBoardId,
                                                           [clip, soundId](std::shared_ptr<CB_UnitSoundboard> board) {
                                                             if (board) *clip = board->GetRandomClipById(soundId);
                                                           });
      request.Load();
      while (!request.IsLoadEnded()) co_yield nullptr;
      if (!self) co_return;
      if (*clip) _levelUpVoice = *clip;
    }
  } else if (CUI_Dialog* dialog = Dialog.Get()) {
    dialog->Hide();
  }
  // Without a database row this is false, so the tap opens early and no message is shown.
  _storyUnlocked = row && row->IsUnlockedProfileStory(levelBefore, levelAfter);
  SetActive(StaminaRefreshed, _storyUnlocked);
}

void CL_UnitFavorabilityLevelUp::Show(bool show, bool anim) {
  if (engine::GameObject* go = gameObject()) go->SetActive(true);
  if (CUI_Transition* transition = Transition.Get()) transition->Show(show, anim);
  if (!show) return;
  IsEnded = false;
  DisableCollider();
  if (CUI_Utility* ui = CGlobalManager::UIUtility()) {
    // A box from an earlier Show is released first; overwriting _lb would lose the handle needed
    // to dismiss it. -1 stands for no box held.
    CloseHeldBox();
    _lb = ui->ShowLoadingBox(CUI_LoadingBox::EMode::Slient).value_or(-1);
  }
  if (CAudioManager* audio = CGlobalManager::AudioManager()) audio->PlayVoice(_levelUpVoice);
  // A popup without its own show animation plays the plain one, calling the same hooks.
  if (!Transition) StartCoroutine(PlainShow());
}

engine::IEnumerator CL_UnitFavorabilityLevelUp::PlainShow() {
  SetActive(Wrap, true);
  SetActive(WrapUnitData, true);
  co_yield engine::WaitForSeconds(0.3f);
  // With no story unlocked the tap opens here, after 0.3 seconds. Otherwise it stays shut through
  // the further 0.5 seconds and the message, until EnableCollider below.
  EnableColliderIfNoStaminaRefill();
  co_yield WaitForStamina();
  EnableCollider();
}

void CL_UnitFavorabilityLevelUp::CloseHeldBox() {
  // OnDestroy comes through here too, possibly when the global manager is already gone, so its
  // existence is tested before UIUtility is asked for.
  if (_lb != -1 && CGlobalManager::IsInstanceExist())
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->DismissLoadingBox(_lb);
  _lb = -1;
}

void CL_UnitFavorabilityLevelUp::DisableCollider() {
  // OnTap reads this flag itself, so a direct call is refused as well as a press on the disabled
  // button.
  colliderEnabled_ = false;
  if (CUI_UGUIButton* button = ClickCollider.Get()) button->enabled(false);
}

void CL_UnitFavorabilityLevelUp::EnableCollider() {
  colliderEnabled_ = true;
  if (CUI_UGUIButton* button = ClickCollider.Get()) button->enabled(true);
  CloseHeldBox();
}

void CL_UnitFavorabilityLevelUp::EnableColliderIfNoStaminaRefill() {
  if (_storyUnlocked) return;
  EnableCollider();
}

engine::IEnumerator CL_UnitFavorabilityLevelUp::WaitForStamina() {
  co_yield engine::WaitForSeconds(0.5f);
  engine::GameObject* wrap = Wrap.Get();
  // staminaShow lets the message appear once per SetUp, even if both an animation and a later call
  // reach this point. The hierarchy test skips it when the popup's content is hidden.
  if (!wrap || !wrap->activeInHierarchy() || !_storyUnlocked || staminaShow) co_return;
  staminaShow = true;
  CUI_Utility* ui = CGlobalManager::UIUtility();
  if (!ui) co_return;
  // The flag is shared with the message box's callback, so it stays valid whichever of the two
  // ends first; the loop below polls it once per resume.
  auto answered = std::make_shared<bool>(false);
  ui->MessageBox(CompositeFormat::Format(CLocalizationManager::GetString(std::string_view("BattleResult.StoryUnlocked")),
                                         _unitData ? _unitData->m_name() : std::string()),
                 CUI_MessageBox::MessageBoxType::OK, [answered](CUI_MessageBox* box, CUI_MessageBox::Result) {
                   *answered = true;
                   if (box) box->Dismiss();
                 });
  while (!*answered) co_yield nullptr;
}
