#pragma once
// The forge page: a menu of two buttons, forge requests and the weapon inventory, in front of the
// two sub pages of its own template. The address's first segment "ForgeRequest" or
// "WeaponInventory" chooses the sub page, which gets the rest; any other segment shows the menu.
// The weapon inventory opens once the player has entered the forge ("_Flag_EnteredForge").
#include <memory>
#include <string>

#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "lobby/shell/CLobbyPageBase.h"

class CL_ForgeRequest;
class CUI_SpriteAtlasCache;
class CUI_Transition;
class CL_WeaponInventoryPage;
class IUI_Button;
class CL_SubPageList;

class CL_ForgePage : public CLobbyPageBase {
 public:
  static constexpr const char* kRequestUrl = "ForgeRequest";
  static constexpr const char* kInventoryUrl = "WeaponInventory";
  static constexpr const char* kUnlockFlag = "_Flag_UnlockForge";
  static constexpr const char* kEnteredFlag = "_Flag_EnteredForge";
  // The atlas of the menu's button icons.
  static constexpr const char* kIconAtlas = "common";

  // Runs before the page's template is loaded.
  static engine::IEnumerator PreSetUp();
  engine::IEnumerator SetUp() override;
  void Show(bool show, bool animated) override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;
  // The menu, the page's own view.
  void SelfShow(bool show, bool animated);
  bool MenuShown() const { return menuShown_; }

  // The menu's buttons, as their presses call them.
  void PressRequests();
  void PressInventory();

  engine::Ref<engine::GameObject> BlockGameObject;
  engine::Ref<CL_ForgeRequest> RequestPage;
  engine::Ref<CL_WeaponInventoryPage> InventoryPage;
  engine::Ref<CL_SubPageList> SubPageList;
  engine::Ref<CUI_Transition> Transition;
  std::shared_ptr<CUI_SpriteAtlasCache> SpriteCache;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void BindViews();
  bool menuShown_ = false;
  bool listBuilt_ = false;
  bool placed_ = false;
};
