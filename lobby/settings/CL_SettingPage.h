#pragma once
// The lobby's menu page "Setting": a main list of shortcuts to the database pages and a sub list of
// setting and service entries (game settings, help, gift code, customer service, clear cache,
// download everything, back to title, privacy policy). It hosts the in-game settings panel as its
// sub page "GameSetting".
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assets/loading/CAssetPackageReference_Root.h"
#include "engine/anim/Animator.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "lobby/shell/CLobbyPage_SimpleSubPage.h"
#include "lobby/settings/CL_SettingPage_GameSetting.h"
#include "lobby/settings/CL_SettingPage_SettingBtnList.h"
#include "lobby/settings/CUI_SettingPage_MagicBarInfo.h"
#include "lobby/units/CL_UnitIndexPage.h"
#include "ui/widgets/CUI_AnimatorController.h"

class CL_SettingPage : public CLobbyPage_SimpleSubPage {
 public:
  static constexpr const char* URL = "Setting";
  // Where each database shortcut's sub page is when the page holds none of its own: its address
  // under the lobby's warehouse.
  static std::string WarehouseAddressOf(const std::string& subPage);
  using SettingBtn = CL_SettingPage_SettingBtnListItem::SettingBtn;

  // The show/hide animator: its "Play" state runs from the shown look (time 0) to the hidden (1).
  engine::Ref<engine::Animator> animator;
  // The page's own view (both lists), hidden while a sub page shows.
  engine::Ref<engine::GameObject> Main;
  engine::Ref<CL_SettingPage_SettingBtnList> SettingList;
  engine::Ref<CL_SettingPage_GameSetting> GameSettingPage;
  // The unit catalogue shown in the page itself, its sub page "UnitIndex".
  engine::Ref<CL_UnitIndexPage> UnitIndexPage;
  // The credits page's template.
  std::string CreditPrefab = "_Prefab_Credit";
  engine::Ref<CUI_SettingPage_MagicBarInfo> MagicBarInfoBox;
  // Loads and places the page's referenced content; set-up waits for it.
  engine::Ref<CAssetPackageReference_Root> ReferenceLoad;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CL_SettingPage, animator), CLIENT_FIELD(CL_SettingPage, Main), CLIENT_FIELD(CL_SettingPage, SettingList),
                             CLIENT_FIELD(CL_SettingPage, GameSettingPage), CLIENT_FIELD(CL_SettingPage, UnitIndexPage),
                             CLIENT_FIELD(CL_SettingPage, CreditPrefab),
                             CLIENT_FIELD(CL_SettingPage, MagicBarInfoBox), CLIENT_FIELD(CL_SettingPage, ReferenceLoad)};
  }

  // Runs before the page's template is loaded: nothing to preload.
  static engine::IEnumerator PreSetUp();
  engine::IEnumerator SetUp() override;

  // The entries of both lists as they are built now.
  std::vector<SettingBtn> MainEntries();
  std::vector<SettingBtn> SubEntries();
  // Rebuilds the sub list (the publish manager's gift-code and customer-service flags changed).
  void OnChangeShowCustomBtn();
  void OnChangeShowCustomBtnBubble() { OnChangeShowCustomBtn(); }

  // The entry builders: each appends one entry labelled "Lobby.Setting.<Name>".
  void _AddBtn_Redeem(std::vector<SettingBtn>& list);
  void _AddBtn_AccountManagement(std::vector<SettingBtn>& list);
  void _AddBtn_License(std::vector<SettingBtn>& list);
  void _AddBtn_Delete(std::vector<SettingBtn>& list);
  void _AddBtn_Credit(std::vector<SettingBtn>& list);
  // Also sets the box's close action: the lobby's menus come back as the box hides.
  void _AddBtn_MagicBarInfo(std::vector<SettingBtn>& list);

  // The publish kit's account management behind a loading box.
  static engine::IEnumerator OpenAccountManagement();
  // Opens the credits page; a press while one is being opened is ignored.
  void OpenCredit();
  bool CreditShowing() const { return creditShowing; }
  // The account's deletion as the publisher's SDK is asked for it: {"serverId": ..., "roleId": ...}.
  static std::string DeleteAccountParams();
  // The SDK's answer to a deletion: status 1 logs the player out to the prepare scene.
  static void OnDeleteAccountAnswer(int32_t status);

  // The gift-code flow: a text box for the code, then the server's answer. A press while the text
  // box waits is ignored.
  void OpenRedeem();
  bool IsRedeemOpen() const { return openRedeem; }

 protected:
  void SelfShow(bool show, bool animated) override;
  void OnDestroy() override;
  // The database shortcuts' sub pages live in the warehouse: their settings have neither page nor
  // loader, so the choice is forwarded to the warehouse's address (with the same parameters).
  void OnGo(const std::string& parent, const std::string& url, const std::shared_ptr<CSON>& cson) override;

 private:
  // Made on first use over animator (layer 0, speed parameter "Speed", state "Play").
  CUI_AnimatorController* Anim();
  std::optional<CUI_AnimatorController> anim;
  static SettingBtn Entry(const std::string& name, std::function<void()> pressed);
  void OpenSubPage(const std::string& page);
  void ClearCache();
  void DownloadAllBundles();
  void BackToTitle();
  static engine::IEnumerator RedeemFlow(engine::Ref<CL_SettingPage> page);
  static engine::IEnumerator ClearCacheFlow();
  static engine::IEnumerator OpenCreditFlow(engine::Ref<CL_SettingPage> page);

  // True from the press until the player has answered the text box.
  bool openRedeem = false;
  // True from the credits entry's press until the credits show.
  bool creditShowing = false;
  bool subscribed_ = false;
  int showCustomBtnHandler_ = 0;
  int showCustomBtnBubbleHandler_ = 0;
};
