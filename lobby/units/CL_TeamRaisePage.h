#pragma once
// The older raise menu at "TeamRaise" under the team hub: three buttons (experience, star,
// upgrade) that open the older level-up and star-up pages and the skill upgrade page as its sub
// pages behind a blurred camera. The upgrade button carries a lock mark while skill upgrades are
// locked (as the flag stood when the menu started) and then explains the unlock condition.
#include <string>

#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "lobby/shell/CLobbyPage_SimpleSubPage.h"
#include "ui/widgets/IUI_Button.h"

class CL_TeamRaisePage : public CLobbyPage_SimpleSubPage {
 public:
  static constexpr const char* URL = "TeamRaise";
  static constexpr const char* CharUpgradeBtnLockFlag = "_Flag_UnlockSkillUp";

  engine::Ref<engine::GameObject> Main, Block, CharUpgradeBtnLock;
  engine::Ref<IUI_Button> CharExpBtn, CharStarBtn, CharUpgradeBtn;

  engine::IEnumerator SetUp() override;
  // What the three buttons do; exposed for the pages' tests.
  void PressExp();
  void PressStar();
  void PressUpgrade();

 protected:
  void SelfShow(bool show, bool animated) override;
  void OnGo(const std::string& parent, const std::string& url, const std::shared_ptr<CSON>& cson) override;

 private:
  void Bind();
  bool bound_ = false;
};
