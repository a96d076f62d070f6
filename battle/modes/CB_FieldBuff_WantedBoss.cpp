/*
 * Keeps the score of a boss battle and shows it on a panel whose digits roll, jump and flash. A
 * score event adds to score_, and the mode then sends the new total as a UI message. The view
 * receives it and queues a step that hands the number to the panel. The panel holds the target and
 * the shown value apart: SetNumber sets the target and starts the light and jump effects, while
 * Update rolls the digits towards it. A recorder follows ticks and events except in trial battles,
 * where a win brings up a box with the score.
 */
#include "battle/modes/CB_FieldBuff_WantedBoss.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "assets/CAssetLoader.h"
#include "battle/core/CB_Manager.h"
#include "battle/modes/CB_BattleRecorder.h"
#include "battle/modes/IB_ModePresentation.h"
#include "core/app/CGlobalManager.h"
#include "core/tasks/CB_Coroutine.h"
#include "core/tasks/CB_Coroutine_Utility.h"
#include "core/text/CompositeFormat.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/base/Random.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Image.h"
#include "engine/tween/TweenManager.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/CUI_UGUITextView.h"

#define CB_INLINE(routine)                                          \
  for (engine::IEnumerator inner__ = (routine); inner__.MoveNext();) \
  co_yield inner__.Current()

namespace {
// Counts as no trial when there is no manager or battle parameter, and the recorder then runs.
bool Trial() {
  CB_Manager* manager = CB_Manager::Instance();
  return manager && manager->battleParam() && manager->battleParam()->trialMode;
}
// A practice box that is never closed frees the battle after this much real time.
constexpr float kTrialBoxTimeout = 3600.0f;
}  // namespace

void CB_FieldBuff_WantedBoss::OnSetup() {
  CB_FieldBuff_General::OnSetup();
  // A new recorder and a zero score at each set-up keep one battle's data out of the next.
  // OnResumeState fills both again, so it has to come after this.
  BattleRecorder = std::make_shared<CB_BattleRecorder>();
  CB_BattleRecorder::CParam recorder;
  recorder.recordHeal = false;
  recorder.uploadByTick = 10;
  recorder.fieldBuffName = TYPE_NAME;
  BattleRecorder->SetParam(recorder);
  // Reset first, so that a level without this mode's block does not keep the info of an earlier
  // one.
  LevelInfo = CWantedBossInfo();
  auto param = m_param();
  if (param->ContainsKey(TYPE_NAME)) CSON::ToObject(*param->GetObject(TYPE_NAME), LevelInfo);
  score_ = 0;
  for (const auto& id : LevelInfo.FieldBuffView) {
    // An empty id is not looked up but still gets the warning, and the ids after it are still
    // tried.
    auto tpl = id.empty() ? nullptr : CAssetLoader::GetAsset<engine::ObjectTemplate>(id);
    if (!tpl) {
      engine::Debug::LogWarning("[WantedBoss] no view template " + id);
      continue;
    }
    if (engine::GameObject* object = tpl->Instantiate())
      if (auto* view = object->GetComponent<CB_FieldBuffView>()) AddFieldBuffView(view);
  }
}

engine::IEnumerator CB_FieldBuff_WantedBoss::OnTick() {
  CB_INLINE(CB_FieldBuff_General::OnTick());
  // The recorder ticks only once the base class's tick has run to its end.
  if (BattleRecorder && !Trial()) BattleRecorder->OnFieldBuffTick();
}

engine::IEnumerator CB_FieldBuff_WantedBoss::OnCustomEvent(const std::string& eventName,
                                                           const std::shared_ptr<CSON>& param) {
  return HandleEvent(eventName, param);
}

void CB_FieldBuff_WantedBoss::SendScoreUI() {
  CB_Manager* manager = CB_Manager::Instance();
  if (!manager) return;
  auto payload = CSON::New();
  // The message carries the total, not the points just won, so a repeated or skipped one cannot
  // make the panel drift.
  payload->SetLong(SCORE, score_);
  CB_Coroutine::StartNewCoroutine(manager->SendCustomMessage(EVENT_WANTED_BOSS_SCORE_UI, payload));
}

