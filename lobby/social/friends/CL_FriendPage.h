#pragma once
// The social hub at the lobby's address Lobby/Friend: a greeting typed out letter by letter and the
// three big buttons of the hub's sub-pages, the guild pages ("Guild"), the friend page
// ("FriendSelect", with its bubble while friend requests wait) and the support units lent to
// friends ("FriendSupport"). The first segment below "Friend" picks the sub-page, made from its
// template on first use; a sub-page whose template is not in the content opens nothing.
#include <memory>
#include <string>

#include "engine/base/Ref.h"
#include "lobby/shell/CLobbyPage_SimpleSubPage.h"

class CL_SubPageList;
class CUI_SpriteAtlasCache;
namespace engine {
class GameObject;
class Text;
class Tween;
}  // namespace engine

class CL_FriendPage : public CLobbyPage_SimpleSubPage {
 public:
  static constexpr const char* URL = "Friend";
  static constexpr const char* GuildUrl = "Guild";
  static constexpr const char* FriendSelectUrl = "FriendSelect";
  static constexpr const char* FriendSupportUrl = "FriendSupport";
  // Seconds the greeting takes to type out.
  static constexpr float kDialogSeconds = 1.0f;
  // The atlas of the buttons' icons.
  static constexpr const char* kIconAtlas = "common";

  // Runs before the page's template is loaded.
  static engine::IEnumerator PreSetUp();
  static CL_FriendPage* Instance() { return _instance.Get(); }

  engine::Ref<engine::GameObject> Block;
  engine::Ref<engine::Text> Dialog;
  engine::Ref<CL_SubPageList> SubPageList;
  std::shared_ptr<engine::Tween> DialogTextTween;
  std::shared_ptr<CUI_SpriteAtlasCache> SpriteCache;

  engine::IEnumerator SetUp() override;
  // Plays the hub's own view in or out; showing starts a fresh greeting.
  void ShowMainPage(bool show, bool animated);

 protected:
  void Awake() override;
  void OnDestroy() override;
  void SelfShow(bool show, bool animated) override;

 private:
  void Bind();
  void OpenSubPage(const std::string& segment);

  static engine::Ref<CL_FriendPage> _instance;
  bool bound_ = false;
  bool listBuilt_ = false;
};
