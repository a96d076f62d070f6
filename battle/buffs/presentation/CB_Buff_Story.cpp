/*
 * Runs a story as one step of the battle's coroutine queue and ties together the queued step, the
 * story player's finish event and the battle's hooks through flags on the buff. The finish event
 * sets storyEnded, a flagged hook sees that and sets waitBlockEnded, and the queued step sees that
 * in turn and hands the battle back. When the design data does not hold the queue, the finish
 * event does the hand-back itself. OnSetup has to come before the queued step runs, since it fills
 * buffInfo and makes the player.
 */
#include "battle/buffs/presentation/CB_Buff_Story.h"

#include <set>

#include "battle/core/CB_Manager.h"
#include "battle/modes/IB_ModePresentation.h"
#include "battle/units/CB_UnitObject.h"
#include "core/base/CLog.h"
#include "core/tasks/CB_Coroutine_Utility.h"
#include "data/CDatabase.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "data/CB_StoryData.h"
#include "story/player/QvStory_BattleStoryPlayer.h"

namespace {

IB_ModePresentation* BattleUI() { return IB_ModePresentation::Current(); }

}  // namespace

CB_Buff_Story::CB_Buff_Story() = default;

CB_Buff_Story::~CB_Buff_Story() { Unsubscribe(); }

// A handler of -1 means no subscription, so a repeated call does nothing. The destructor needs
// this too, since StoryPlayer() lets others hold the player longer than the buff lives.
void CB_Buff_Story::Unsubscribe() {
  if (player_ && finishHandler_ >= 0) player_->OnAllStoryFullyFinish.Remove(finishHandler_);
  finishHandler_ = -1;
}

void CB_Buff_Story::OnSetup() {
  CB_Buff_General::OnSetup();
  // Starting from a fresh BuffInfo keeps values of an earlier set-up out. A field absent from the
  // parameters falls back to its default, so BlockAnimationQueue is true unless the data says
  // otherwise.
  buffInfo = BuffInfo();
  if (auto record = buffData(); record && record->m_param) CSON::ToObject(*record->m_param, buffInfo);
  if (!player_) player_ = std::make_shared<QvStory_BattleStoryPlayer>();
}

void CB_Buff_Story::OnAttach() {
  CB_Buff_General::OnAttach();
  if (IsDead()) return;
  // A simulated action tells no story.
  if (CB_Manager* manager = CB_Manager::Instance(); manager && manager->WorldMode() == CB_Manager::EWorldMode::MOCK) {
    Detach();
    return;
  }
  storyEnded = false;
  // Input is blocked here and not in the queued step, so that the player cannot act while that
  // step waits its turn. HandBack lifts the block.
  if (IB_ModePresentation* ui = BattleUI()) ui->BlockAllScreenInput(true);
  // Ordered after every step of the current action.
  CB_Coroutine_Utility::ActionNumber += 1;
  // With ActionNumber 4 and sub-action 0, the story is queued under 5 and 1. Whatever queues next
  // reads the same counters, so they go back to 4 and 0 right after.
  CB_Coroutine_Utility::SubAction(CB_Coroutine_Utility::SubAction() + 1);
  CB_Coroutine_Utility::Next(StartPlayStory());
  CB_Coroutine_Utility::SubAction(CB_Coroutine_Utility::SubAction() - 1);
  CB_Coroutine_Utility::ActionNumber -= 1;
}

