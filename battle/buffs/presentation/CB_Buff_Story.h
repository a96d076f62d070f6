#pragma once
// A story scene in the middle of a battle: the buff hides the battle UI, plays the story in a story
// player of its own, lets the story attach buffs to the owner at named moments of its dialogue,
// and hands the battle back once the story is over. Design data decides how hard the story holds
// the battle: whether its start step holds the battle's step queue, and at which of the battle's
// hooks (turn start, after any action, turn end) the battle waits for the story to end. Every wait
// has an end: a story that never finishes, or a queue that never plays a story event's buffs, lets
// the battle go on after a bound of game time, with a log line. A resumed battle drops the story.
#include <memory>
#include <string>
#include <vector>

#include "battle/buffs/CB_BuffFactory.h"
#include "battle/buffs/CB_Buff_General.h"
#include "engine/base/RecordFields.h"

class QvStory_BattleStoryPlayer;

class CB_Buff_Story : public CB_Buff_General {
 public:
  static constexpr const char* TYPE_NAME = "Story";
  // Game time around the story's start and its hand-back.
  static constexpr float STORY_PAUSE = 0.3f;
  // Seconds of game time (never the machine's clock, so a slow or fast-stepped machine plays the
  // same battle) after which a wait for the story's end, or for the battle's queue behind a story
  // event, gives up. A player reads at their own pace, the story player sets its own game speed,
  // and the queue behind an event may still be showing a whole turn's worth of time passing, so
  // the bound is the story field buff's one rather than a single move's.
  static constexpr float STORY_BOUND = 600.0f;

  struct CEventBuff {
    std::string EventName;
    std::shared_ptr<CSON> Buff;
    std::weak_ptr<CB_Buff_Story> ThisBuff;
    bool wait = true;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(CEventBuff, EventName), CLIENT_FIELD(CEventBuff, Buff)};
    }
    // Run by the story player when a dialogue names EventName: attaches the buffs and waits until
    // the battle's queue has played what they queued.
    engine::IEnumerator Trigger();
    engine::IEnumerator WaitAnimationFinish();
  };
  struct BuffInfo {
    std::string StoryId;
    bool BlockAt_TurnStart = false;
    bool BlockAt_AfterAction = false;
    bool BlockAt_TurnEnd = false;
    bool BlockAnimationQueue = true;
    std::vector<CEventBuff> EventBuff;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(BuffInfo, StoryId),          CLIENT_FIELD(BuffInfo, BlockAt_TurnStart),
                        CLIENT_FIELD(BuffInfo, BlockAt_AfterAction), CLIENT_FIELD(BuffInfo, BlockAt_TurnEnd),
                        CLIENT_FIELD(BuffInfo, BlockAnimationQueue), CLIENT_FIELD(BuffInfo, EventBuff)};
    }
  };

  CB_Buff_Story();
  ~CB_Buff_Story() override;

  std::string GetBuffClassName() const override { return TYPE_NAME; }
  void OnSetup() override;
  void OnAttach() override;
  engine::IEnumerator OnTurnStart() override;
  engine::IEnumerator OnAfterAnyUnitAction(const UnitPtr& unit, const NodePtr& node) override;
  engine::IEnumerator OnTurnEnd() override;
  void GetAssetIds(EDependencyMode mode, std::unordered_set<std::string>& output_assets) override;
  std::optional<std::vector<CDatabaseRow>> GetSubDatabaseRowIds() override;
  void OnResumeState() override;

  engine::IEnumerator StartPlayStory();
  void StoryFinishedCallback();

  // The player the story plays in (made at set-up).
  const std::shared_ptr<QvStory_BattleStoryPlayer>& StoryPlayer() const { return player_; }

  BuffInfo buffInfo;
  bool storyEnded = false;
  bool waitBlockEnded = false;
  // Whether the battle has been handed back (UI, camera and screen input restored).
  bool handedBack = false;

 private:
  bool AnyBlockFlag() const {
    return buffInfo.BlockAt_TurnStart || buffInfo.BlockAt_AfterAction || buffInfo.BlockAt_TurnEnd;
  }
  engine::IEnumerator BlockUntilStoryEnded(bool flag);
  void HandBack();
  void Unsubscribe();
  // Every event buff descriptor, in record order.
  std::vector<std::shared_ptr<CSON>> EventDescriptors() const;

  std::shared_ptr<QvStory_BattleStoryPlayer> player_;
  int finishHandler_ = -1;
};

CLIENT_REGISTER_BUFF(CB_Buff_Story, CB_Buff_Story::TYPE_NAME);