engine::IEnumerator CB_FieldBuff_WantedBoss::HandleEvent(std::string eventName, std::shared_ptr<CSON> param) {
  CB_INLINE(CB_FieldBuff_General::OnCustomEvent(eventName, param));
  // The recorder gets every event, also those this mode ignores, and gets a score event before
  // score_ changes.
  if (BattleRecorder && !Trial()) BattleRecorder->OnFieldBuffCustomEvent(eventName, param);
  if (eventName == EVENT_WANTED_BOSS_SCORE) {
    // A report without points adds none; a negative one takes none away.
    const int32_t points = param ? param->GetInt(SCORE, 0) : 0;
    // The limit is tested by subtracting, because the sum itself could overflow. With score_ 5
    // below the maximum, a report of 10 is dropped whole and not cut down to 5.
    if (points > 0 && score_ <= std::numeric_limits<int64_t>::max() - points) score_ += points;
    SendScoreUI();
  } else if (eventName == CB_Manager::EVENT_GAME_START || eventName == CB_Manager::EVENT_GAME_RESUMED) {
    SendScoreUI();
  } else if (eventName == CB_Manager::EVENT_GAME_WIN && Trial()) {
    // The counter is shared, so it is raised only around the Next call and lowered by the same
    // amount. No co_yield may come in between, or other coroutines would run with the raised
    // number.
    CB_Coroutine_Utility::ActionNumber += 99998;
    CB_Coroutine_Utility::Next(ShowTrialResult());
    CB_Coroutine_Utility::ActionNumber -= 99998;
  }
}

std::string CB_FieldBuff_WantedBoss::PracticeResultText(int64_t score) {
  const std::string format = CLocalizationManager::GetString({"Lobby", "ArenaPvE", "PracticeResult"});
  // The format is design data: a broken one shows the bare score rather than failing.
  const CompositeFormat::Value values[] = {score};
  auto text = CompositeFormat::TryFormat(format, values);
  return text.value_or(std::to_string(score));
}

// Holds its place in the queue until the player closes the box or the time limit passes. The shown
// flag is set even when no box can be made.
engine::IEnumerator CB_FieldBuff_WantedBoss::ShowTrialResult() {
  trialResultShown = true;
  // Shared with the callback because the box can outlive this coroutine: after the timeout a late
  // click still writes here, and a reference to a local would dangle.
  auto closed = std::make_shared<bool>(false);
  CUI_Utility* utility = CGlobalManager::IsInstanceExist() ? CGlobalManager::UIUtility() : nullptr;
  CUI_MessageBox* box = utility ? utility->MessageBox(PracticeResultText(score_), CUI_MessageBox::MessageBoxType::OK,
                                                      [closed](CUI_MessageBox* b, CUI_MessageBox::Result) {
                                                        if (b) b->Dismiss();
                                                        *closed = true;
                                                      })
                                : nullptr;
  // With no UI or no box there is nothing to wait for, so the step ends at once.
  if (!box) co_return;
  // Measured in real time, so a paused or slowed game does not stretch the wait.
  const float deadline = engine::Time::realtimeSinceStartup() + kTrialBoxTimeout;
  while (!*closed && engine::Time::realtimeSinceStartup() <= deadline) co_yield nullptr;
}

void CB_FieldBuff_WantedBoss::OnGetState() {
  auto param = m_param();
  param->SetLong(SCORE, score_);
  // OnResumeState looks for exactly this key, so its spelling must stay the same in both places.
  if (BattleRecorder) param->SetObject("_battleRecordr", BattleRecorder->GetState());
}

void CB_FieldBuff_WantedBoss::OnResumeState() {
  auto param = m_param();
  // A state without a score resumes at 0, and a negative one is raised to 0 below.
  score_ = 0;
  // Long numbers are kept as their decimal text; Long reads either form.
  if (param->ContainsKey(SCORE))
    if (auto e = param->Item(SCORE)) score_ = std::max<int64_t>(0, e->Long());
  if (BattleRecorder && param->ContainsKey("_battleRecordr"))
    BattleRecorder->ResumeState(*param->GetObject("_battleRecordr"));
}

