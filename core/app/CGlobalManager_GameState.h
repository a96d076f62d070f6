#pragma once
// The saved battle of the signed-in player: eight entries of the group "Battle" in the
// player-scoped store, and a ninth that holds a digest of the eight, so that a torn or damaged
// record is found before anything of it is read. A record is usable only when every entry is
// there, the digest matches and it was written by this build over this design data.
#include <cstdint>
#include <string>

#include "core/app/CGlobalManager.h"
#include "core/app/CGlobalManager_Scene.h"

class CGlobalManager::CBattleScene::CGameState {
 public:
  // ENTER: the stage was entered and the battle saved nothing yet; GAME: "gs" holds the battle.
  enum class EState : int32_t { ENTER = 0, GAME = 1 };

  static constexpr const char* CATEGORY = "Battle";

  EState State = EState::ENTER;
  std::string EnterStateStr;
  std::string GameStateStr;
  std::string LevelId;
  std::string ChapterStageId;
  std::string StagePass;
  std::string AppVersion;
  std::string GameDBVersion;

  // The eight entries as stored; missing ones read as 0 and empty text.
  static CGameState Load();
  // Writes the eight entries and the digest; empty versions are filled with the current ones.
  // The store is not written to disk here.
  void Save();
  // Deletes the eight entries and the digest.
  static void Clear();
  // Whether a usable record is stored: every entry present, the digest matching, the versions
  // those of this build and design data. When a record is stored but unusable, why (else empty).
  static bool Valid(std::string* reason = nullptr);

  // The build and design-data versions a record is written with and checked against.
  static std::string CurrentAppVersion();
  static std::string CurrentGameDBVersion();

 private:
  std::string Digest() const;
};
