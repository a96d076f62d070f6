/*
 * Fills three separate parts of the battle result: the stage's name and difficulty, the crowns
 * with their extra targets, and the score. Crowns and score work in two steps. Setup or Set stores
 * the end state and shows the starting one, then StartCrownAnim or Play brings in the change, so
 * the first step must come before the second. The crowns run as a coroutine over the flags Setup
 * stored, while Play only moves the score's target and Update does the counting frame by frame.
 * Child parts are looked up by path at each use, and a missing one is passed over.
 */
#include "battle/result/CBR_StageViews.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "assets/CAssetResolver.h"
#include "battle/core/targets/IStageTarget.h"
#include "core/app/CGlobalManager.h"
#include "core/text/CompositeFormat.h"
#include "data/CB_ChapterData.h"
#include "data/CB_LevelData.h"
#include "data/CLocalizationManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/EnumNames.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "player/CPlayerInfo.h"
#include "graphics/vfx/QvUGUI_RectItemVfxPrefab.h"
#include "player/CPlayerInfo_CInventory.h"
#include "services/audio/CAudioManager.h"

CLIENT_REGISTER_COMPONENT(CBR_LevelDataView);
CLIENT_REGISTER_COMPONENT(CBR_CrownController);
CLIENT_REGISTER_COMPONENT(CBR_ScorePanel);

namespace {

// A GameObject isn't a component, so it is returned itself. The choice is made at compile time,
// which keeps GetComponent from being instantiated for it.
template <class T>
T* PartOf(const engine::Component* owner, const std::string& path) {
  if (!owner || !owner->transform()) return nullptr;
  engine::Transform* t = owner->transform()->Find(path);
  if (!t) return nullptr;
  if constexpr (std::is_same_v<T, engine::GameObject>) return t->gameObject();
  else return t->gameObject()->GetComponent<T>();
}

void SetText(engine::Text* text, const std::string& value) {
  if (text && text->text() != value) text->text(value);
}

void SetActive(engine::GameObject* go, bool on) {
  if (go && go->activeSelf() != on) go->SetActive(on);
}

// The difficulty in the player's language, as the stage map's difficulty labels name it.
std::string StageViewsDifficultyText(EStageLevelName level) {
  switch (level) {
    case EStageLevelName::NORMAL: return CLocalizationManager::GetString(std::string_view("StageMap.Normal"));
    case EStageLevelName::HARD: return CLocalizationManager::GetString(std::string_view("StageMap.Hard"));
    case EStageLevelName::LUNATIC: return CLocalizationManager::GetString(std::string_view("StageMap.Lunatic"));
    case EStageLevelName::SIDE_QUEST: return CLocalizationManager::GetString(std::string_view("StageMap.Side"));
    // A difficulty without a label of its own gives an empty text, which clears the label instead
    // of leaving an earlier stage's.
    default: return std::string();
  }
}

}  // namespace

void CBR_LevelDataView::SetLevelData(const std::shared_ptr<CB_LevelData>& level, const std::shared_ptr<CB_ChapterStageData>& stage) {
  (void)level;
  if (!stage) return;
  SetText(PartOf<engine::Text>(this, "Difficulty"), StageViewsDifficultyText(stage->m_stageLevelName));
  // The first pair with the stage's difficulty wins. If no pair matches, icon and ribbon keep the
  // sprites they had.
  for (const StageDifficultySpritePair& pair : StageDifficultySpritePairs) {
    if (pair.levelName != stage->m_stageLevelName) continue;
    if (CUI_UGUIAtlasSpriteAssigner* icon = StageIcon.Get()) icon->SetSpriteByName(pair.iconSpriteName);
    if (CUI_UGUIAtlasSpriteAssigner* ribbon = StageRibbon.Get()) ribbon->SetSpriteByName(pair.ribbonSpriteName);
    break;
  }
  auto chapter = stage->ChapterData();
  engine::Text* number = PartOf<engine::Text>(this, "StageIcon/ChapterNumber");
  if (chapter && chapter->m_type.view() == "Event") {
    if (number) SetActive(number->gameObject(), false);
  } else {
    // Switched on again explicitly, since the view may have shown an event stage before, which
    // hides the number.
    if (number) SetActive(number->gameObject(), true);
    SetText(number, chapter ? chapter->ChapterNumber() : std::string());
  }
  SetText(PartOf<engine::Text>(this, "StageName"), stage->Name());
  SetText(PartOf<engine::Text>(this, "StageNameShadow"), stage->Name());
}

