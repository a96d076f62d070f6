/*
 * Turns battle events into voice clips in two stages. An event handler checks whether the moment
 * earns a line and makes a request, and the request starts a separate task that waits if asked,
 * picks a clip from the unit's sound board and plays it. The handlers for dealt damage read the
 * action remembered in OnBeforeSelfAction, so that must run before the action's damage. Played
 * lines share nextSafeToPlayCvTime, the moment the current clip ends, and later requests are held
 * or dropped against it. The death line goes its own way and neither reads nor changes that state.
 */
#include "battle/buffs/presentation/CB_Buff_Voice.h"

#include <vector>

#include "battle/actions/CB_ActionNode.h"
#include "battle/core/CB_Manager.h"
#include "battle/core/IB_UnitLook.h"
#include "battle/core/IB_UnitView.h"
#include "battle/units/CB_Damage.h"
#include "data/CB_UnitAsset.h"
#include "battle/units/CB_UnitAssetResources.h"
#include "battle/units/CB_UnitObject.h"
#include "services/audio/CB_UnitSoundboard.h"
#include "core/app/CGlobalManager.h"
#include "core/tasks/CB_Coroutine.h"
#include "core/tasks/CB_Coroutine_Utility.h"
#include "engine/audio/AudioClip.h"
#include "engine/base/Debug.h"
#include "engine/base/Random.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "services/audio/CAudioManager.h"

namespace {

// A missing node, container, row or parameter set counts as allowed; only a PlayVoice entry that
// reads as false silences an action.
bool PlayVoiceAllowed(const std::shared_ptr<CB_ActionNode>& node) {
  if (!node || !node->actionContainer || !node->actionContainer->m_actionData) return true;
  const auto& param = node->actionContainer->m_actionData->m_param();
  return !param || !param->ContainsKey("PlayVoice") || param->GetBoolean("PlayVoice", true);
}

// An action without data gives OTHER, which is not SKILL and so does not block the lines for dealt
// damage.
EActionCategory CategoryOf(const std::shared_ptr<CB_ActionNode>& node) {
  if (!node || !node->actionContainer || !node->actionContainer->m_actionData) return EActionCategory::OTHER;
  return node->actionContainer->m_actionData->m_category;
}

// A null unit is not healthy. The default goes to the status lookup, and only a result of exactly
// "Healthy" passes.
bool IsHealthy(const std::shared_ptr<CB_UnitObject>& unit, const char* defaultValue) {
  return unit && unit->GetStatusString("Health", defaultValue) == "Healthy";
}

}  // namespace

// Before the first own action the node is null, which counts as allowed.
bool CB_Buff_Voice::LastActionAllowsVoice() const { return PlayVoiceAllowed(lastActionNode); }

// A quiet action still replaces lastActionNode but leaves lastActionType as the action before it
// set it.
engine::IEnumerator CB_Buff_Voice::OnBeforeSelfAction(const NodePtr& node) {
  lastActionNode = node;
  if (PlayVoiceAllowed(node)) lastActionType = CategoryOf(node);
  return nullptr;
}

void CB_Buff_Voice::Queue(const std::string& id, float delay, bool wait, bool skip) {
  CB_Coroutine_Utility::Next(PlayVoice(id, delay, wait, skip));
}

// Physical and magical damage earn "Attack" and a heal on a teammate earns "Heal"; other types,
// such as fire, stay silent. Both lines are queued with skip, so they are dropped while another
// line is playing.
void CB_Buff_Voice::OnBeforeDamage(const UnitPtr& target, CB_DamageInfo& info) {
  if (lastActionType == EActionCategory::SKILL || info.source != EB_EffectSource::CARD || !LastActionAllowsVoice()) return;
  const EB_DamageType type = info.damage.damageType;
  if (type == EB_DamageType::PHYISCAL_DAMAGE || type == EB_DamageType::MAGICAL_DAMAGE) {
    Queue("Attack", 0.0f, false, true);
    return;
  }
  if (type != EB_DamageType::HEAL && type != EB_DamageType::NONE) return;
  UnitPtr owner = unitObject();
  // Units are compared by id, so a heal on the owner itself is silent, as is one on another team.
  if (!owner || !target || target->m_id == owner->m_id || target->m_team != owner->m_team) return;
  Queue("Heal", 0.0f, false, true);
}

