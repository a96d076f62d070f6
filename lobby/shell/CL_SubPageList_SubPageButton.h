/*
 * One PageItem drives the whole button: Setup() copies it, and the periodic checks evaluate its
 * keys again from that copy. Lock and badge are therefore polled, not pushed, and can trail a
 * change by up to kCheckFrames frames.
 */
#pragma once
// One button of a hub page's sub-page list: name, icon, lock look, badge and new-function
// highlights, filled from the page's item.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "lobby/shell/CL_NewFunctionFocus.h"
#include "ui/widgets/IUI_Button.h"

class CL_SubPageList_SubPageButton : public engine::MonoBehaviour {
 public:
  static constexpr int32_t kCheckFrames = 10;
  // The frame remainder on which the checks run; it has to stay below kCheckFrames or they would
  // never run.
  static constexpr int32_t kCheckPhase = 3;

  // What a hub page shows in one button.
  class PageItem {
   public:
    // Passed together to the localization lookup, which gives one name for both texts.
    std::vector<std::string> LocalizationIds;
    std::shared_ptr<const engine::Sprite> Icon;
    // May be empty; a press then does nothing here.
    std::function<void()> Callback;
    // Key of a boolean in the "Lobby" preferences that lights the badge; empty means no badge.
    std::string NotificationKey;
    // Flag item the player must own; empty means no such condition.
    std::string UnlockedFlag;
    // Key in the "PageLock" game constants, where true locks the page.
    std::string UnlockedGameSetting;
    std::vector<CL_NewFunctionFocus::FlagConfig> FocusFlagConfig;
    std::string optionalTutorialButtonID;
  };

  // The part the list slides along x; a button without it is skipped there.
  engine::Ref<engine::Transform> transition;
  engine::Ref<engine::Text> buttonNameOn;
  engine::Ref<engine::Text> buttonNameOff;
  engine::Ref<engine::Image> iconOn;
  engine::Ref<engine::Image> iconOff;
  engine::Ref<engine::Image> btnBaseOn;
  engine::Ref<engine::Image> btnBaseOff;
  engine::Ref<IUI_Button> Button;
  std::vector<engine::Ref<CL_NewFunctionFocus>> Focus;
  engine::Ref<engine::GameObject> Lock;
  engine::Ref<engine::GameObject> Bubble;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CL_SubPageList_SubPageButton, transition),
                      CLIENT_FIELD(CL_SubPageList_SubPageButton, buttonNameOn),
                      CLIENT_FIELD(CL_SubPageList_SubPageButton, buttonNameOff),
                      CLIENT_FIELD(CL_SubPageList_SubPageButton, iconOn),
                      CLIENT_FIELD(CL_SubPageList_SubPageButton, iconOff),
                      CLIENT_FIELD(CL_SubPageList_SubPageButton, btnBaseOn),
                      CLIENT_FIELD(CL_SubPageList_SubPageButton, btnBaseOff),
                      CLIENT_FIELD(CL_SubPageList_SubPageButton, Button),
                      CLIENT_FIELD(CL_SubPageList_SubPageButton, Focus),
                      CLIENT_FIELD(CL_SubPageList_SubPageButton, Lock),
                      CLIENT_FIELD(CL_SubPageList_SubPageButton, Bubble)};
  }

  void Setup(const PageItem& item);
  // The lock look and the badge, from the flags, the settings and the badge preference.
  void CheckLock();
  void CheckBadge();
  // The result of the last CheckLock(), not a fresh evaluation.
  bool IsLocked() const { return locked_; }
  const std::optional<PageItem>& Item() const { return item_; }

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  // Empty until Setup().
  std::optional<PageItem> item_;
  // On colours read in Setup(), put back when a page with a lock rule is open.
  engine::Color iconOnColor, btnBaseOnColor, buttonNameOnColor;
  bool locked_ = false;
  // Handle of the press handler; 0 when there is none.
  int pressSubscription_ = 0;
};