engine::GameObject* CBR_CrownController::Crown(int32_t i) const {
  // Only the inner "On" object is switched; its parent is left alone. The index counts from 0,
  // while the flags in the inventory count from 1.
  return PartOf<engine::GameObject>(this, "Crown" + std::to_string(i) + "/On");
}

void CBR_CrownController::Setup(const std::shared_ptr<CB_ChapterStageData>& stage) {
  // Cleared before the check, so after a call without a stage StartCrownAnim lights no crown from
  // the stage before.
  _crownEnableFilter.fill(false);
  if (!stage) return;
  // All lines are emptied first, as a stage may have fewer extra targets than there are crowns.
  for (int32_t i = 0; i < kCrowns; ++i) SetText(PartOf<engine::Text>(this, "ExtraTarget" + std::to_string(i)), "");
  int32_t line = 0;
  for (const auto& record : stage->m_extraTarget) {
    if (line >= kCrowns) break;
    if (auto target = record ? IStageTarget::GetStageTarget(record) : nullptr)
      SetText(PartOf<engine::Text>(this, "ExtraTarget" + std::to_string(line)), target->GetText());
    // Advances even when a record yields no target, so texts and crowns keep the same index: the
    // second record always goes to ExtraTarget1, which belongs with Crown1 and the flag ending in
    // "_Star2".
    ++line;
  }
  // Read after the result was sent: the flags hold the targets met now and in earlier clears.
  CPlayerInfo* player = CGlobalManager::IsInstanceExist() ? CGlobalManager::PlayerInfo() : nullptr;
  auto inventory = player ? player->Inventory() : nullptr;
  for (int32_t i = 0; i < kCrowns; ++i) {
    // Crown 0 of "_Stage_C1S1" asks for the flag "_Stage_C1S1_Star1". Without a player or an
    // inventory every crown stays unearned.
    _crownEnableFilter[static_cast<size_t>(i)] =
        inventory && inventory->ItemExist(stage->m_id + "_Star" + std::to_string(i + 1), CPlayerInfo::CInventory::EItemType::flag,
                                          CPlayerInfo::CInventory::EInventoryType::REGULAR);
    SetActive(Crown(i), false);
  }
}

engine::IEnumerator CBR_CrownController::StartCrownAnim() {
  for (int32_t i = 0; i < kCrowns; ++i) {
    if (_crownEnableFilter[static_cast<size_t>(i)])
      if (engine::GameObject* crown = Crown(i)) {
        SetActive(crown, true);
        engine::GameObject* made = nullptr;
        if (QvUGUI_RectItemVfxPrefab* prefab = rectItemVfxPrefab.Get())
          made = engine::Object::Instantiate(prefab->gameObject(), crown->transform());
        if (auto* effect = made ? made->GetComponent<QvUGUI_RectItemVfxPrefab>() : nullptr) {
          made->SetActive(true);
          effect->AutoPlayAt(crown->transform(), true, false);
          ++_flashes;
        } else {
          // Without its flash the crown still pops in.
          crown->transform()->localScale(engine::Vector3(1.6f, 1.6f, 1.0f));
          // The pop takes 0.2 s, less than the 0.25 s to the next crown, so it is over before the
          // next one starts.
          engine::DOScale(crown->transform(), engine::Vector3::one(), 0.2f)->SetUpdate(true);
        }
        if (!crownSfx.empty() && CGlobalManager::IsInstanceExist())
          if (CAudioManager* audio = CGlobalManager::AudioManager())
            if (auto clip = CAssetResolver::Get(crownSfx)) audio->PlaySFX(clip);
      }
    // The wait also runs for a crown that wasn't earned, so each keeps its own beat: crown 2 comes
    // about 0.5 s after the start whether or not the first two light up.
    co_yield engine::WaitForSeconds(0.25f);
  }
}