void CB_Buff_Voice::OnAfterDamage(const UnitPtr& target, CB_DamageInfo& info) {
  if (lastActionType == EActionCategory::SKILL || info.source != EB_EffectSource::CARD || !target) return;
  if (target->GetStatusString("Health") != "Dead") return;
  // Only about half of the kills get a line.
  if (engine::Random::value() <= 0.5f) return;
  // This line waits for the playing one to end instead of being dropped, so it can follow the
  // attack line of the same hit.
  Queue("Target Dead", TARGET_DEAD_DELAY, true, false);
}

// The last own action plays no part here, since the owner is the one being hit. The damage must be
// at least 1.
void CB_Buff_Voice::OnAfterBeingDamage(const UnitPtr& damager, CB_DamageInfo& info) {
  (void)damager;
  if (info.source != EB_EffectSource::CARD || info.damage.damage < 1) return;
  const EB_DamageType type = info.damage.damageType;
  if (type != EB_DamageType::REAL_DAMAGE && type != EB_DamageType::PHYISCAL_DAMAGE &&
      type != EB_DamageType::MAGICAL_DAMAGE)
    return;
  // The status is read after the hit, so a unit that is now "Dead" gives no pain line.
  if (!IsHealthy(unitObject(), "")) return;
  Queue("Damage", 0.0f, false, false);
}

engine::IEnumerator CB_Buff_Voice::OnSelfTurnStart() {
  UnitPtr owner = unitObject();
  if (!owner || GetBuffCount(*owner, "Channel") > 0) return nullptr;
  const float now = engine::Time::time();
  // The starting stamp of -99 lets the first turn speak. With a line at 20 s, a turn at 30 s is
  // silent and keeps the stamp, and one at 33 s speaks.
  if (now - lastPlayTurnStartTime < TURN_START_COOLDOWN) return nullptr;
  lastPlayTurnStartTime = now;
  // The stamp is already written, so a turn whose line the revival replaces also restarts the
  // cool-down.
  if (OnPlayRevivalCV) {
    OnPlayRevivalCV = false;
    return nullptr;
  }
  // The request step only starts the line and ends in its first step.
  engine::IEnumerator request = PlayVoice("Turn Start", 0.0f, false, false);
  while (request.MoveNext()) {
  }
  OnPlayRevivalCV = false;
  return nullptr;
}

// Only a revival during the owner's own turn counts. The flag then makes the next turn start that
// passes its checks give up its line.
engine::IEnumerator CB_Buff_Voice::OnCustomEvent(const std::string& eventname, const std::shared_ptr<CSON>& param) {
  (void)param;
  if (eventname != CB_Manager::EVENT_REVIVAL) return nullptr;
  CB_Manager* manager = CB_Manager::Instance();
  UnitPtr owner = unitObject();
  UnitPtr current = manager ? manager->m_currentUnit() : nullptr;
  if (!owner || !current || current->m_id != owner->m_id) return nullptr;
  OnPlayRevivalCV = true;
  engine::IEnumerator request = PlayVoice("Revival", 0.0f, false, false);
  while (request.MoveNext()) {
  }
  return nullptr;
}

void CB_Buff_Voice::OnAfterUnitDead() { CB_Coroutine_Utility::Next(PlayVoiceDead()); }

engine::IEnumerator CB_Buff_Voice::PlayVoice(std::string id, float delayInSecond, bool waitUntilCurrentCVFinish,
                                             bool skipUntilCurrentCVFinish) {
  // The line's task holds the buff, so it may outlive the buff's record.
  auto self = std::static_pointer_cast<CB_Buff_Voice>(shared_from_this());
  // The values are passed as parameters, not captured: a coroutine keeps its parameters in its own
  // frame, while captures would die with this temporary lambda.
  return [](std::shared_ptr<CB_Buff_Voice> buff, std::string voiceId, float delay, bool wait,
            bool skip) -> engine::IEnumerator {
    CB_Coroutine::StartNewCoroutine(buff->internalActualWaitAndPlayVoice(std::move(voiceId), delay, wait, skip));
    co_return;
  }(std::move(self), std::move(id), delayInSecond, waitUntilCurrentCVFinish, skipUntilCurrentCVFinish);
}