std::shared_ptr<CSON> CB_FieldBuff_WantedBoss::EndGameBattleStatus() {
  auto status = CSON::New();
  status->SetLong("Score", score_);
  return status;
}

// ---- The score panel

std::string CB_FieldBuffView_WantedBoss_NumberPanel::ScoreText(int64_t score) {
  // Groups by thousands without decimals: 1234567 becomes "1,234,567", nine characters. The detour
  // through double is exact up to 2^53; larger scores may show rounded digits.
  return CompositeFormat::Format("{0:N0}", static_cast<double>(score));
}

// Counts the characters of the formatted difference, separators and minus sign included. From
// 1,000 to 2,500 it is "1,500", so 5; from 500 to 0 it is "-500", so 4; no change is "0", so 1.
int32_t CB_FieldBuffView_WantedBoss_NumberPanel::ChangedLength(int64_t from, int64_t to) {
  return static_cast<int32_t>(CompositeFormat::Format("{0:N0}", static_cast<double>(to - from)).size());
}

float CB_FieldBuffView_WantedBoss_NumberPanel::BackgroundWidth(int32_t textLength) {
  // Allows 30 per character and takes 10 back for each separator, which is every fourth character
  // from the right. "1,234,567" gives 9 * 30 - 2 * 10 = 250.
  return static_cast<float>(textLength * 30 - (textLength / 4) * 10);
}

// Covers a share of the remaining distance in each frame. At 1/60 s the share is 0.25, so 0 to 100
// goes 25, 43.75 and so on; from 1/15 s upwards it arrives in one step.
double CB_FieldBuffView_WantedBoss_NumberPanel::Roll(double shown, double target, float deltaTime) {
  if (shown == target) return target;
  const double t = std::clamp(static_cast<double>(deltaTime) * 15.0, 0.0, 1.0);
  const double next = shown + (target - shown) * t;
  const double tolerance =
      std::max(1e-6 * std::max(std::fabs(next), std::fabs(target)), 8.0 * std::numeric_limits<float>::denorm_min());
  // Nearing by shares might never land exactly, so a rest below about a millionth of the value
  // snaps to the target. Update relies on that, as it stops only on equality.
  return std::fabs(next - target) < tolerance ? target : next;
}

// Places each light at a random offset, fades it in to fadeMax and out again. For the first number
// the larger scale applies, whatever isBackground says.
void DamagePanel_Light::PlayAnimation(float fadeMax, float fadeInDuration, float fadeOutDuration, float startDelay,
                                      float endDelay, bool isFirstNumber, bool isBackground) {
  for (const auto& ref : lights) {
    engine::Image* image = ref.Get();
    if (image) {
      engine::Transform* t = image->transform();
      // A value is drawn for every image, so the draws do not depend on which images are there.
      const float s = isFirstNumber ? 4.5f : isBackground ? engine::Random::Range(1.0f, 2.1f) : 2.2f;
      t->localScale(isFirstNumber ? engine::Vector3(4.5f, 4.5f, 4.5f) : engine::Vector3(s, s, 1.0f));
      const auto dx = static_cast<float>(engine::Random::Range(-20, 21));
      const auto dy = static_cast<float>(engine::Random::Range(-30, 31));
      t->localPosition(engine::Vector3(dx, dy, 0.0f));
      engine::DOFade(image, fadeMax, fadeInDuration)->SetDelay(std::max(0.0f, startDelay)).SetUpdate(true);
      // Both fades are started now, so this one's delay has to cover the whole first fade: a start
      // of 0.15, a fade-in of 0.05 and an end delay of 0.25 give 0.45.
      engine::DOFade(image, 0.0f, fadeOutDuration)
          ->SetDelay(std::max(0.0f, startDelay) + fadeInDuration + std::max(0.0f, endDelay))
          .SetUpdate(true);
    }
    // The leading flash uses only the first entry, even when that entry holds no image.
    if (isFirstNumber) break;
  }
}

