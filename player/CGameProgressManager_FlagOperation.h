#pragma once
// The operations of a progress step: what the client does when the player reaches it (a story, a
// battle, a scene, a message box, an analytics event...). Each is made once from its script
// object when the modifiers are built and run as a step task; a run keeps no state, so a step that
// is run again repeats its presentation. What an operation shows and where it leads the player go
// through the progress manager's presenter (CGameProgressManager_IPresenter.h). Objects the client
// has no kind for are the server's: it carries them out when the step is submitted.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/cson/CSON.h"
#include "engine/loop/IEnumerator.h"

// (included by CGameProgressManager.h)
class CGameProgressManager::IFlagOperation {
 public:
  virtual ~IFlagOperation() = default;
  virtual engine::IEnumerator Operate() = 0;
  // The kind's name, for logs and tests.
  virtual const char* Kind() const = 0;
};

namespace flag_operations {

using IFlagOperation = CGameProgressManager::IFlagOperation;

// The level id of the battle being played (its manager lives or its scene is loaded);
// empty outside a battle.
std::string CurrentBattleLevelId();
// Whether the lobby's manager exists and is ready.
bool LobbyManagerReady();
// A presentation that cannot be shown (its popup, map or menu is not there): the step goes on at
// once, with one log line, rather than waiting for a callback that never comes.
engine::IEnumerator NotBuilt(std::string what);

#define CLIENT_FLAG_OPERATION_KIND(Name) \
  const char* Kind() const override { return #Name; }

class FlagOperation_Story : public IFlagOperation {
 public:
  explicit FlagOperation_Story(std::string storyId) : _storyId(std::move(storyId)) {}
  engine::IEnumerator Operate() override;
  CLIENT_FLAG_OPERATION_KIND(FlagOperation_Story)
  std::string _storyId;
};

class FlagOperation_Battle : public IFlagOperation {
 public:
  explicit FlagOperation_Battle(std::string levelId) : _levelId(std::move(levelId)) {}
  engine::IEnumerator Operate() override;
  CLIENT_FLAG_OPERATION_KIND(FlagOperation_Battle)
  // The entry: a chapter stage's id and its level when the level table lacks the id but the
  // chapter table has such a stage; else no chapter stage and the id as level.
  static std::pair<std::string, std::string> EntryOf(const std::string& id);
  std::string _levelId;
};

class FlagOperation_AddUnit : public IFlagOperation {
 public:
  explicit FlagOperation_AddUnit(const CSON& value);
  engine::IEnumerator Operate() override;
  CLIENT_FLAG_OPERATION_KIND(FlagOperation_AddUnit)
  std::string _unitid;
  bool _showUI = false;
};

class FlagOperation_Lobby : public IFlagOperation {
 public:
  engine::IEnumerator Operate() override;
  CLIENT_FLAG_OPERATION_KIND(FlagOperation_Lobby)
  // Seconds of real time the lobby has to become ready after its load before the step goes on.
  static constexpr float kReadyTimeout = 30.0f;
};

class FlagOperation_LobbyTutorial : public IFlagOperation {
 public:
  explicit FlagOperation_LobbyTutorial(std::string id) : tutorialId(std::move(id)) {}
  engine::IEnumerator Operate() override;
  CLIENT_FLAG_OPERATION_KIND(FlagOperation_LobbyTutorial)
  std::string tutorialId;
};

class FlagOperation_MessageBoxOk : public IFlagOperation {
 public:
  explicit FlagOperation_MessageBoxOk(const std::string& value);
  engine::IEnumerator Operate() override;
  CLIENT_FLAG_OPERATION_KIND(FlagOperation_MessageBoxOk)
  std::vector<std::string> _mess;
};

class FlagOperation_Debug : public IFlagOperation {
 public:
  explicit FlagOperation_Debug(std::string mess) : _mess(std::move(mess)) {}
  engine::IEnumerator Operate() override;
  CLIENT_FLAG_OPERATION_KIND(FlagOperation_Debug)
  std::string _mess;
};

class FlagOperation_Scene : public IFlagOperation {
 public:
  struct Param {
    std::string SceneName;
    int32_t LoadingScreenMode = 0;
  };
  explicit FlagOperation_Scene(const CSON& value);
  engine::IEnumerator Operate() override;
  CLIENT_FLAG_OPERATION_KIND(FlagOperation_Scene)
  Param p;
};

class FlagOperation_AnalyticsLog : public IFlagOperation {
 public:
  explicit FlagOperation_AnalyticsLog(const CSON& value);
  engine::IEnumerator Operate() override;
  CLIENT_FLAG_OPERATION_KIND(FlagOperation_AnalyticsLog)
  std::string _eventType;
  std::map<std::string, std::string> _param;
};

class FlagOperation_PromptReview : public IFlagOperation {
 public:
  engine::IEnumerator Operate() override;
  CLIENT_FLAG_OPERATION_KIND(FlagOperation_PromptReview)
};

// The announcements and lobby pointers.
class FlagOperation_ShowDiffUnlock : public IFlagOperation {
 public:
  explicit FlagOperation_ShowDiffUnlock(const CSON& value);
  engine::IEnumerator Operate() override;
  CLIENT_FLAG_OPERATION_KIND(FlagOperation_ShowDiffUnlock)
  std::string _ChapterId;
  int32_t _LevelName = 0;  // EStageLevelName
};

class FlagOperation_ShowChapterUnlock : public IFlagOperation {
 public:
  explicit FlagOperation_ShowChapterUnlock(const CSON& value);
  engine::IEnumerator Operate() override;
  CLIENT_FLAG_OPERATION_KIND(FlagOperation_ShowChapterUnlock)
  // Seconds of real time the sequence waits for the lobby, the world map and the chapter's button.
  static constexpr float kWaitSeconds = 10.0f;
  std::string ChapterId, FromChapterId;
};

class FlagOperation_ShowExploreUnlock : public IFlagOperation {
 public:
  explicit FlagOperation_ShowExploreUnlock(const CSON& value);
  engine::IEnumerator Operate() override;
  CLIENT_FLAG_OPERATION_KIND(FlagOperation_ShowExploreUnlock)
  std::string _BranchId;
};

class FlagOperation_ShowFunctionUnlock : public IFlagOperation {
 public:
  explicit FlagOperation_ShowFunctionUnlock(const CSON& value);
  engine::IEnumerator Operate() override;
  CLIENT_FLAG_OPERATION_KIND(FlagOperation_ShowFunctionUnlock)
  std::string _SpriteId, _TextId;
};

class FlagOperation_ShowFunctionInMenu : public IFlagOperation {
 public:
  explicit FlagOperation_ShowFunctionInMenu(const CSON& value);
  engine::IEnumerator Operate() override;
  CLIENT_FLAG_OPERATION_KIND(FlagOperation_ShowFunctionInMenu)
  std::string _Flag;
};

class FlagOperation_ShowFunctionInUrl : public IFlagOperation {
 public:
  explicit FlagOperation_ShowFunctionInUrl(const CSON& value);
  engine::IEnumerator Operate() override;
  CLIENT_FLAG_OPERATION_KIND(FlagOperation_ShowFunctionInUrl)
  std::string _Flag, _Url;
  CSON::CSONPtr _Param;
};

class FlagOperation_TutorialBox : public IFlagOperation {
 public:
  struct Page {
    std::string Title, Message, ImageId, VideoId;
  };
  explicit FlagOperation_TutorialBox(const CSON& value);
  engine::IEnumerator Operate() override;
  CLIENT_FLAG_OPERATION_KIND(FlagOperation_TutorialBox)
  std::vector<std::string> LocalizationRoot;
  std::vector<Page> TutorialBox;
};

class FlagOperation_ServerOperation : public IFlagOperation {
 public:
  explicit FlagOperation_ServerOperation(CSON::CSONPtr object) : cson(std::move(object)) {}
  engine::IEnumerator Operate() override;
  CLIENT_FLAG_OPERATION_KIND(FlagOperation_ServerOperation)
  CSON::CSONPtr cson;
};

// Kinds the server carries out now; no script key makes them.
class FlagOperation_AddItem : public IFlagOperation {
 public:
  explicit FlagOperation_AddItem(std::string value) : _value(std::move(value)) {}
  engine::IEnumerator Operate() override;
  CLIENT_FLAG_OPERATION_KIND(FlagOperation_AddItem)
  std::string _value;
};
class FlagOperation_SetFlag : public IFlagOperation {
 public:
  explicit FlagOperation_SetFlag(std::string value) : _value(std::move(value)) {}
  engine::IEnumerator Operate() override;
  CLIENT_FLAG_OPERATION_KIND(FlagOperation_SetFlag)
  std::string _value;
};
class FlagOperation_SetDefaultTeam : public IFlagOperation {
 public:
  engine::IEnumerator Operate() override;
  CLIENT_FLAG_OPERATION_KIND(FlagOperation_SetDefaultTeam)
};
class FlagOperation_Save : public IFlagOperation {
 public:
  explicit FlagOperation_Save(const std::string& value);
  engine::IEnumerator Operate() override;
  CLIENT_FLAG_OPERATION_KIND(FlagOperation_Save)
  std::vector<std::string> _kinds;
};

#undef CLIENT_FLAG_OPERATION_KIND

}  // namespace flag_operations