engine::IEnumerator CB_Buff_Voice::internalActualWaitAndPlayVoice(std::string id, float delayInSecond,
                                                                  bool waitUntilCurrentCVFinish,
                                                                  bool skipUntilCurrentCVFinish) {
  auto self = std::static_pointer_cast<CB_Buff_Voice>(shared_from_this());
  return [](std::shared_ptr<CB_Buff_Voice> buff, std::string voiceId, float delay, bool wait,
            bool skip) -> engine::IEnumerator {
    if (delay > 0.0f) co_yield engine::WaitForSeconds(delay);
    // A line with the same id as the last one does not wait and is left to the end-time check
    // below. If nothing is left to wait for, the task still yields once.
    if (wait && buff->_lastPlayAudioID != voiceId) {
      const float left = buff->nextSafeToPlayCvTime - engine::Time::time();
      if (left > 0.0f) {
        co_yield engine::WaitForSeconds(left);
      } else {
        co_yield nullptr;
      }
    }
    if (skip && buff->nextSafeToPlayCvTime - engine::Time::time() >= 0.0f) co_return;
    // The owner and its view are looked up after the waits, because they may have changed or gone
    // meanwhile.
    UnitPtr owner = buff->unitObject();
    std::shared_ptr<IB_UnitView> view = owner ? owner->UnitView() : nullptr;
    IB_UnitLook* look = IB_UnitLook::Of(view);
    std::shared_ptr<CB_UnitAsset> asset = look ? owner->UnitAsset() : nullptr;
    std::shared_ptr<CB_UnitSoundboard> board = asset ? unitasset::SoundBoard(*asset) : nullptr;
    // Ending here leaves the spacing state untouched, so a request that finds no board does not
    // hold back later ones.
    if (!board) co_return;
    std::vector<const CB_UnitSoundboard::Entry*> entries = board->GetAllClipById(voiceId);
    if (entries.empty()) co_return;
    const CB_UnitSoundboard::Entry* picked = entries[static_cast<size_t>(engine::Random::Range(0, static_cast<int32_t>(entries.size())))];
    // The limit is needed because all entries may hold the same clip; after MAX_REDRAWS a repeat
    // is accepted.
    for (int redraw = 0; entries.size() >= 2 && picked->clip == buff->_lastPlayAudioClip && redraw < MAX_REDRAWS;
         ++redraw)
      picked = entries[static_cast<size_t>(engine::Random::Range(0, static_cast<int32_t>(entries.size())))];
    if (!picked->clip) {
      engine::GameObject* object = view->ViewObject();
      engine::Debug::LogError("try play CV of id [" + voiceId + "], by " + (object ? object->name() : std::string()) +
                              "...failed, no clip found. did you assign id with none in soundboard?");
      co_return;
    }
    const float now = engine::Time::time();
    const float length = picked->clip->length;
    // With a line ending at 10 s, a 2 s clip at 8 s would end at 10 s, before 10.25, and is
    // dropped; a 3 s clip ends at 11 s and takes over.
    if (now + length < buff->nextSafeToPlayCvTime + MIN_OVERLAP_END) co_return;
    // There is no yield between the check and these writes, so no other line's task can slip in
    // between.
    buff->nextSafeToPlayCvTime = now + length;
    buff->_lastPlayAudioClip = picked->clip;
    buff->_lastPlayAudioID = voiceId;
    look->PlayVoice(picked->clip);
  }(std::move(self), std::move(id), delayInSecond, waitUntilCurrentCVFinish, skipUntilCurrentCVFinish);
}

// Plays through the app's audio manager instead of the unit's view and skips the spacing checks,
// so a death is heard even over a playing line.
engine::IEnumerator CB_Buff_Voice::PlayVoiceDead() {
  auto self = std::static_pointer_cast<CB_Buff_Voice>(shared_from_this());
  return [](std::shared_ptr<CB_Buff_Voice> buff) -> engine::IEnumerator {
    UnitPtr owner = buff->unitObject();
    std::shared_ptr<IB_UnitView> view = owner ? owner->UnitView() : nullptr;
    std::shared_ptr<CB_UnitAsset> asset = view ? owner->UnitAsset() : nullptr;
    std::shared_ptr<CB_UnitSoundboard> board = asset ? unitasset::SoundBoard(*asset) : nullptr;
    CB_UnitSoundboard::ClipPtr clip = board ? board->GetRandomClipById("Dead") : nullptr;
    if (clip && CGlobalManager::IsInstanceExist()) {
      if (CAudioManager* audio = CGlobalManager::AudioManager()) audio->PlayVoice(clip);
    }
    co_return;
  }(std::move(self));
}
