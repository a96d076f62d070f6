/*
 * Runs the level-up popup from loading to removal, along with the small helpers that draw its stat
 * lines, rarity groups and on/off groups. PlayOnce is the whole path: it instantiates the
 * template, waits for SetUp, calls Show, waits for the tap and then hides and destroys the popup.
 * SetUp compares the unit's data at two levels and leaves the voice and showStaminaRefreshed for
 * Show and its hooks. From Show on, the tap is shut and a loading box is held until a hook opens
 * the tap; Guard releases the box after a time limit if none has.
 */
#include "lobby/team/CL_UnitLevelUp.h"

#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "data/CB_UnitData.h"
#include "data/CUnitLevel.h"
#include "data/CB_UnitAsset.h"
#include "services/audio/CB_UnitSoundboard.h"
#include "core/app/CGlobalManager.h"
#include "assets/loading/CPerSceneCacheQueueHelper.h"
#include "core/base/CLog.h"
#include "core/text/CompositeFormat.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/RectTransform.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "data/CLocalizationManager.h"
#include "services/audio/CAudioManager.h"
#include "assets/loading/CSpriteAsset.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/views/CClassIcon.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_UnitLevelUp_StatText);
CLIENT_REGISTER_COMPONENT(CL_UnitLevelUp_RarityGroupHelper);
CLIENT_REGISTER_COMPONENT(CL_UnitLevelUp_GroupToggleHelper);
CLIENT_REGISTER_COMPONENT(CL_UnitLevelUp);

namespace {

void SetActive(const engine::Ref<engine::GameObject>& ref, bool active) {
  if (engine::GameObject* go = ref.Get()) go->SetActive(active);
}
void SetActiveAll(const std::vector<engine::Ref<engine::GameObject>>& list, bool active) {
  for (const auto& ref : list) SetActive(ref, active);
}
void SetText(const engine::Ref<engine::Text>& ref, const std::string& text) {
  if (engine::Text* t = ref.Get()) t->text(text);
}

using unitlevelup::Trim;

}  // namespace

