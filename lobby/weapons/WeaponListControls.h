#pragma once
// What the weapon inventory and the weapon field guide share of their card list: the search by a
// keyword in a weapon's name or description, the filter panel over the list, the search field,
// the page number and arrows, the detail's shown state, the buttons of the page's template and
// the blur of the scene behind the list.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/CB_ActionData.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"
#include "engine/ui/EventSystem.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/weapons/CWeaponSelectPage_WeaponFilter.h"

class CLobbyManager;
class IUI_Button;

struct WeaponListControls {
  using Presses = std::vector<std::pair<engine::Ref<IUI_Button>, int>>;

  // The entries whose weapon's name or description holds the keyword, ignoring the case of Latin
  // letters; an empty keyword keeps all. actionOf gives an entry's weapon (an entry without one
  // never matches).
  template <class Entry, class ActionOf>
  static std::vector<Entry> Search(const std::vector<Entry>& entries, const std::string& keyword, ActionOf actionOf) {
    if (keyword.empty()) return entries;
    const std::string key = LowerLatin(keyword);
    std::vector<Entry> out;
    for (const Entry& e : entries)
      if (CB_ActionData* action = actionOf(e); action && Holds(*action, key)) out.push_back(e);
    return out;
  }
  static std::string LowerLatin(std::string text);
  // Whether the weapon's name or description, lowered, holds the lowered key.
  static bool Holds(CB_ActionData& action, const std::string& lowerKey);

  // The filter panel put on the page: its changes filter the list again, its default button
  // resets it and its finish button closes it.
  template <class Page>
  static void AttachFilter(Page& page, engine::Ref<CWeaponSelectPage_WeaponFilter>& out) {
    CWeaponSelectPage_WeaponFilter* filter = CWeaponSelectPage_WeaponFilter::AttachTo(page.transform());
    if (!filter) return;
    out = engine::Ref<CWeaponSelectPage_WeaponFilter>(filter);
    engine::Ref<Page> self(&page);
    filter->OnFilterChanged = [self] {
      if (Page* p = self.Get()) p->DoFilter();
    };
    filter->OnDefaultPressed = [self] {
      if (Page* p = self.Get()) p->ApplyDefaultFilter();
    };
    filter->OnFinishPressed = [self] {
      if (Page* p = self.Get()) p->FilterActive(false);
    };
  }
  // Opens or closes the panel; closing stores its choices. True when the list must be filtered
  // again (the panel closed).
  static bool ShowFilter(CWeaponSelectPage_WeaponFilter* filter, bool active);

  // The template's search field, each change searching the page's list.
  template <class Page>
  static void BindSearchInput(Page& page, engine::Ref<engine::InputField>& input, int& subscription) {
    if (!page.transform()->Find("SearchInput")) return;
    input = engine::Ref<engine::InputField>(TemplateViews::On<engine::InputField>(page.transform(), "SearchInput"));
    engine::Ref<Page> self(&page);
    subscription = input->onValueChanged.Add([self](const std::string& text) {
      if (Page* p = self.Get()) p->SearchKeyword(text);
    });
  }
  static void ReleaseSearchInput(engine::Ref<engine::InputField>& input, int subscription);

  // The button at path below root (one is added to an object without one) calls action when
  // pressed; ReleasePresses lets go of every press, also of buttons gone before the page.
  static void OnPress(engine::Transform* root, const char* path, std::function<void()> action, Presses& presses);
  static void ReleasePresses(Presses& presses);

  // "page / pages" and the arrows shown where there is a page to go to.
  static void ShowPageControls(engine::Transform* root, int32_t page, int32_t lastPage);
  // Whether the template's detail is shown.
  static bool DetailShown(engine::Transform* root);

  // The scene behind the list blurred: at once, or one frame and a second later on the lobby
  // manager (the first animated visit of a list); StopBlurWait ends a blur still waiting.
  static void BlurBehind(bool atOnce, CLobbyManager* manager, engine::Coroutine& wait, engine::Ref<engine::MonoBehaviour>& waitOn);
  static void StopBlurWait(engine::Coroutine& wait, engine::Ref<engine::MonoBehaviour>& waitOn);
};
