#pragma once
// The client's run of one stage, as a player would: once the lobby is ready it picks the stage
// (the one named, or the campaign's next stage not yet cleared), opens the stage
// select on its chapter, forms the first team with the auto formation and enters with it, turns
// auto play on (or, where the player has not opened it yet, plays the player's turns by hand),
// waits for the battle's end within a bound, goes through the result and back to the lobby. One log line per step; a
// step that cannot go on ends the run as failed with a line that says why, never a hang.
// The stage named "arena" plays one ranked arena match instead: the lobby's arena page with its
// season, rank and opponent, its fight button, the same team formation, the battle in the arena
// mode with the PvP start and result screens, the result with what the server granted, and back
// to the lobby.
#include <cstdint>
#include <string>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "core/math/CGridVector.h"
#include "battle/result/CBR_BattleResultManager.h"
#include "engine/base/Ref.h"

class CB_ActionContainer;
class CB_UnitObject;
class CBR_BattleResultManager;
class CUI_TutorialBox;
class CUI_Utility;
class QvStory_PrefabMasterController;

class StageRun {
 public:
  struct Options {
    std::string stageId;            // empty: the campaign's next stage not cleared; kArena: a match
    int64_t battleFrames = 300000;   // frames the battle may take before the run gives up
    int64_t stepFrames = 3000;      // frames any other step may take
  };
  static constexpr const char* kArena = "arena";

  enum class EStep : int32_t {
    WaitLobby,
    OpenSelect,
    Enter,
    Form,
    WaitEnter,
    WaitBattle,
    Battle,
    Result,
    BackToLobby,
    OpenArena,
    PvpResult,
    Story,
    Done,
    Failed
  };

  explicit StageRun(Options options) : options_(std::move(options)) {}
  // Called once a frame after the engine's step.
  void Frame();
  bool Finished() const { return step_ == EStep::Done || step_ == EStep::Failed; }
  bool Failed() const { return step_ == EStep::Failed; }
  bool Done() const { return step_ == EStep::Done; }
  EStep Step() const { return step_; }
  const std::string& StageId() const { return stageId_; }

  // The stage a run plays when none is named: the campaign's next stage, battle or story, in
  // chapter order over the regular chapters with a main chapter number; where that stage is
  // locked (or all are cleared), the last cleared battle stage, played again; empty without
  // tables or when nothing is cleared or open.
  static std::string ChooseStage();

 private:
  void Go(EStep step);
  void Fail(const std::string& why);
  // Plays a turn of the player's by hand while auto play is not open: each card in hand is
  // picked as the card bar does and aimed and released on an enemy with the pointer; a card that
  // finds no valid aim is passed over, and the turn is ended once no card is left to try.
  void PlayByHand();
  // Pages through a tutorial box the battle shows and closes it, as a player reads it; true while
  // one is open.
  bool ReadTutorial();
  // Follows a lobby tutorial the progress script started, as a player follows it: the darkened
  // screen tapped once the guide's line is out (a tap while it is typed shows it whole), the
  // highlighted copy of a button pressed; true while one is queued or plays.
  bool FollowTutorial();
  // Closes a scripted lesson's box as a player does once it is read (a tap on the screen or on the
  // box, as the box asks); true while one waits for it.
  bool ReadLessonBox();
  // Reads a book page the battle shows and closes it with its close button, as a player does;
  // true while a page is open.
  bool ReadBookPage();
  // Places the units as a player does while the battle's pre-battle placement is up: drags the
  // first unit one grid step towards the enemy with the pointer, then confirms; true while the
  // placement is up.
  bool Place();
  // Picks the card up from the card bar and drags it out, as a player's pointer does (the card's
  // reach shows round the unit while it is held); whether the turn took it.
  bool UseCardFromTheBar(const std::shared_ptr<CB_UnitObject>& unit, const std::shared_ptr<CB_ActionContainer>& card);
  // A story stage: opened from its entry in the stage list as a player taps it, then read as a
  // player reads it (each box clicked once its text is out, the first choice picked), back to the
  // lobby with the stage cleared.
  void EnterStoryStage();
  void ReadStory();
  // Clicks the story on one step as a player reads it: the first choice once its box can be
  // pressed, else the newest box once its text is out; whether it clicked.
  bool ClickStory(QvStory_PrefabMasterController& player);
  // Reads a story the battle tells over the battle, as ReadStory does; true while one plays.
  bool ReadBattleStory();
  // Presses YES on the first question box that takes a press; whether one was pressed.
  static bool PressYes();
  // Answers a dungeon run's screens as a player does, one press every half second: takes the
  // offer's first artifact (for a member artifact, the first member), and on the room map taps the
  // first room that can be entered; true while one of them is up.
  bool AnswerDungeon();