// Makes one cue per changed character, counted from the right, with the leftmost changed one
// lighting first. For a text of 5 and a change of 3, base is 0.15: position 2 starts at 0.15 and
// position 0 at 0.25, with end delays of 0.25 and 0.45.
std::vector<CB_FieldBuffView_WantedBoss_NumberPanel::LightCue> CB_FieldBuffView_WantedBoss_NumberPanel::LightCues(
    int32_t textLength, int32_t changedLength) {
  std::vector<LightCue> out;
  // No more cues than there are light positions, and none for a negative length.
  const int32_t count = std::clamp(changedLength, 0, kPositions);
  const float base = static_cast<float>(textLength - changedLength) * 0.1f - 0.05f;
  for (int32_t k = 0; k < count; ++k) {
    const auto a = static_cast<float>(changedLength - 1 - k);
    LightCue cue;
    cue.position = k;
    // True only when the change reaches the text's first character, as from 1,000 to 2,500 but not
    // from 1,000 to 1,500.
    cue.leading = k == textLength - 1;
    // A change longer than the text (a drop shown with its sign) would start before it happened.
    cue.startDelay = std::max(0.0f, base + a * 0.05f);
    cue.endDelay = std::max(0.0f, base + a * 0.1f + 0.1f);
    cue.fadeOut = cue.leading ? 0.4f : 0.1f;
    cue.frontPeak = cue.leading ? 1.0f : 0.15f;
    cue.backPeak = 0.5f;
    out.push_back(cue);
  }
  return out;
}

// The number n counts from the leading character, which alone gets the extra scale. Later ones
// start later, so the motion runs to the right: n = 2 waits 0.16 to scale, 0.2 to jump and 0.3 to
// shrink back.
CB_FieldBuffView_WantedBoss_NumberPanel::CharacterCue CB_FieldBuffView_WantedBoss_NumberPanel::CharacterCueOf(
    int32_t n) const {
  CharacterCue cue;
  const float add = n == 0 ? firstDigitScaleAdd : 0.0f;
  cue.firstScale = digitScale + add;
  cue.eachScale = digitEachScale + add;
  cue.eachDelay = static_cast<float>(n) * 0.08f;
  cue.jumpDelay = static_cast<float>(n) * 0.1f;
  cue.backDelay = static_cast<float>(n) * 0.1f + 0.1f;
  return cue;
}

void CB_FieldBuffView_WantedBoss_NumberPanel::Awake() {
  CUI_UGUITextView* text = UITextView.Get();
  // Twenty zeros make the text view's twenty character positions; "0" then shows, on the ground.
  if (text) {
    text->SetText(std::string(static_cast<size_t>(kPositions), '0'), true);
    text->m_text("0");
  }
  // One front and one back light per character position, cloned from the template's first and
  // standing over that character.
  auto grow = [text](std::vector<engine::Ref<DamagePanel_Light>>& list, engine::Transform* parent) {
    // Without a template light the list stays as it is, so code using the lists must check their
    // size.
    DamagePanel_Light* first = list.empty() ? nullptr : list.front().Get();
    if (!first) return;
    while (static_cast<int32_t>(list.size()) < kPositions)
      list.emplace_back(engine::Object::Instantiate(first, parent ? parent : first->transform()->parent()));
    for (int32_t k = 0; k < static_cast<int32_t>(list.size()); ++k) {
      DamagePanel_Light* light = list[k].Get();
      if (!light) continue;
      const IUI_AtlasSpriteAssigner_Single* glyph =
          text && k < static_cast<int32_t>(text->Digit.size()) ? text->Digit[k].Get() : nullptr;
      // A position without a glyph puts its light at x 0.
      const float x = glyph ? glyph->transform()->localPosition().x : 0.0f;
      light->transform()->localPosition(engine::Vector3(x, 5.0f, 0.0f));
      // Only "0" is showing, so one light is enough; Update switches on the others as the number
      // grows.
      light->gameObject()->SetActive(k == 0);
    }
  };
  grow(frontLightList, frontLightTrs.Get());
  grow(backLightList, backLightTrs.Get());
  // The front flashes are drawn over the digits.
  if (engine::Transform* front = frontLightTrs.Get()) front->SetAsLastSibling();
}

