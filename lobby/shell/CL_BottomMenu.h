#pragma once
// The bottom strip of the lobby shell: the fold-out menu of feature buttons with its toggle and
// arrow, the chat line that opens and closes with it, and the darkening overlay. Opened over a page, the menu darkens the screen and puts the
// top strip in its home state; closing it gives the top strip back the states it had.
#include <cstdint>
#include <optional>
#include <tuple>

#include "core/base/CSingleton.h"
#include "engine/assets/AssetRef.h"
#include "engine/audio/AudioClip.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Image.h"
#include "lobby/shell/CL_BottomMenu_MenuArrow.h"
#include "ui/widgets/IUI_Button.h"

namespace engine {
class Animator;
}
class CL_ChatWidget;

class CL_BottomMenu : public CSingleton<CL_BottomMenu> {
 public:
  static constexpr const char* kOpenedKey = "CL_BottomMenu.Opened";
  static constexpr int32_t kOpenedByPlayer = 100;
  static constexpr int32_t kClosedByPlayer = 50;
  static constexpr const char* kToggleState = "LobbyBottomMenuToggleOpen";
  static constexpr const char* kToggleSpeed = "ToogleOpenSpeed";
  static constexpr float kButtonSlideSeconds = 0.4f;
  static constexpr float kButtonHiddenY = -400.0f;
  static constexpr float kOverlayFadeSeconds = 0.3f;
  static constexpr float kOverlayAlpha = 0.7f;

  engine::Ref<IUI_Button> ToogleOpen;
  engine::Ref<engine::Animator> animator;
  engine::Ref<CL_BottomMenu_MenuArrow> MenuArrow;
  engine::Ref<engine::RectTransform> MenuButtonWrapTrs;
  engine::Ref<IUI_Button> MenuHideBtn;
  engine::Ref<engine::Image> ScreenBlackBackGround;
  engine::AssetRef<engine::AudioClip> ClickSFX;
  engine::Ref<CL_ChatWidget> ChatWidget;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CL_BottomMenu, ToogleOpen),        CLIENT_FIELD(CL_BottomMenu, animator),
                      CLIENT_FIELD(CL_BottomMenu, MenuArrow),         CLIENT_FIELD(CL_BottomMenu, MenuButtonWrapTrs),
                      CLIENT_FIELD(CL_BottomMenu, MenuHideBtn),       CLIENT_FIELD(CL_BottomMenu, ScreenBlackBackGround),
                      CLIENT_FIELD(CL_BottomMenu, ClickSFX),          CLIENT_FIELD(CL_BottomMenu, ChatWidget)};
  }

  void SetOpened(bool open, bool animated);
  bool IsOpened() const { return _IsOpened; }
  void ShowMenuButton(bool show, bool animated);
  bool IsShowMenuButton() const { return _IsShowMenuButton; }
  // The lobby area, clamped to 0..2.
  void SetPage(int32_t page);
  int32_t Page() const { return _page; }
  // The camera's swipe: only the three home spots are areas.
  void OnUserControlPageChanged(int32_t page);

  // The player's presses of the toggle and of the screen cover.
  void OnTogglePressed();
  void OnHidePressed();

  // True while the lobby shows its home page, where the open menu covers nothing.
  static bool OnLobbyHome();

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  engine::IEnumerator StartUp();
  void ScreenCancel(bool on);
  static void StoreOpened(bool open);
  void PlayClick();

  bool _IsOpened = true;
  int32_t _page = 0;
  bool _IsShowMenuButton = true;
  std::optional<bool> _topIsOpened;
  std::optional<bool> _topBarIsOpened;
  std::optional<bool> _topPlayerInfoIsOpened;
  std::optional<bool> _topBackBtnIsOpened;
  int toggleDown_ = 0, toggleUp_ = 0, togglePress_ = 0, hidePress_ = 0, cameraSubscription_ = 0;
};
