#include "battle/modes/CB_FieldBuff_WantedBoss.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "assets/CAssetLoader.h"
#include "battle/core/CB_Manager.h"
#include "battle/modes/CB_BattleRecorder.h"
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
#include "engine/ui/Text.h"
#include "services/CLocalizationManager.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_Transition.h"

#define CB_INLINE(routine)                                          \
  for (engine::IEnumerator inner__ = (routine); inner__.MoveNext();) \
  co_yield inner__.Current()

namespace {
bool Trial() {
  CB_Manager* manager = CB_Manager::Instance();
  return manager && manager->battleParam() && manager->battleParam()->trialMode;
}
// A practice box that is never closed frees the battle after this much real time.
constexpr float kTrialBoxTimeout = 3600.0f;
}  // namespace

void CB_FieldBuff_WantedBoss::OnSetup() {
  CB_FieldBuff_General::OnSetup();
  BattleRecorder = std::make_shared<CB_BattleRecorder>();
  CB_BattleRecorder::CParam recorder;
  recorder.recordHeal = false;
  recorder.uploadByTick = 10;
  recorder.fieldBuffName = TYPE_NAME;
  BattleRecorder->SetParam(recorder);
  LevelInfo = CWantedBossInfo();
  auto param = m_param();
  if (param->ContainsKey(TYPE_NAME)) CSON::ToObject(*param->GetObject(TYPE_NAME), LevelInfo);
  score_ = 0;
  for (const auto& id : LevelInfo.FieldBuffView) {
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
  payload->SetLong(SCORE, score_);
  CB_Coroutine::StartNewCoroutine(manager->SendCustomMessage(EVENT_WANTED_BOSS_SCORE_UI, payload));
}

engine::IEnumerator CB_FieldBuff_WantedBoss::HandleEvent(std::string eventName, std::shared_ptr<CSON> param) {
  CB_INLINE(CB_FieldBuff_General::OnCustomEvent(eventName, param));
  if (BattleRecorder && !Trial()) BattleRecorder->OnFieldBuffCustomEvent(eventName, param);
  if (eventName == EVENT_WANTED_BOSS_SCORE) {
    // A report without points adds none; a negative one takes none away.
    const int32_t points = param ? param->GetInt(SCORE, 0) : 0;
    if (points > 0 && score_ <= std::numeric_limits<int64_t>::max() - points) score_ += points;
    SendScoreUI();
  } else if (eventName == CB_Manager::EVENT_GAME_START || eventName == CB_Manager::EVENT_GAME_RESUMED) {
    SendScoreUI();
  } else if (eventName == CB_Manager::EVENT_GAME_WIN && Trial()) {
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

engine::IEnumerator CB_FieldBuff_WantedBoss::ShowTrialResult() {
  trialResultShown = true;
  auto closed = std::make_shared<bool>(false);
  CUI_Utility* utility = CGlobalManager::IsInstanceExist() ? CGlobalManager::UIUtility() : nullptr;
  CUI_MessageBox* box = utility ? utility->MessageBox(PracticeResultText(score_), CUI_MessageBox::MessageBoxType::OK,
                                                      [closed](CUI_MessageBox* b, CUI_MessageBox::Result) {
                                                        if (b) b->Dismiss();
                                                        *closed = true;
                                                      })
                                : nullptr;
  if (!box) co_return;
  const float deadline = engine::Time::realtimeSinceStartup() + kTrialBoxTimeout;
  while (!*closed && engine::Time::realtimeSinceStartup() <= deadline) co_yield nullptr;
}

void CB_FieldBuff_WantedBoss::OnGetState() {
  auto param = m_param();
  param->SetLong(SCORE, score_);
  if (BattleRecorder) param->SetObject("_battleRecordr", BattleRecorder->GetState());
}

void CB_FieldBuff_WantedBoss::OnResumeState() {
  auto param = m_param();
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
  return CompositeFormat::Format("{0:N0}", static_cast<double>(score));
}

int32_t CB_FieldBuffView_WantedBoss_NumberPanel::ChangedLength(int64_t from, int64_t to) {
  return static_cast<int32_t>(CompositeFormat::Format("{0:N0}", static_cast<double>(to - from)).size());
}

float CB_FieldBuffView_WantedBoss_NumberPanel::BackgroundWidth(int32_t textLength) {
  return static_cast<float>(textLength * 30 - (textLength / 4) * 10);
}

double CB_FieldBuffView_WantedBoss_NumberPanel::Roll(double shown, double target, float deltaTime) {
  if (shown == target) return target;
  const double t = std::clamp(static_cast<double>(deltaTime) * 15.0, 0.0, 1.0);
  const double next = shown + (target - shown) * t;
  const double tolerance =
      std::max(1e-6 * std::max(std::fabs(next), std::fabs(target)), 8.0 * std::numeric_limits<float>::denorm_min());
  return std::fabs(next - target) < tolerance ? target : next;
}

void CB_FieldBuffView_WantedBoss_NumberPanel::Show(bool show, bool animate) {
  if (CUI_Transition* transition = Transition.Get()) transition->Show(show, animate);
  else gameObject()->SetActive(show);
}

void CB_FieldBuffView_WantedBoss_NumberPanel::SetNumber(int64_t score) {
  lastChangedLength = ChangedLength(static_cast<int64_t>(_score), score);
  _score = static_cast<double>(score);
  lastTextLength = static_cast<int32_t>(ScoreText(score).size());
  if (engine::RectTransform* background = backgroundRect.Get()) {
    auto size = background->sizeDelta();
    size.x = BackgroundWidth(lastTextLength);
    background->sizeDelta(size);
  }
}

void CB_FieldBuffView_WantedBoss_NumberPanel::Update() {
  if (_scoreBuffer == _score) return;
  _scoreBuffer = Roll(_scoreBuffer, _score, engine::Time::deltaTime());
  if (engine::Text* text = UITextView.Get()) text->text(ScoreText(static_cast<int64_t>(std::ceil(_scoreBuffer))));
}

void CB_FieldBuffView_WantedBoss::Awake() {
  if (CB_FieldBuffView_WantedBoss_NumberPanel* panel = NumberPanel.Get()) panel->Show(false, false);
}

void CB_FieldBuffView_WantedBoss::Show(bool show, bool animate) {
  if (CB_FieldBuffView_WantedBoss_NumberPanel* panel = NumberPanel.Get()) panel->Show(show, animate);
}

void CB_FieldBuffView_WantedBoss::OnUIState(int32_t state, bool animate) {
  if (state < 0 || state > 8) return;
  // None, Setup, GameEnd, Menu and Formation hide it.
  constexpr int32_t kHidden = 451;
  Show((kHidden & (1 << state)) == 0, animate);
}

engine::IEnumerator CB_FieldBuffView_WantedBoss::OnCustomEvent(const std::string& eventName,
                                                               const std::shared_ptr<CSON>& param) {
  if (eventName != CB_FieldBuff_WantedBoss::EVENT_WANTED_BOSS_SCORE_UI || !param) return nullptr;
  auto e = param->ContainsKey(CB_FieldBuff_WantedBoss::SCORE) ? param->Item(CB_FieldBuff_WantedBoss::SCORE) : nullptr;
  score = e ? e->Long() : 0;
  CB_Coroutine_Utility::ActionNumber += 1;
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
