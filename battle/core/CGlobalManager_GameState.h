#pragma once
// The saved battle of the signed-in player: eight entries of the group "Battle" in the
// player-scoped store, and a ninth that holds a digest of the eight, so that a torn or damaged
// record is found before anything of it is read. A record is usable only when every entry is
// there, the digest matches and it was written by this build over this design data.
#include <cstdint>
#include <optional>
#include <string>

#include "core/app/CGlobalManager.h"
#include "battle/core/CGlobalManager_BattleScene.h"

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

  // A stage result the server did not take (the player stopped asking, or the retries ran out).
  // It has its own entry of the group, which clearing the saved battle leaves alone, so that the
  // clear is reported at the next start, whatever the lobby did with the saved battle meanwhile.
  struct PendingResult {
    std::string LevelId;
    std::string ChapterStageId;
    std::string StagePass;
    CB_Manager::CStageResultRequest Request;
  };
  // Stores the result and writes the store to disk.
  static void SavePendingResult(const PendingResult& pending);
  // The stored result; none when there is none or its entry cannot be read (then it is dropped).
  static std::optional<PendingResult> LoadPendingResult();
  static void ClearPendingResult();

  // The build and design-data versions a record is written with and checked against.
  static std::string CurrentAppVersion();
  static std::string CurrentGameDBVersion();

 private:
  std::string Digest() const;
};
