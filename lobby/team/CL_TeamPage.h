#pragma once
// The team hub at "Lobby/Team": three entries (the unit list, unit raising and skill upgrade)
// beside the NPC's greeting, and the raising pages behind them as its sub pages "Bred" and
// "Upgrade". Raising and skill upgrade unlock with game-progress flags and are lit as new until
// first entered; a locked entry explains its unlock condition and opens nothing. Smaller buttons
// beside the entries lead to the team edit page ("Lobby/TeamEdit") and the older raise menu
// ("TeamRaise").
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "lobby/shell/CLobbyPage_SimpleSubPage.h"
#include "lobby/shell/CL_SubPageList.h"
#include "assets/loading/CUI_SpriteAtlasCache.h"
#include "ui/widgets/CUI_Dialog.h"
#include "ui/widgets/IUI_Button.h"

class CL_TeamPage : public CLobbyPage_SimpleSubPage {
 public:
  static constexpr const char* URL = "Team";
  // One entry of the hub.
  struct Entry {
    const char* key;         // the label id's last part, and the entry object's name
    const char* unlockFlag;  // empty: never locked
    const char* enteredFlag;
    const char* subPage;
    const char* icon;  // the entry's sprite in the lobby's common atlas
  };
  static constexpr const char* kIconAtlas = "common";
  static const std::vector<Entry>& Entries();

  engine::Ref<engine::GameObject> Main, Block;
  // The entry list (its buttons slide in one after another) and the NPC's bubble.
  engine::Ref<CL_SubPageList> SubPageList;
  engine::Ref<CUI_Dialog> Dialog;
  // Supplies the entries' icons.
  std::shared_ptr<CUI_SpriteAtlasCache> SpriteCache;
  engine::Ref<IUI_Button> RaiseMenuBtn;
  engine::Ref<IUI_Button> TeamEditBtn;

  // Runs before the page's template is loaded.
  static engine::IEnumerator PreSetUp();
  engine::IEnumerator SetUp() override;

  // What a press of the entry does: the unlock text when locked, the first-entry flag when not yet
  // entered, else the sub page. Exposed for the pages' tests.
  void PressEntry(size_t index);
  // Opens the older raise menu under the hub.
  void PressRaiseMenu();
  // Opens the player's teams on the team edit page.
  static void PressTeamEdit();
  // Whether the entry shows its locked look, and its new-function highlight.
  static bool EntryLocked(const Entry& entry);
  static bool EntryNew(const Entry& entry);

 protected:
  void SelfShow(bool show, bool animated) override;
  void OnGo(const std::string& parent, const std::string& url, const std::shared_ptr<CSON>& cson) override;

 private:
  void Bind();
  void RefreshEntries();
  bool bound_ = false;
};