void CB_FieldBuffView_WantedBoss_NumberPanel::TextAnimation(int32_t textLength, int32_t changedLength) {
  for (const LightCue& cue : LightCues(textLength, changedLength)) {
    if (cue.position < static_cast<int32_t>(frontLightList.size()))
      if (DamagePanel_Light* front = frontLightList[cue.position].Get())
        front->PlayAnimation(cue.frontPeak, 0.05f, cue.fadeOut, cue.startDelay, cue.endDelay, cue.leading, false);
    if (cue.position < static_cast<int32_t>(backLightList.size()))
      if (DamagePanel_Light* back = backLightList[cue.position].Get())
        back->PlayAnimation(cue.backPeak, 0.05f, cue.fadeOut, cue.startDelay, cue.endDelay, cue.leading, true);
  }
  if (engine::RectTransform* background = backgroundRect.Get()) {
    auto size = background->sizeDelta();
    size.x = BackgroundWidth(textLength);
    background->sizeDelta(size);
  }
  // The characters' wave, from the leading character (the text view's last glyph) to the last.
  CUI_UGUITextView* text = UITextView.Get();
  if (!text) return;
  // Digit[0] is the rightmost character. For "2,500" j = 4 is the leading one and becomes n = 0,
  // while j = 0 becomes n = 4.
  for (int32_t j = 0; j < textLength && j < static_cast<int32_t>(text->Digit.size()); ++j) {
    IUI_AtlasSpriteAssigner_Single* glyph = text->Digit[j].Get();
    if (!glyph) continue;
    engine::Transform* t = glyph->transform();
    const CharacterCue cue = CharacterCueOf(textLength - 1 - j);
    engine::Vector3 place = t->localPosition();
    // A score arriving during a jump finds the character in mid-air. Back on the ground first, the
    // new jump starts and lands at the right height.
    place.y = 0.0f;
    t->localPosition(place);
    // Ends the tweens of the previous score before new ones start, or both sets would pull at the
    // same scale and position.
    engine::TweenManager::Kill(t);
    engine::DOScale(t, cue.firstScale, 0.1f)->SetUpdate(true);
    engine::DOScale(t, cue.eachScale, 0.1f)->SetDelay(cue.eachDelay).SetUpdate(true);
    engine::DOLocalJump(t, place, digitJumpPower, 0.1f)->SetDelay(cue.jumpDelay).SetUpdate(true);
    engine::DOScale(t, 1.0f, 0.1f)->SetDelay(cue.backDelay).SetUpdate(true);
  }
}

void CB_FieldBuffView_WantedBoss_NumberPanel::Show(bool show, bool animate) {
  // A panel without a transition is switched on or off directly, and animate then has no effect.
  if (CUI_Transition* transition = Transition.Get()) transition->Show(show, animate);
  else gameObject()->SetActive(show);
}

void CB_FieldBuffView_WantedBoss_NumberPanel::SetNumber(int64_t score) {
  // Must come before _score is overwritten, since it compares the old target with the new one.
  lastChangedLength = ChangedLength(static_cast<int64_t>(_score), score);
  _score = static_cast<double>(score);
  // The length is that of the final score, so background and lights fit the number being rolled
  // to, not the one on screen.
  lastTextLength = static_cast<int32_t>(ScoreText(score).size());
  TextAnimation(lastTextLength, lastChangedLength);
}

