#pragma once
// Four modes that put scripted presentation around a battle and decide no outcome of their own:
// the story mode plays dialogue at the game's start, the formation's start, a win and given waves;
// the tutorial mode shows a paged tutorial box at the game's start when its lock conditions
// allow; the intro mode plays the intro cinematic at the game's start; the cinematic mode is a
// stage that is only a cinematic and leaves for the lobby on a given event. None of them forwards
// events to views or keeps saved state.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/modes/CB_FieldBuff_General.h"
#include "engine/base/Event.h"

class QvStory_BattleStoryPlayer;

class CB_FieldBuff_Story : public CB_FieldBuff_General {
 public:
  static constexpr const char* TYPE_NAME = "Story";
  // Game time around a story, before it starts and after it ends.
  static constexpr float STORY_PAUSE = 0.3f;
  // A story player that never ends its story lets the battle go on after this much real time.
  static constexpr float STORY_TIMEOUT = 600.0f;

  struct CWaveStory {
    std::string Story;
    int32_t Number = 0;
    static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CWaveStory, Story), CLIENT_FIELD(CWaveStory, Number)}; }
  };
  struct CLevelInfo {
    std::vector<std::string> LoadStoryIds;
    std::string GameStart;
    std::string FormationStart;
    std::string GameWin;
    std::vector<CWaveStory> Wave;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(CLevelInfo, LoadStoryIds), CLIENT_FIELD(CLevelInfo, GameStart),
                        CLIENT_FIELD(CLevelInfo, FormationStart), CLIENT_FIELD(CLevelInfo, GameWin),
                        CLIENT_FIELD(CLevelInfo, Wave)};
    }
  };

  CB_FieldBuff_Story();
  ~CB_FieldBuff_Story() override;

  std::string GetBuffClassName() const override { return TYPE_NAME; }
  void OnSetup() override;
  engine::IEnumerator OnCustomEvent(const std::string& eventName, const std::shared_ptr<CSON>& param) override;
  std::optional<std::vector<CDatabaseRow>> GetSubDatabaseRowIds() override;

  // The story the event plays, or empty for none.
  std::string StoryFor(const std::string& eventName, const CSON* param) const;
  engine::IEnumerator ShowStory(std::string storyId);
  void StoryFinishedCallback();

  CLevelInfo LevelInfo;
  bool storyEnded = false;
  // The stories played so far, in order.
  std::vector<std::string> played;

 private:
  std::shared_ptr<QvStory_BattleStoryPlayer> player_;
  int finishHandler_ = -1;
};

class CB_FieldBuff_Tutorial : public CB_FieldBuff_General {
 public:
  static constexpr const char* TYPE_NAME = "Tutorial";
  // Real time between the box closing and the screen taking taps again.
  static constexpr float CLOSE_PAUSE = 0.5f;
  // A box that was never closed (its template missing) frees the battle after this much real time.
  static constexpr float BOX_TIMEOUT = 3600.0f;

  struct CTutorialBox {
    std::string Title;
    std::string Message;
    std::string ImageId;
    std::string VideoId;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(CTutorialBox, Title), CLIENT_FIELD(CTutorialBox, Message),
                        CLIENT_FIELD(CTutorialBox, ImageId), CLIENT_FIELD(CTutorialBox, VideoId)};
    }
  };
  // The lock conditions "Lock" and "Unlock" are read from the same object by the lock check.
  struct CLevelInfo {
    std::vector<std::string> LocalizationRoot;
    std::vector<CTutorialBox> TutorialBox;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(CLevelInfo, LocalizationRoot), CLIENT_FIELD(CLevelInfo, TutorialBox)};
    }
  };
  // One page as the box shows it.
  struct Page {
    std::string title;
    std::string message;
    std::string imageId;
    std::string videoId;
  };

  std::string GetBuffClassName() const override { return TYPE_NAME; }
  void OnSetup() override;
  engine::IEnumerator OnCustomEvent(const std::string& eventName, const std::shared_ptr<CSON>& param) override;
  void GetAssetIds(EDependencyMode mode, std::unordered_set<std::string>& ids) override;

  // The pages with their texts looked up under the localization root.
  std::vector<Page> BuildPages() const;
  engine::IEnumerator ShowTutorial();

  CLevelInfo LevelInfo;
  bool available = false;
  // Whether a box was opened, and whether it has been closed.
  bool shown = false;
  bool closed = false;
};

class CB_FieldBuff_Intro : public CB_FieldBuff_General {
 public:
  static constexpr const char* TYPE_NAME = "Intro";
  static constexpr const char* INTRO_ASSET = "_FieldBuffData_Intro";
  // An intro that never reports its end lets the battle start after this much real time.
  static constexpr float INTRO_TIMEOUT = 600.0f;

  // What the intro template's player offers the mode.
  class IIntroPlayer {
   public:
    virtual ~IIntroPlayer() = default;
    virtual void PlayNow() = 0;
    virtual engine::Event<>& FinishEvent() = 0;
  };

  ~CB_FieldBuff_Intro() override;
  std::string GetBuffClassName() const override { return TYPE_NAME; }
  void OnSetup() override;
  engine::IEnumerator OnCustomEvent(const std::string& eventName, const std::shared_ptr<CSON>& param) override;

  engine::Ref<engine::GameObject> introObject;
  IIntroPlayer* introPlayer = nullptr;
  bool finished = false;
};

class CB_FieldBuff_Cinematic : public CB_FieldBuff_General {
 public:
  static constexpr const char* TYPE_NAME = "Cinematic";

  std::string GetBuffClassName() const override { return TYPE_NAME; }
  void OnSetup() override;
  void OnAttach() override;
  engine::IEnumerator OnCustomEvent(const std::string& eventName, const std::shared_ptr<CSON>& param) override;
  // Fades to the loading screen, grants the stage as a progress flag and goes to the lobby.
  static engine::IEnumerator Exit();
  // The flag the stage is completed by: the chapter stage's id, else the level's.
  static std::string StageFlag();

  std::string ExitEvent;
};

// Pauses every input action until the battle scene is unloaded (the intro and cinematic stages
// give the player no control).
void CB_PauseInputUntilSceneUnloaded();

CLIENT_REGISTER_FIELD_BUFF(CB_FieldBuff_Story, CB_FieldBuff_Story::TYPE_NAME);
CLIENT_REGISTER_FIELD_BUFF(CB_FieldBuff_Tutorial, CB_FieldBuff_Tutorial::TYPE_NAME);
CLIENT_REGISTER_FIELD_BUFF(CB_FieldBuff_Intro, CB_FieldBuff_Intro::TYPE_NAME);
CLIENT_REGISTER_FIELD_BUFF(CB_FieldBuff_Cinematic, CB_FieldBuff_Cinematic::TYPE_NAME);