std::string unitlevelup::Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  // Empty or all-blank text returns here; substr with npos as its start would throw. Past this
  // point a non-blank character exists, so last is valid too: "  Hi all \n" gives "Hi all".
  if (first == std::string::npos) return "";
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// Both parameters are taken by value because the coroutine outlives the call: it needs its own
// copy of the id and a Ref it can test again after the load.
engine::IEnumerator unitlevelup::ShowFullImage(std::string assetId, engine::Ref<engine::Image> image) {
  if (assetId.empty()) co_return;
  auto loaded = std::make_shared<std::shared_ptr<CSpriteAsset>>();
  CPerSceneCacheQueueHelper<CSpriteAsset> request(assetId, [loaded](std::shared_ptr<CSpriteAsset> a) { *loaded = std::move(a); });
  request.Load();
  while (!request.IsLoadEnded()) co_yield nullptr;
  // Resolved only after the wait, as the image may have been destroyed meanwhile. If it is gone or
  // the load brought nothing, the image is left untouched.
  engine::Image* shown = image.Get();
  const auto& sprite = *loaded;
  if (!shown || !sprite) co_return;
  shown->sprite(sprite->Image);
  // The key is looked for first, so GetPointTransform is asked only for a point that exists; a
  // picture without one gets the default PointTransform.
  const bool placed = std::any_of(sprite->Points.begin(), sprite->Points.end(),
                                  [](const CSpriteAsset::PointTransform& p) { return p.Key == "UnitDetailTransform"; });
  const CSpriteAsset::PointTransform point =
      placed ? sprite->GetPointTransform("UnitDetailTransform") : CSpriteAsset::PointTransform{};
  shown->transform()->localPosition(point.Position);
  shown->transform()->localScale(point.Scale);
  shown->transform()->localEulerAngles(engine::Vector3());
  // Opaque white shows the sprite in its own colours, whatever tint or transparency the image had
  // before.
  shown->color(engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
}

// ---- helpers

void CL_UnitLevelUp_StatText::Awake() {
  // A line laid out without its references finds its parts by their names.
  engine::Transform* root = transform();
  auto text = [root](engine::Ref<engine::Text>& ref, const char* name) {
    // A reference set in the template wins; the search by name fills only the empty ones, and a
    // part that is not found stays null, which SetStatText tolerates.
    if (ref) return;
    if (engine::Transform* t = root->Find(name))
      if (auto* component = t->gameObject()->GetComponent<engine::Text>()) ref = engine::Ref<engine::Text>(component);
  };
  text(BaseText, "Base");
  text(OffsetText, "Offset");
  text(ResultText, "Result");
  if (!StatUpArrow)
    if (engine::Transform* t = root->Find("UpArrow")) StatUpArrow = engine::Ref<engine::GameObject>(t->gameObject());
}

// Base and Result receive the same number, and only one of them is visible: Result with the offset
// and arrow for a gain of 1 or more, otherwise Base alone. A loss therefore looks like no change.
void CL_UnitLevelUp_StatText::SetStatText(int32_t stat, int32_t offset) {
  const bool gain = offset >= 1;
  if (engine::Text* t = BaseText.Get()) {
    t->text(std::to_string(stat));
    t->gameObject()->SetActive(!gain);
  }
  if (engine::Text* t = ResultText.Get()) {
    t->text(std::to_string(stat));
    t->gameObject()->SetActive(gain);
  }
  if (engine::Text* t = OffsetText.Get()) {
    // The format has sections for positive, negative and zero, so an offset of 5 reads "+5".
    t->text(CompositeFormat::Format("{0:+#;-#;0}", offset));
    t->gameObject()->SetActive(gain);
  }
  SetActive(StatUpArrow, gain);
}

void CL_UnitLevelUp_RarityGroupHelper::SetRarity(int32_t rarity) {
  if (rarity < 3 || rarity > 5) {
    engine::Debug::LogError("Unknown rarity!");
    return;
  }
  // All three groups go off before the chosen one goes on, so an object listed in more than one
  // group ends up active if the chosen group holds it. An unknown rarity has returned above and
  // changes nothing.
  SetActiveAll(Rarity3, false);
  SetActiveAll(Rarity4, false);
  SetActiveAll(Rarity5, false);
  SetActiveAll(rarity == 3 ? Rarity3 : rarity == 4 ? Rarity4 : Rarity5, true);
}

void CL_UnitLevelUp_GroupToggleHelper::IsOn(bool on) {
  _isOn = on;
  SetActiveAll(On, on);
  SetActiveAll(Off, !on);
}

void CL_UnitLevelUp_GroupToggleHelper::Start() {
  if (CUI_UGUIButton* button = ToggleButton.Get()) {
    engine::Ref<CL_UnitLevelUp_GroupToggleHelper> self(this);
    handle_ = button->OnPressed.Add([self](IUI_Button*) {
      // The two IsOn overloads meet here: the getter's value is negated and passed to the setter,
      // which switches both lists.
      if (CL_UnitLevelUp_GroupToggleHelper* helper = self.Get()) helper->IsOn(!helper->IsOn());
    });
  }
  // Sets a known starting state, with the On objects shown and the Off objects hidden, whatever
  // the template had active.
  IsOn(true);
}

void CL_UnitLevelUp_GroupToggleHelper::OnDestroy() {
  // A handle of -1 means nothing was registered, as when Start never ran or there was no button,
  // so there is nothing to remove.
  if (CUI_UGUIButton* button = ToggleButton.Get(); button && handle_ >= 0) button->OnPressed.Remove(handle_);
  handle_ = -1;
}

// ---- the popup

void CL_UnitLevelUp::Awake() {
  if (CUI_UGUIButton* button = ClickCollider.Get()) {
    engine::Ref<CL_UnitLevelUp> self(this);
    tapHandle_ = button->OnPressed.Add([self](IUI_Button*) {
      if (CL_UnitLevelUp* popup = self.Get()) popup->OnTap();
    });
  }
}

void CL_UnitLevelUp::OnDestroy() {
  if (CUI_UGUIButton* button = ClickCollider.Get(); button && tapHandle_ >= 0) button->OnPressed.Remove(tapHandle_);
  tapHandle_ = -1;
}

void CL_UnitLevelUp::OnTap() {
  // The tap counts only once the animation has opened it.
  if (!colliderEnabled_) return;
  // Clearing the member before the call makes the callback run once per SetUp: a further tap finds
  // it empty and merely sets IsEnded again.
  if (auto callback = std::move(_callback)) {
    _callback = nullptr;
    callback();
  }
  IsEnded = true;
}

engine::IEnumerator CL_UnitLevelUp::PlayOnce(const engine::ObjectTemplate& popupTemplate, std::string unitId, int32_t levelBefore,
                                             int32_t levelAfter, engine::Transform* parent, std::optional<int32_t> sortingOrder) {
  engine::GameObject* go = popupTemplate.Instantiate();
  CL_UnitLevelUp* popup = go ? go->GetComponent<CL_UnitLevelUp>() : nullptr;
  if (!popup) {
    // A template without the popup component is removed at once, and the routine ends without
    // waiting for a tap that could never come.
    if (go) engine::Object::Destroy(go);
    co_return;
  }
  // Passing false keeps the popup's local layout under the new parent instead of preserving its
  // world position.
  if (parent) go->transform()->SetParent(parent, false);
  if (sortingOrder)
    if (engine::Canvas* canvas = go->GetComponent<engine::Canvas>()) canvas->sortingOrder(*sortingOrder);
  // Shared with the close callback, which is stored in the popup and may be called or destroyed
  // independently of this coroutine.
  auto closed = std::make_shared<bool>(false);
  engine::Ref<CL_UnitLevelUp> made(popup);
  // The routine is named before it is yielded: a callback built inside a yield's operand is
  // destroyed once too often by the compiler, and its captures with it.
  std::function<void()> onClose = [closed] { *closed = true; };
  auto setUp = popup->SetUp(std::move(unitId), levelBefore, levelAfter, onClose);
  co_yield setUp;
  // Show follows even when SetUp returned early, for example for a unit not in the inventory; the
  // callback is already stored by then, so the tap can still end the wait below.
  if (CL_UnitLevelUp* shown = made.Get()) shown->Show(true, true);
  while (!*closed && made) co_yield nullptr;
  if (CL_UnitLevelUp* shown = made.Get()) {
    shown->Show(false, true);
    // The delay of two seconds leaves the hide transition time to play before the object goes.
    engine::Object::Destroy(shown->gameObject(), 2.0f);
  }
}

engine::IEnumerator CL_UnitLevelUp::SetUp(std::string unitId, int32_t levelBefore, int32_t levelAfter,
                                          std::function<void()> callback) {
  engine::Ref<CL_UnitLevelUp> self(this);
  IsEnded = false;
  _callback = std::move(callback);
  staminaShow = false;
  // Content is hidden before anything is loaded, so a half-filled popup is not seen; the show
  // animation or PlainShow turns it on.
  SetActive(Wrap, false);
  SetActive(WrapUnitData, false);

  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  if (!player) co_return;
  co_yield player->UnitInventory()->Load();
  if (!self) co_return;
  auto unit = player->UnitInventory()->GetUnitByUnitId(unitId, true);
  if (!unit) co_return;
  const CUnitLevel current = unit->GetLevel();
  // Builds a level record that differs from the unit's current one in m_UnitLevel alone. Break,
  // skill, passive and extra star levels are the same on both sides, so the differences shown
  // below come from the unit level.
  auto levels = [&current](int32_t level) {
    CUnitLevel set;
    set.m_UnitLevel = level;
    set.LevelBreak = current.LevelBreak;
    set.m_SkillLevel = current.m_SkillLevel;
    set.m_Passive1Level = current.m_Passive1Level;
    set.m_ExtraStarLevel = current.m_ExtraStarLevel;
    return set;
  };
  const CUnitLevel before = levels(levelBefore), after = levels(levelAfter);
  auto beforeData = CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(unitId, unit.get(), &before, false);
  auto afterData = CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(unitId, unit.get(), &after, false);
  _unitData = afterData;
  if (!beforeData || !afterData) co_return;

  // The picture, placed as the unit detail places it.
  auto asset = beforeData->UnitAsset();
  if (asset && !asset->FullImageAssetId.empty()) {
    co_yield unitlevelup::ShowFullImage(asset->FullImageAssetId, FullImage);
    if (!self || !FullImage) co_return;
  }

  if (CL_UnitLevelUp_RarityGroupHelper* rarity = RarityGroupHelper.Get()) rarity->SetRarity(afterData->m_rarity);
  if (CClassIcon* icon = ClassIcon.Get()) icon->SetClassIcon(afterData->DefaultClass());
  SetText(UnitNameText, beforeData->m_name());
  SetText(DialogUnitNameText, beforeData->m_name());
  SetText(UnitTitleText, beforeData->m_title());
  SetText(DialogText, Trim(CLocalizationManager::GetString(std::vector<std::string>{"Unit", beforeData->m_id, "LevelUpDialog"})));
  // The level line shows the new level with its rise: from 10 to 12 it reads 12 with "+2".
  if (CL_UnitLevelUp_StatText* line = LevelText.Get()) line->SetStatText(levelAfter, levelAfter - levelBefore);
  SetText(MaxLevel, std::to_string(unit->MaxLevel()));
  for (size_t i = 0; i < StarIndicators.size(); ++i) {
    SetActive(StarIndicators[i], static_cast<int32_t>(i) < unit->Star());
    if (static_cast<int32_t>(i) < unit->Star()) CUI_UGUIAtlasSpriteAssigner::ShowFromAtlas(StarIndicators[i].Get(), starSprites_, "common");
  }

  if (asset && !asset->SoundBoardId.empty()) {
    // A shared holder receives the clip, so the load callback never writes into a coroutine frame
    // that is already gone.
    auto clip = std::make_shared<std::shared_ptr<const engine::AudioClip>>();
    CPerSceneCacheQueueHelper<CB_UnitSoundboard> request(asset->SoundBoardId, [clip](std::shared_ptr<CB_UnitSoundboard> board) {
      if (board) *clip = board->GetRandomClipById("Level Up");
    });
    request.Load();
    while (!request.IsLoadEnded()) co_yield nullptr;
    if (!self) co_return;
    if (*clip) levelUpVoice = *clip;
  }

  // The experience towards the next level; the fill is clamped, whatever the curve says.
  float fill = 1.0f;
  // At the maximum level there is no next level to measure against, so fill keeps its 1.0 and the
  // bar is full.
  if (levelAfter == unit->MaxLevel()) {
    SetText(ExpToNextLv, CLocalizationManager::GetString(std::string_view("Lobby.TeamFormation.UnitDetail.MaxLvAlready")));
  } else {
    // Both totals count from the start, so progress is the part between them: with from 1000, to
    // 1500 and exp 1200, the text gets 300 and the fill is 0.4.
    const double from = CPlayerInfo::GetTotalExplFromLevel(levelAfter);
    const double to = CPlayerInfo::GetTotalExplFromLevel(levelAfter + 1);
    const double exp = unit->TotalExp();
    SetText(ExpToNextLv, CompositeFormat::Format(
                             CLocalizationManager::GetString(std::string_view("Lobby.TeamFormation.UnitDetail.ExpToNextLv")),
                             static_cast<float>(to - exp)));
    // The test avoids dividing by zero or by a negative span when the curve does not rise; the bar
    // then counts as full.
    fill = to > from ? static_cast<float>((exp - from) / (to - from)) : 1.0f;
  }
  // NaN is replaced before the clamp because its comparisons are all false and std::clamp would
  // not bring it into range.
  expFill_ = std::clamp(std::isnan(fill) ? 0.0f : fill, 0.0f, 1.0f);
  // The width runs from 1 for an empty bar to 540 for a full one; a fill of 0.5 gives 270.5. The
  // height stays 13.
  if (engine::Transform* bar = ExpBar.Get())
    if (auto* rect = dynamic_cast<engine::RectTransform*>(bar)) rect->sizeDelta(engine::Vector2(1.0f + 539.0f * expFill_, 13.0f));

  const CB_UnitData& b = *beforeData;
  const CB_UnitData& a = *afterData;
  auto line = [](const engine::Ref<CL_UnitLevelUp_StatText>& ref, int32_t shown, int32_t gain) {
    if (CL_UnitLevelUp_StatText* stat = ref.Get()) stat->SetStatText(shown, gain);
  };
  line(StrText, b.m_physicalAttackPower, a.m_physicalAttackPower - b.m_physicalAttackPower);
  line(IntText, b.m_magicalAttackPower, a.m_magicalAttackPower - b.m_magicalAttackPower);
  line(DefText, b.m_physicalDefence, a.m_physicalDefence - b.m_physicalDefence);
  line(ResText, b.m_magicalDefence, a.m_magicalDefence - b.m_magicalDefence);
  // Both distances become whole numbers before they are subtracted, so the gain matches the
  // figures a player would see.
  const int32_t moveB = static_cast<int32_t>(b.m_moveDistance), moveA = static_cast<int32_t>(a.m_moveDistance);
  line(MovText, moveB, moveA - moveB);
  // Speed is shown as 12 minus the delay, so a smaller delay is a gain and the operands are
  // swapped: a delay going from 5 to 4 shows 7 with a gain of 1.
  line(SpdText, 12 - b.m_baseDelay, b.m_baseDelay - a.m_baseDelay);
  line(HpMaxText, b.m_hpMax, a.m_hpMax - b.m_hpMax);
  // Resistances are divided by 100 as integers, which drops the remainder: 250 rising to 400 shows
  // 2 with a gain of 1.
  line(FireResistanceText, b.m_fireResistance / 100, (a.m_fireResistance - b.m_fireResistance) / 100);
  line(ToxinResistanceText, b.m_toxicResistance / 100, (a.m_toxicResistance - b.m_toxicResistance) / 100);
  line(WaterResistanceText, b.m_waterResistance / 100, (a.m_waterResistance - b.m_waterResistance) / 100);
  line(ElectricResistanceText, b.m_electricResistance / 100, (a.m_electricResistance - b.m_electricResistance) / 100);

  // True only for a real rise: 10 to 11 sets it, 10 to 10 does not. It also decides whether the
  // tap waits for the message.
  showStaminaRefreshed = levelBefore < levelAfter;
  SetActive(StaminaRefreshed, showStaminaRefreshed);
}

void CL_UnitLevelUp::Show(bool show, bool anim) {
  // Guard reads this when its time is up, and releases the box only if the popup is still meant to
  // be showing.
  _showing = show;
  if (engine::GameObject* go = gameObject()) go->SetActive(true);
  if (CUI_Transition* transition = Transition.Get()) transition->Show(show, anim);
  if (!show) return;
  IsEnded = false;
  DisableCollider();
  if (CUI_Utility* ui = CGlobalManager::UIUtility()) {
    // Releases a box held from an earlier Show, whose handle would otherwise be overwritten. If no
    // box is given, _lb becomes -1 and nothing is dismissed later.
    CloseHeldBox();
    _lb = ui->ShowLoadingBox(CUI_LoadingBox::EMode::Slient).value_or(-1);
  }
  // The guard outlives the popup, so that a popup destroyed while it blocks input still lets go.
  if (CGlobalManager* global = CGlobalManager::Instance()) global->StartCoroutine(Guard());
  if (CAudioManager* audio = CGlobalManager::AudioManager()) audio->PlayVoice(levelUpVoice);
  // A popup without its own show animation plays the plain one, calling the same hooks.
  if (!Transition) StartCoroutine(PlainShow());
}

engine::IEnumerator CL_UnitLevelUp::PlainShow() {
  SetActive(Wrap, true);
  SetActive(WrapUnitData, true);
  co_yield engine::WaitForSeconds(0.3f);
  // Without a refill the tap opens after 0.3 seconds. With one, this call does nothing and the tap
  // waits for the message. The EnableCollider at the end runs in both cases, and repeating it
  // changes nothing.
  EnableColliderIfNoStaminaRefill();
  co_yield WaitForStamina();
  EnableCollider();
}

engine::IEnumerator CL_UnitLevelUp::Guard() {
  // The Ref has to be taken before the wait: this coroutine runs on the global manager, so the
  // popup may be gone on return and this must not be used to find out.
  engine::Ref<CL_UnitLevelUp> self(this);
  co_yield engine::WaitForSecondsRealtime(kGuardSeconds);
  if (!self) {
    CLog::Error("this == null, which should not happen!");
    CLog::Exception(std::runtime_error("CL_UnitLevelUp this==null in ensure dismiss lb"));
    // The box's handle was a member of the popup and went with it, so the single box can no longer
    // be named and all loading boxes are dismissed instead.
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->DismissAllLoadingBox();
    co_return;
  }
  if (self->_showing) self->CloseHeldBox();
}

void CL_UnitLevelUp::CloseHeldBox() {
  if (_lb != -1)
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->DismissLoadingBox(_lb);
  // Reset even when nothing was dismissed, so the opening hooks and Guard can each call this
  // without releasing the same box twice.
  _lb = -1;
}

void CL_UnitLevelUp::DisableCollider() {
  CLog::Debug("DisableCollider", "CL_UnitLevelUp");
  // The flag and the button change together; OnTap checks the flag, which also covers a call that
  // does not come from the button.
  colliderEnabled_ = false;
  if (CUI_UGUIButton* button = ClickCollider.Get()) button->enabled(false);
}

void CL_UnitLevelUp::EnableCollider() {
  CLog::Debug("EnableCollider", "CL_UnitLevelUp");
  CloseHeldBox();
  colliderEnabled_ = true;
  if (CUI_UGUIButton* button = ClickCollider.Get()) button->enabled(true);
}

void CL_UnitLevelUp::EnableColliderIfNoStaminaRefill() {
  // While a refill is to be announced the tap stays shut, so the popup cannot be closed ahead of
  // the message.
  if (showStaminaRefreshed) return;
  CLog::Debug("EnableColliderIfNoStaminaRefill", "CL_UnitLevelUp");
  CloseHeldBox();
  colliderEnabled_ = true;
  if (CUI_UGUIButton* button = ClickCollider.Get()) button->enabled(true);
}

engine::IEnumerator CL_UnitLevelUp::WaitForStamina() {
  co_yield engine::WaitForSeconds(0.5f);
  // The half second is waited in full first; a popup whose content has been hidden by then, or
  // whose Wrap is gone, shows no message.
  if (engine::GameObject* wrap = Wrap.Get(); wrap && wrap->activeInHierarchy()) co_yield tryShowPossibleStamina();
}

engine::IEnumerator CL_UnitLevelUp::tryShowPossibleStamina() {
  // Set before the box opens, staminaShow stops a second call from opening another one; SetUp
  // clears it for the next level-up.
  if (!showStaminaRefreshed || staminaShow) co_return;
  staminaShow = true;
  CUI_Utility* ui = CGlobalManager::UIUtility();
  if (!ui) co_return;
  // The box's callback keeps its own share of the flag, so an answer given after this coroutine
  // has ended still writes to valid memory.
  auto answered = std::make_shared<bool>(false);
  ui->MessageBox(CompositeFormat::Format(CLocalizationManager::GetString(std::string_view("UI.LevelUp.StaminaRecovered")),
                                         _unitData ? _unitData->m_name() : std::string()),
                 CUI_MessageBox::MessageBoxType::OK, [answered](CUI_MessageBox* box, CUI_MessageBox::Result) {
                   *answered = true;
                   if (box) box->Dismiss();
                 });
  while (!*answered) co_yield nullptr;
}