void CB_FieldBuffView_WantedBoss_NumberPanel::Update() {
  // Once the roll has landed, the text is not rebuilt until SetNumber changes the target.
  if (_scoreBuffer == _score) return;
  _scoreBuffer = Roll(_scoreBuffer, _score, engine::Time::deltaTime());
  // Rounds up, so a rising score leaves 0 in the first frame: rolling from 0 to 10 at 1/60 s gives
  // 2.5 and shows "3".
  const std::string shown = ScoreText(static_cast<int64_t>(std::ceil(_scoreBuffer)));
  // The characters keep their heights: a jump under way goes on while the number rolls.
  if (CUI_UGUITextView* text = UITextView.Get()) text->SetText(shown, false);
  // The lights of the shown characters are switched on (never off here).
  const auto lit = static_cast<int32_t>(shown.size());
  for (auto* list : {&frontLightList, &backLightList})
    for (int32_t k = 0; k < lit && k < static_cast<int32_t>(list->size()); ++k)
      if (DamagePanel_Light* light = (*list)[k].Get(); light && !light->gameObject()->activeSelf()) light->gameObject()->SetActive(true);
}

void CB_FieldBuffView_WantedBoss::Awake() {
  // Stays hidden, without a transition, until a UI state that shows it arrives.
  if (CB_FieldBuffView_WantedBoss_NumberPanel* panel = NumberPanel.Get()) panel->Show(false, false);
}

void CB_FieldBuffView_WantedBoss::Start() {
  IB_ModePresentation* p = IB_ModePresentation::Current();
  // If the battle UI does not take the object in, no listener is added and the panel stays as
  // Awake left it.
  if (!p || !p->AdoptIntoBattleUI(gameObject())) return;
  listener_ = p->AddUIStateListener([this](IB_BattleUI::EUIState state) {
    OnUIState(static_cast<int32_t>(state), true);
    return true;
  });
}

void CB_FieldBuffView_WantedBoss::OnDestroy() {
  // The listener holds a bare pointer to this view, so it has to go before the view does. A
  // negative id means that none was added.
  if (IB_ModePresentation* p = IB_ModePresentation::Current(); p && listener_ >= 0) p->RemoveUIStateListener(listener_);
  listener_ = -1;
}

void CB_FieldBuffView_WantedBoss::Show(bool show, bool animate) {
  if (CB_FieldBuffView_WantedBoss_NumberPanel* panel = NumberPanel.Get()) panel->Show(show, animate);
}

void CB_FieldBuffView_WantedBoss::OnUIState(int32_t state, bool animate) {
  // Other numbers leave the panel as it is, and the shift below stays within the mask.
  if (state < 0 || state > 8) return;
  // None, Setup, GameEnd, Menu and Formation hide it.
  constexpr int32_t kHidden = 451;
  Show((kHidden & (1 << state)) == 0, animate);
}

engine::IEnumerator CB_FieldBuffView_WantedBoss::OnCustomEvent(const std::string& eventName,
                                                               const std::shared_ptr<CSON>& param) {
  if (eventName != CB_FieldBuff_WantedBoss::EVENT_WANTED_BOSS_SCORE_UI || !param) return nullptr;
  auto e = param->ContainsKey(CB_FieldBuff_WantedBoss::SCORE) ? param->Item(CB_FieldBuff_WantedBoss::SCORE) : nullptr;
  // A message without the score key sets the panel to 0.
  score = e ? e->Long() : 0;
  CB_Coroutine_Utility::ActionNumber += 1;
  // The panel changes when the queued step runs, not during the event. The score is passed by
  // value, so a newer message does not alter a step already waiting.
  CB_Coroutine_Utility::Next(WaitScoreUpdate(score));
  CB_Coroutine_Utility::ActionNumber -= 1;
  return nullptr;
}

engine::IEnumerator CB_FieldBuffView_WantedBoss::WaitScoreUpdate(int64_t newScore) {
  if (CB_FieldBuffView_WantedBoss_NumberPanel* panel = NumberPanel.Get()) panel->SetNumber(newScore);
  co_return;
}

CLIENT_REGISTER_COMPONENT(CB_FieldBuffView_WantedBoss);
CLIENT_REGISTER_COMPONENT(CB_FieldBuffView_WantedBoss_NumberPanel);
CLIENT_REGISTER_COMPONENT(DamagePanel_Light);
