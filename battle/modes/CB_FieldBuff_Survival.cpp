/*
 * Turns battle events into panel messages for two modes. OnSetup reads the mode's own block of the
 * level parameters and attaches the panels it names. From then on an event passes through
 * HandleEvent, which lets the base class finish first and then sends a freshly built payload
 * through SendAtOnce. In the survival mode the give-up event, the give-up question and the
 * payload's Finished flag all rest on one comparison, waveNow against WaveToSurvive, so they
 * cannot disagree.
 */
#include "battle/modes/CB_FieldBuff_Survival.h"

#include "battle/core/CB_Manager.h"
#include "battle/modes/CB_FieldBuffView.h"
#include "assets/CAssetLoader.h"
#include "core/tasks/CB_Coroutine.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "data/CLocalizationManager.h"

// Runs a nested coroutine to its end inside the calling one and passes on what it yields. It
// contains co_yield, so it only works in a coroutine body.
#define CB_INLINE(routine)                                          \
  for (engine::IEnumerator inner__ = (routine); inner__.MoveNext();) \
  co_yield inner__.Current()

namespace {
// Starts the message as a coroutine of its own, so that plain functions such as SetUI can send one
// without waiting for it. Without a manager nothing is sent.
void SendAtOnce(const std::string& name, std::shared_ptr<CSON> param) {
  if (CB_Manager* manager = CB_Manager::Instance())
    CB_Coroutine::StartNewCoroutine(manager->SendCustomMessage(name, std::move(param)));
}
// Instantiates each panel the mode's "FieldBuffView" names and attaches the view it carries.
void AttachModePanels(CB_FieldBuff_General& mode, const std::shared_ptr<CSON>& modeParam) {
  auto views = modeParam && modeParam->ContainsKey("FieldBuffView") ? modeParam->GetArray("FieldBuffView") : nullptr;
  if (!views) return;
  for (int32_t i = 0; i < views->Count(); ++i) {
    auto e = views->Item(i);
    // Entries that are not strings are skipped silently, while an empty or unknown id gets a
    // warning. Either way the rest of the list is still read.
    if (!e || e->ElementType() != CSON::Element::EElementType::STRING) continue;
    const std::string id = e->String().value_or("");
    auto tpl = id.empty() ? nullptr : CAssetLoader::GetAsset<engine::ObjectTemplate>(id);
    if (!tpl) {
      engine::Debug::LogWarning("[" + mode.GetBuffClassName() + "] no view template " + id);
      continue;
    }
    if (engine::GameObject* object = tpl->Instantiate())
      if (auto* view = object->GetComponent<CB_FieldBuffView>()) mode.AddFieldBuffView(view);
  }
}
}  // namespace

void CB_FieldBuff_Survival::OnSetup() {
  CB_FieldBuff_General::OnSetup();
  // A level without a "Survival" block keeps this 1, so the first wave already satisfies
  // CanGetReward.
  WaveToSurvive = 1;
  auto param = m_param();
  if (auto survival = param->ContainsKey("Survival") ? param->GetObject("Survival") : nullptr) {
    WaveToSurvive = survival->GetInt("WaveToSurvive", 1);
    AttachModePanels(*this, survival);
  }
}

void CB_FieldBuff_Survival::SetUI() {
  auto payload = CSON::New();
  payload->SetInt("WaveNeeded", WaveToSurvive);
  payload->SetBoolean("Finished", CanGetReward());
  SendAtOnce(EVENT_SURVIVAL_UI, payload);
}

engine::IEnumerator CB_FieldBuff_Survival::OnCustomEvent(const std::string& eventName, const std::shared_ptr<CSON>& param) {
  return HandleEvent(eventName, param);
}

engine::IEnumerator CB_FieldBuff_Survival::HandleEvent(std::string eventName, std::shared_ptr<CSON> param) {
  CB_INLINE(CB_FieldBuff_General::OnCustomEvent(eventName, param));
  if (eventName == CB_Manager::EVENT_GAME_START || eventName == CB_Manager::EVENT_GAME_RESUMED) {
    SetUI();
  } else if (eventName == "WaveChange") {
    // An event without a param leaves the wave as it was.
    waveNow = param ? param->GetInt("Wave", waveNow) : waveNow;
    // The override is written into the event's shared param, where the sender can read it, so an
    // event without one skips this branch.
    SetUI();
  } else if (eventName == CB_Manager::EVENT_GAME_GIVE_UP && CanGetReward() && param) {
    // Once the wave is reached, giving up is the way to the result, not a loss.
    param->SetBoolean("OverrideDefaultAction", true);
    CB_Manager* manager = CB_Manager::Instance();
    if (!manager) co_return;
    if (manager->BattleUI) manager->BattleUI->ShowWin([manager] { manager->GoToResult(); });
    else manager->GoToResult();
  }
}

// Before the wave is reached the element keeps whatever text the caller put in.
void CB_FieldBuff_Survival::OnGetCustomParam(const std::string& eventName, CSON::Element& ele) {
  if (eventName == "STRING_GIVE_UP_MESS" && CanGetReward())
    ele.String(CLocalizationManager::GetString({"Battle", "Survival", "GiveUpMess"}));
}

void CB_FieldBuff_Survival::OnGetState() { m_param()->SetInt("_waveNow", waveNow); }
// A state saved without the key resumes at wave 0. WaveToSurvive is not saved, since OnSetup reads
// it from the level.
void CB_FieldBuff_Survival::OnResumeState() { waveNow = m_param()->GetInt("_waveNow", 0); }

void CB_FieldBuff_Text::OnSetup() {
  CB_FieldBuff_General::OnSetup();
  // The loop below appends, so a second set-up would otherwise double the list.
  LzIds.clear();
  auto param = m_param();
  if (auto text = param->ContainsKey("Text") ? param->GetObject("Text") : nullptr) {
    if (auto ids = text->ContainsKey("LzIds") ? text->GetArray("LzIds") : nullptr)
      for (int32_t i = 0; i < ids->Count(); ++i)
        if (auto e = ids->Item(i); e && e->ElementType() == CSON::Element::EElementType::STRING)
          LzIds.push_back(e->String().value_or(""));
    AttachModePanels(*this, text);
  }
}

void CB_FieldBuff_Text::SetUI() {
  auto payload = CSON::New();
  // The ids together form one key path: Battle, Text, Guard names a single text. It is looked up
  // at each send, not stored.
  payload->SetString("Text", CLocalizationManager::GetString(LzIds));
  SendAtOnce(EVENT_TEXT_UI, payload);
}

engine::IEnumerator CB_FieldBuff_Text::OnCustomEvent(const std::string& eventName, const std::shared_ptr<CSON>& param) {
  return HandleEvent(eventName, param);
}

engine::IEnumerator CB_FieldBuff_Text::HandleEvent(std::string eventName, std::shared_ptr<CSON> param) {
  CB_INLINE(CB_FieldBuff_General::OnCustomEvent(eventName, param));
  if (eventName == CB_Manager::EVENT_GAME_START || eventName == CB_Manager::EVENT_GAME_RESUMED ||
      eventName == "WaveChange")
    SetUI();
}