engine::IEnumerator CB_Buff_Story::StartPlayStory() {
  auto self = std::static_pointer_cast<CB_Buff_Story>(shared_from_this());
  // The buff is a parameter and not a capture: a coroutine keeps its parameters in its own frame,
  // while captures would die with the temporary lambda. The strong pointer also keeps the buff
  // alive until the step ends.
  return [](std::shared_ptr<CB_Buff_Story> buff) -> engine::IEnumerator {
    if (IB_ModePresentation* ui = BattleUI()) {
      ui->ShowAllUI(false);
      ui->ViewControlEnabled(false);
    }
    co_yield engine::WaitForSeconds(STORY_PAUSE);
    const BuffInfo& info = buff->buffInfo;
    std::shared_ptr<CB_StoryData> story = CDatabase::Story().GetData(info.StoryId);
    if (!story) engine::Debug::LogError("story not found: " + info.StoryId);
    if (story) CLog::Info("the story \"" + info.StoryId + "\" is told", "Buff");
    // A missing row does not end the step: the UI is hidden by now, and only the later hand-back
    // restores it.
    buff->player_->Init(story);
    std::weak_ptr<CB_Buff_Story> weak = buff;
    buff->Unsubscribe();
    // The handler holds the buff weakly because the buff owns the player; a strong pointer would
    // close a cycle that frees neither.
    buff->finishHandler_ = buff->player_->OnAllStoryFullyFinish.Add([weak] {
      if (auto b = weak.lock()) b->StoryFinishedCallback();
    });
    for (CEventBuff& record : buff->buffInfo.EventBuff) {
      record.ThisBuff = buff;
      // This points into the EventBuff vector, which must not grow or be replaced while the player
      // can still call the delegate.
      CEventBuff* event = &record;
      buff->player_->AddTriggerableCoroutineDelegateToPool(record.EventName, [weak, event]() -> engine::IEnumerator {
        // The record lives as long as the buff that holds it.
        if (!weak.lock()) return nullptr;
        return event->Trigger();
      });
    }
    // Input goes off before the start because a story may end inside StartNow. Its finish callback
    // then turns the input on again, and the reverse order would leave it off.
    if (IB_ModePresentation* ui = BattleUI()) ui->BattleInputEnabled(false);
    IB_ModePresentation* shown = BattleUI();
    buff->player_->StartNow(story && shown ? shown->StoryController() : nullptr);
    if (!buff->buffInfo.BlockAnimationQueue) co_return;
    // With no block flag no hook sets waitBlockEnded, so the step only pauses again: 0.3 s before
    // the story and 0.3 s after its start, about 0.6 s until the hand-back.
    if (!buff->AnyBlockFlag()) {
      co_yield engine::WaitForSeconds(STORY_PAUSE);
    } else {
      // Released by the first block hook that runs after the story's end; a battle whose hooks
      // cannot run while this step holds the queue goes on after the bound.
      const double deadline = engine::Time::timeAsDouble() + STORY_BOUND;
      while (!buff->waitBlockEnded) {
        if (engine::Time::timeAsDouble() > deadline) {
          engine::Debug::LogWarning("[Story] no block hook released the story \"" + buff->buffInfo.StoryId +
                                    "\" in time; the battle goes on");
          break;
        }
        co_yield nullptr;
      }
      co_yield engine::WaitForSeconds(STORY_PAUSE);
    }
    buff->HandBack();
  }(std::move(self));
}

void CB_Buff_Story::HandBack() {
  // Both the queued step and the finish callback can lead here; the flag lets the restore and the
  // detach happen once.
  if (handedBack) return;
  handedBack = true;
  if (IB_ModePresentation* ui = BattleUI()) {
    ui->ViewControlEnabled(true);
    ui->ShowAllUI(true);
    ui->BlockAllScreenInput(false);
  }
  Detach();
}

void CB_Buff_Story::StoryFinishedCallback() {
  // A second finish event would attach the final buffs twice.
  if (storyEnded) return;
  storyEnded = true;
  if (IB_ModePresentation* ui = BattleUI()) ui->BattleInputEnabled(true);
  if (UnitPtr owner = unitObject()) AttachBuffToTargets(owner);
  Unsubscribe();
  // This comes last because HandBack detaches the buff, while the lines above still need its
  // owner. With the queue held, StartPlayStory hands back instead.
  if (!buffInfo.BlockAnimationQueue) HandBack();
}

engine::IEnumerator CB_Buff_Story::BlockUntilStoryEnded(bool flag) {
  // A hook without its flag returns no coroutine and leaves waitBlockEnded alone. With only
  // BlockAt_TurnEnd set, a turn start passes by and a turn end releases the story step.
  if (!flag) return nullptr;
  auto self = std::static_pointer_cast<CB_Buff_Story>(shared_from_this());
  return [](std::shared_ptr<CB_Buff_Story> buff) -> engine::IEnumerator {
    const double deadline = engine::Time::timeAsDouble() + STORY_BOUND;
    while (!buff->storyEnded) {
      if (engine::Time::timeAsDouble() > deadline) {
        engine::Debug::LogWarning("[Story] the story \"" + buff->buffInfo.StoryId +
                                  "\" did not end in time; the battle goes on");
        break;
      }
      co_yield nullptr;
    }
    // This is set after a timeout as well, so the step held in StartPlayStory is released either
    // way. If the story is over before the hook runs, the loop is skipped.
    buff->waitBlockEnded = true;
  }(std::move(self));
}

