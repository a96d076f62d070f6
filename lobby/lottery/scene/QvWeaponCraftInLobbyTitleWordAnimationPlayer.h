#pragma once
// The title over a forged weapon's reveal, spelled out of word pictures that pop in one after
// another in the player's language. It stays until the reveal ends or the next title starts.
#include <string>
#include <vector>

#include "core/base/CSingleton.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/loop/IEnumerator.h"

namespace engine {
class GameObject;
}  // namespace engine

class QvWeaponCraftInLobbyTitleWordAnimationPlayer : public CSingleton<QvWeaponCraftInLobbyTitleWordAnimationPlayer> {
 public:
  struct Word {
    // The word's picture: the scene's object for it, copied into the title.
    engine::Ref<engine::GameObject> sprite;
    float wordWidth = 0.0f;
  };
  struct SingleLanguageAllData {
    std::string LangID;
    std::vector<Word> wordList;
    float titleXOffset = 0.0f;
  };

  // The scene lists each language as an object named by its code under "Languages", its words as
  // its children (their widths the distance to the next word) and its own x as the title's offset.
  std::vector<SingleLanguageAllData> allDataList;
  engine::Coroutine coro;
  engine::Ref<engine::GameObject> root;

  void Awake() override;
  void StartNow();
  void EarlyExitNow();
  // The title's language: the player's, else the default language's, else none.
  const SingleLanguageAllData* DataOf(const std::string& language) const;

 private:
  engine::IEnumerator PlayTitle();
};
