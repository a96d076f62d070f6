#pragma once
// The scene controllers: every change of scene goes through one of them. A caller fills the
// controller's parameter record, when it has one, and calls its load; the controller sets the
// page, covers the screen, tears the old scene down in a fixed order, loads the new scene and
// raises the scene-load events. The load runs as a step task on the global manager's object, so
// that it outlives the caller's scene. Each controller drops a load while its own runs.
// The battle's two controllers name the battle's records and are declared with the battle
// (battle/core/CGlobalManager_BattleScene.h).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/app/CGlobalManager.h"
#include "core/app/CLoadingScreen.h"
#include "core/app/CUI_URL_URL.h"
#include "core/app/LotteryButtonData.h"

class CGlobalManager::IScene {
 public:
  virtual ~IScene() = default;

  CGlobalManager* GlobalManager();

  // Back callbacks, time scale, unload event, scheduler stop, loading boxes, the optional
  // intermediate scene and the sprite caches, in that order.
  engine::IEnumerator OnChangeSceneCleanUp(bool loadInterScene);
  engine::IEnumerator OnChangedScene();
  void CallOnSceneUnloaded();
  void CallOnSceneLoaded();

  bool IsLoading() const { return loading; }

 protected:
  // The common start of a load: false (the load is dropped) while this controller's own load
  // runs or when there is no global manager; else marks the load running and sets the page.
  bool BeginLoad(Page page);
  // Starts the routine on the global manager's object; false when there is none.
  bool StartOnGlobal(engine::IEnumerator routine);
  // A load of a built-in scene by name, waited for until it has finished.
  static engine::IEnumerator LoadBuiltIn(std::string sceneName, bool additive);
  // A load through the bundle scene loader.
  static engine::IEnumerator LoadFromBundle(std::string sceneName);
  static engine::IEnumerator FadeIn(CLoadingScreen::EMode mode);
  static void ReportLoad(const std::string& sceneName, const std::string& type);
  static engine::IEnumerator UnloadUnusedAssets();
  // The publish kit's logout; a failure is shown (title) or logged (prepare).
  static engine::IEnumerator Logout(bool showError);

  bool loading = false;
  engine::Ref<CGlobalManager> _GlobalManager;

  friend class CGlobalManager::CLobbyScene;
};

class CGlobalManager::CTitleScene : public CGlobalManager::IScene {
 public:
  void load(bool isLogout, std::function<void()> doneLoadingCallback);

 private:
  engine::IEnumerator Inner(std::function<void()> doneLoadingCallback);
};

class CGlobalManager::CPrepareScene : public CGlobalManager::IScene {
 public:
  void load(bool isLogout, std::function<void()> doneLoadingCallback);
  // Destroys every pack-promotion box in the loaded scenes.
  void CleanPopup();
  // Clears the chat page and team-select page singletons.
  void CleanIns();
  void Clean() {
    CleanPopup();
    CleanIns();
  }

 private:
  engine::IEnumerator Inner(std::function<void()> doneLoadingCallback);
};

class CGlobalManager::CLobbyScene : public CGlobalManager::IScene {
 public:
  class Param {
   public:
    // The loading box opened for an additive load, or -1 when none was opened.
    std::optional<int32_t> EnterSceneLoadingBoxId = -1;
  };

  class CLobbyUrlHistory {
   public:
    std::vector<CUI_URL_URL> Urls;
    CUI_URL_URL CurrentUrl() const { return Urls.empty() ? CUI_URL_URL() : Urls.back(); }
    CUI_URL_URL LastUrl() const { return Urls.size() < 2 ? CUI_URL_URL() : Urls[Urls.size() - 2]; }
    void AddHistory(CUI_URL_URL url) { Urls.push_back(std::move(url)); }
    void RemoveLast() {
      if (!Urls.empty()) Urls.pop_back();
    }
    void Clear() { Urls.clear(); }
  };

  static constexpr const char* TarnwickSceneName = "TarnwickA_001 v7";

  void load(bool loadAdditive);
  // Unloads the bundle of a scene that came from a bundle (with every object loaded from it).
  void UnloadStageScene(const std::optional<std::string>& sceneName);

  CLobbyUrlHistory UrlHistory;
  Param param;
  std::optional<std::string> stageSceneName;

 private:
  engine::IEnumerator Inner(bool loadAdditive);
};

class CGlobalManager::CLotteryScene : public CGlobalManager::IScene {
 public:
  enum class ELotteryType : int32_t { CHARACTER = 0, WEAPON = 1 };
  struct LotteryItem {
    std::string ItemId;
    bool NewItem = false;
  };
  struct LotteryUnitItem {
    std::string UnitId;
    bool IsNew = false;
    int32_t FromBreakLevel = 0;
    int32_t ToBreakLevel = 0;
    int32_t MaxBreakItem = 0;
  };
  class Param {
   public:
    std::vector<LotteryItem> Items;
    std::vector<LotteryUnitItem> Units;
    std::optional<std::string> LotteryPoolId;
    CL_LotteryPage_LotteryButtonData LotteryButtonData;
    int32_t MaxUnitDailyGacha = 35;
    int32_t MaxWeaponDailyGacha = 35;
  };

  static constexpr const char* CharScene = "LotteryCharacterPage";
  static constexpr const char* WeaponScene = "LotteryWeaponPage";

  void load();

  Param param;
  std::vector<std::string> atlasNames{"UnitDetail"};

 private:
  engine::IEnumerator Inner();
};

class CGlobalManager::CStoryScene : public CGlobalManager::IScene {
 public:
  class Param {
   public:
    std::string ChapterStageID;
    std::string StoryID;
    bool Debug = false;
  };
  void load();
  Param param;

 private:
  engine::IEnumerator Inner();
};

class CGlobalManager::CSimpleScene : public CGlobalManager::IScene {
 public:
  class Param {
   public:
    std::string SceneName;
    int32_t LoadingScreenMode = static_cast<int32_t>(CLoadingScreen::EMode::FULL);
  };
  void load();
  Param param;

 private:
  engine::IEnumerator Inner();
};