engine::IEnumerator CB_Buff_Story::OnTurnStart() { return BlockUntilStoryEnded(buffInfo.BlockAt_TurnStart); }

engine::IEnumerator CB_Buff_Story::OnAfterAnyUnitAction(const UnitPtr& unit, const NodePtr& node) {
  (void)unit, (void)node;
  return BlockUntilStoryEnded(buffInfo.BlockAt_AfterAction);
}

engine::IEnumerator CB_Buff_Story::OnTurnEnd() { return BlockUntilStoryEnded(buffInfo.BlockAt_TurnEnd); }

engine::IEnumerator CB_Buff_Story::CEventBuff::Trigger() {
  // Raised again on each call, so an event named twice in a dialogue waits both times.
  wait = true;
  std::shared_ptr<CB_Buff_Story> story = ThisBuff.lock();
  if (story) {
    if (UnitPtr owner = story->unitObject()) story->AttachBuffToTargets(owner, Buff);
  }
  // Queued after the buffs are attached, so that this marker step stands behind the steps they
  // queued. When the queue reaches it, it clears wait.
  CB_Coroutine_Utility::Next(WaitAnimationFinish());
  // The keep parameter holds the buff, and with it the record behind the raw pointer, for as long
  // as the wait runs.
  return [](std::shared_ptr<CB_Buff_Story> keep, CEventBuff* record) -> engine::IEnumerator {
    const double deadline = engine::Time::timeAsDouble() + STORY_BOUND;
    while (record->wait) {
      if (engine::Time::timeAsDouble() > deadline) {
        engine::Debug::LogWarning("[Story] the battle's queue did not play the buffs of the story event \"" +
                                  record->EventName + "\" in time; the story goes on");
        record->wait = false;
        break;
      }
      co_yield nullptr;
    }
    (void)keep;
  }(std::move(story), this);
}

engine::IEnumerator CB_Buff_Story::CEventBuff::WaitAnimationFinish() {
  return [](std::weak_ptr<CB_Buff_Story> owner, CEventBuff* record) -> engine::IEnumerator {
    // The queue may reach this step after the buff is gone. The record is part of the buff, so it
    // is touched only if the buff can still be locked.
    if (owner.lock()) record->wait = false;
    co_return;
  }(ThisBuff, this);
}

std::vector<std::shared_ptr<CSON>> CB_Buff_Story::EventDescriptors() const {
  std::vector<std::shared_ptr<CSON>> entries;
  for (const CEventBuff& record : buffInfo.EventBuff) {
    if (!record.Buff) continue;
    for (const auto& element : record.Buff->Elements())
      if (element && element->ElementType() == CSON::Element::EElementType::OBJECT) entries.push_back(element->Object());
  }
  return entries;
}

void CB_Buff_Story::GetAssetIds(EDependencyMode mode, std::unordered_set<std::string>& output_assets) {
  CB_Buff_General::GetAssetIds(mode, output_assets);
  for (const auto& entry : EventDescriptors())
    CB_Buff_General::Probe(*entry, [&](const std::shared_ptr<CB_Buff>& buff) {
      buff->GetAssetIds(EDependencyMode::FULL, output_assets);
    });
}

std::optional<std::vector<CDatabaseRow>> CB_Buff_Story::GetSubDatabaseRowIds() {
  std::vector<CDatabaseRow> rows;
  // Rows are keyed by database and id, and the first sighting fixes the order: a story named both
  // by an event buff and by StoryId is listed once, in the event buff's place.
  std::set<std::pair<int32_t, std::string>> seen;
  auto add = [&](const std::optional<std::vector<CDatabaseRow>>& more) {
    if (!more) return;
    for (const auto& row : *more)
      if (seen.emplace(static_cast<int32_t>(row.Database), row.RowId).second) rows.push_back(row);
  };
  add(CB_Buff_General::GetSubDatabaseRowIds());
  for (const auto& entry : EventDescriptors())
    CB_Buff_General::Probe(*entry, [&](const std::shared_ptr<CB_Buff>& buff) { add(buff->GetSubDatabaseRowIds()); });
  if (!buffInfo.StoryId.empty()) add(std::vector<CDatabaseRow>{CDatabaseRow{EDatabaseType::STORY, buffInfo.StoryId}});
  return rows;
}

void CB_Buff_Story::OnResumeState() {
  CB_Buff_General::OnResumeState();
  // A story is not told again in a resumed battle.
  Detach();
}