  enum class EHand : int32_t { Idle, Aim, Press, Release, Check };

  Options options_;
  EStep step_ = EStep::WaitLobby;
  int64_t frames_ = 0;   // frames spent in the current step
  int32_t wait_ = 0;
  std::string stageId_;
  // The stage the run chose and, after it, the battles the progress script entered on its own.
  std::string chosenStageId_;
  std::vector<std::string> scriptedStageIds_;
  std::string chapterId_;
  std::string stageLevel_;  // the difficulty whose list holds the stage
  int32_t presses_ = 0;
  int64_t tutorialFrames_ = 0;
  // The tutorial boxes under the UI utility's overlay, as gathered at a count of the object changes.
  std::vector<CUI_TutorialBox*> tutorialBoxes_;
  const CUI_Utility* tutorialBoxesOf_ = nullptr;
  uint64_t tutorialBoxesAt_ = ~uint64_t{0};
  int64_t lobbyTutorialFrames_ = 0;
  bool tutorialActed_ = false;  // the follow pressed or tapped something since the step's count was reset
  int32_t lobbyTutorialDarkWithoutLine_ = 0;  // checks in a row that found the screen dark without a line
  std::string lobbyTutorialSaid_;  // the lobby tutorial chapter last announced
  int64_t bookPageFrames_ = 0;
  int64_t lessonBoxFrames_ = 0;
  std::string lessonBoxSaid_;  // the lesson's box last told
  int32_t formStep_ = 0;  // on the team formation page: 0 AUTO, 1 its question, 2 the start
  EHand hand_ = EHand::Idle;
  int32_t handFrames_ = 0;       // frames in the current hand step
  int32_t handUnit_ = -1;        // the unit and tick whose turn the tried cards belong to
  int32_t handTick_ = -1;
  bool handLooked_ = false;      // the player has taken in the field at this turn's start
  int32_t handCard_ = -1;        // the card being tried, by its id
  int32_t handTarget_ = -1;      // the unit aimed at
  std::vector<int32_t> handTried_;  // cards tried in this turn's current cycle
  bool handMoveAimsMade_ = false;           // the spots to walk to are chosen for this turn
  std::vector<CGridVector> handMoveAims_;  // spots not tried yet, nearest first
  CGridVector handMoveAim_;                // the spot being tried
  CGridVector handFrom_;            // where the unit stood before its move
  bool resultLogged_ = false;
  bool resumed_ = false;           // the battle is the saved one, resumed at the title
  bool freshAfterResume_ = false;  // the saved battle could not be set up: the stage is played afresh
  // The result's objects once it was set up, its step and the frames spent in that step without a
  // popup to answer.
  std::unordered_set<int32_t> resultObjects_;
  int32_t resultStateFrames_ = 0;
  bool downloadSaid_ = false;  // the download over the result is told once per download
  CBR_BattleResultManager::State resultState_ = CBR_BattleResultManager::State::Page1;
  static constexpr int32_t kResultStallFrames = 900;
  // The result scene's manager once found: a search of every scene each frame costs more than
  // the frame.
  engine::Ref<CBR_BattleResultManager> result_;
  bool arena_ = false;        // the run plays an arena match
  int32_t arenaStep_ = 0;     // on the arena's pages: 0 hub, 1 ranking, 2 defence field and its unit list, 5 back on the field, 3 ranking, 4 next opponent
  bool keepChecked_ = false;  // the defence field's keep was checked against its record
  bool rewardLogged_ = false;  // the PvP result page was told
  bool pvpRewardLogged_ = false;  // the PvP reward page was told
  bool timeLimitLogged_ = false;
  bool reachLogged_ = false;  // the first held card's reach was told
  int32_t placeStep_ = 0;     // the placement: 0 look, 1 press, 2 drag, 3 release, 4 confirm, 5 done
  int32_t placeFrames_ = 0;
  int32_t placeUnit_ = -1;
  CGridVector placeFrom_;
  std::optional<CGridVector> placeAim_;  // where the first unit is dragged; none: it stays
  int32_t dungeonFrames_ = 0;  // frames a dungeon screen has been up
  int32_t dungeonStep_ = 0;    // presses made on the screen that is up
  bool dungeonAuto_ = false;   // auto play was on when the screen came up
  bool storyStage_ = false;    // the stage is a story stage
  bool storySeen_ = false;     // its story scene has been reached
  int32_t storyBoxes_ = 0;     // boxes read
  int32_t storyChoices_ = 0;   // choices picked
  engine::Ref<QvStory_PrefabMasterController> battleStory_;  // the battle's story being read
  int64_t battleStoryFrames_ = 0;
};