bool CBR_CrownController::CrownShown(int32_t i) const {
  engine::GameObject* crown = Crown(i);
  return crown && crown->activeSelf();
}

std::string CBR_CrownController::ExtraTargetText(int32_t i) const {
  engine::Text* t = PartOf<engine::Text>(this, "ExtraTarget" + std::to_string(i));
  return t ? t->text() : std::string();
}

std::string CBR_ScorePanel::Format(float score) {
  // Rounds up, so a count coming from below reads the full target once it is less than a point
  // away: 2499.2 shows as "2,500 pt". It can't show more than a whole-numbered target.
  return CompositeFormat::Format("{0:N0} pt", static_cast<int64_t>(std::ceil(score)));
}

void CBR_ScorePanel::Set(int32_t from, int32_t to, bool hiScore, bool showCannotJoinError) {
  // The count only ever rises. For 900 to 400 it starts at 400 and has nowhere to go.
  from = std::min(from, to);
  // With buffer and target equal, Update returns at once and the old score stands until Play.
  buffer = target = static_cast<float>(from);
  _from = static_cast<float>(from);
  _to = static_cast<float>(to);
  if (engine::GameObject* mark = PartOf<engine::GameObject>(this, "HiScore")) {
    SetActive(mark, hiScore);
    // Transparent and at double size is the starting pose for Play, which fades the mark in while
    // it shrinks to normal size.
    if (auto* group = mark->GetComponent<engine::CanvasGroup>()) group->alpha(0.0f);
    mark->transform()->localScale(engine::Vector3(2.0f, 2.0f, 1.0f));
  }
  SetText(PartOf<engine::Text>(this, "Score"), Format(static_cast<float>(from)));
  SetActive(PartOf<engine::GameObject>(this, "CannotJoinError"), showCannotJoinError);
}

void CBR_ScorePanel::Play() {
  target = _to;
  if (engine::GameObject* mark = PartOf<engine::GameObject>(this, "HiScore")) {
    // Fade and shrink share the same delay and length, so they start and end together. When Set
    // left the mark inactive, the tweens change nothing that shows.
    if (auto* group = mark->GetComponent<engine::CanvasGroup>()) engine::DOFade(group, 1.0f, 0.5f)->SetDelay(0.5f);
    engine::DOScale(mark->transform(), engine::Vector3::one(), 0.5f)->SetDelay(0.5f);
  }
}

void CBR_ScorePanel::Update() {
  const float larger = std::max(std::fabs(buffer), std::fabs(target));
  // The tolerance grows with the score, about 0.0025 at 2500, because floats get coarser as they
  // grow. The tiny floor serves the case where both are 0: without it the test would be 0 < 0 and
  // the count would never be at rest.
  const float tolerance = std::max(1e-6f * larger, 8.0f * std::numeric_limits<float>::min());
  if (std::fabs(buffer - target) < tolerance) return;
  // Moves by a share of the remaining gap, so the count slows towards its end: a 0.02 s frame
  // closes a fifth, taking 1000 to 1300 on the way to 2500. The limit of 1 makes a long frame land
  // on the target; a frame of 0.2 s would otherwise go past it by the whole gap.
  buffer += (target - buffer) * std::min(1.0f, std::max(0.0f, 10.0f * engine::Time::deltaTime()));
  SetText(PartOf<engine::Text>(this, "Score"), Format(buffer));
}

std::string CBR_ScorePanel::ScoreText() const {
  engine::Text* t = PartOf<engine::Text>(this, "Score");
  return t ? t->text() : std::string();
}
