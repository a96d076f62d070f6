#pragma once
// The game's one item detail popup: the item's name, long description, owned amount and expiry,
// and where it can be obtained. Of the chapter stages that drop the item it offers the ones the
// player has opened and cleared (starting on the one with the highest team level), else the open
// ones, else the first one with its jump off; the player pages through them and jumps to a stage.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/crypto/CTime.h"
#include "data/CItemData.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/popups/CUI_OverlayItem.h"
#include "ui/views/CItemView.h"
#include "ui/widgets/IUI_Button.h"

class CB_ChapterStageData;

class CL_ItemInventoryPage_ItemDetail : public CUI_OverlayItem {
 public:
  // Items whose owned amount is never shown.
  static constexpr const char* kFreeWantedBossTicket = "_Item_WantedBossTicketFree";
  static constexpr const char* kStageDetailUrl = "StageSelect/Main/StageDetail";

  // A stage that drops the item, as the choice sees it.
  struct DropStage {
    std::string id;
    bool exists = true;   // the stage row was found
    bool open = false;    // its chapter and the stage are available
    bool cleared = false; // the player holds the stage's clear flag
    int32_t teamLevel = 0;
  };
  struct Choice {
    std::vector<DropStage> levels;
    std::vector<bool> levelUnlocked;
    int32_t startPage = 0;
  };

  static Choice ChooseDropStages(const std::vector<DropStage>& dropping);
  // The stages that drop the item, as the player's progress sees them; unknown rows are skipped.
  static std::vector<DropStage> DroppingStages(const CItemData& item);
  // The offered stage's name: "-" without a row, the bare name for an event chapter, else the
  // name with its chapter number, stage number and difficulty.
  static std::string StageNameText(const std::shared_ptr<CB_ChapterStageData>& stage);
  // The owned amount's text; none when the item hides it.
  static std::optional<std::string> AmountText(CItemData& item);
  // The expiry text of the player's entry; none when it never ends.
  static std::optional<std::string> ExpiryText(const std::string& itemId);
  // A local date and time in the general short form "MM/dd/yyyy HH:mm".
  static std::string ShortDateTime(CTime::LocalDateTime time);

  engine::Ref<IUI_Button> Exit, StagePagingL, StagePagingR, StageGoto, StageGotoDisabled;
  engine::Ref<engine::Text> ItemNameText, ItemDescriptionText, ItemCountText, ItemExpireDateText, StageName;
  engine::Ref<engine::RectTransform> MainPanel;
  engine::Ref<engine::GameObject> DropPanel;
  engine::Vector2 MainPanelAncPosCenter{0.0f, -150.0f};
  engine::Vector2 MainPanelAncPosUpper{0.0f, -50.0f};
  bool showDropPanelIfAvailable = true;
  // Called before the jump to a stage.
  std::function<void()> StageGotoCallback;

  static constexpr const char* kTemplateId = "Lobby_ItemDetail";
  // The one popup: made from its template on first use, then the item shown in it. None when the
  // template cannot be loaded.
  static CL_ItemInventoryPage_ItemDetail* Open(std::shared_ptr<CItemData> item, bool showDropPanelIfAvailable,
                                               std::function<void()> stageGotoCallback);

  // Shows the item; without one the popup hides.
  void SetItem(std::shared_ptr<CItemData> item, std::function<void()> stageGotoCallback);
  void Show(bool show, bool anim);
  void Enable();
  void Disable() { Dismiss(); }
  void Dismiss() override;
  void OnBackBtn() override { Show(false, true); }
  // Jumps to the shown stage's detail page and hides the popup.
  void GoToStage();
  bool Dismissed() const { return dismissed; }
  const std::shared_ptr<CItemData>& Item() const { return item_; }
  CItemView* ItemView();
  // The page shown for a request: below 0 wraps to the last, past the last wraps to 0.
  static int32_t WrapPage(int32_t page, int32_t count);

  // Sets the stages offered and shows the starting page.
  void SetStages(const std::vector<DropStage>& dropping);
  void setPagingCurrentPage(int32_t page);
  void PageLeft() { setPagingCurrentPage(currentStagePage - 1); }
  void PageRight() { setPagingCurrentPage(currentStagePage + 1); }

  const std::vector<DropStage>& Levels() const { return levels; }
  int32_t CurrentStagePage() const { return currentStagePage; }
  // The jump to the shown stage is offered (else its disabled twin shows).
  bool CanGoToStage() const;
  bool DropPanelShown() const { return dropPanelShown_; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void ShowStagePage();
  std::shared_ptr<CItemData> item_;
  engine::Ref<CItemView> _itemView;
  bool dismissed = true;
  std::vector<int> subscriptions_;
  std::vector<DropStage> levels;
  std::vector<bool> levelUnlocked;
  int32_t currentStagePage = 0;
  bool dropPanelShown_ = false;
};
