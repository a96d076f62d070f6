#pragma once
// The profile's title choice: the titles the player holds, in the item table's order, one of them
// marked as chosen. The choice is kept here and sent once, when the player leaves the page.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "engine/object/Component.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "ui/widgets/BaseItemModel.h"
#include "ui/widgets/BaseScrollViewItem.h"
#include "ui/widgets/CUI_ScrollViewLayout.h"

class CItemData;
class CL_PlayerInfoPage_TitleSelect;
class CPlayerTitle;
class IUI_Button;
namespace engine {
class GameObject;
class Text;
}  // namespace engine

// The model of one held title in the list.
class CL_PlayerInfoPage_TitleItemData : public BaseItemModel {
 public:
  CL_PlayerInfoPage_TitleItemData() = default;
  CL_PlayerInfoPage_TitleItemData(CPlayerInfo::CTitleData title, engine::Ref<CL_PlayerInfoPage_TitleSelect> owner)
      : TitleData(std::move(title)), Owner(std::move(owner)) {}
  CPlayerInfo::CTitleData TitleData;
  engine::Ref<CL_PlayerInfoPage_TitleSelect> Owner;
};

// One held title of the list: a pooled item of the title scroll view. Its widgets are its children
// "Description", "Plate" (the title plate) and "Selected" (the choice mark), and the item itself is
// the select button; a copy made by the pool finds and wires its own.
class CL_PlayerInfoPage_TitleItem
    : public engine::Cloneable<CL_PlayerInfoPage_TitleItem, BaseScrollViewItem<CL_PlayerInfoPage_TitleItemData>> {
 public:
  using TitleItemData = CL_PlayerInfoPage_TitleItemData;

  engine::Ref<engine::Text> Description;
  std::vector<engine::Ref<CPlayerTitle>> PlayerTitles;
  engine::Ref<IUI_Button> SelectButton;
  engine::Ref<engine::GameObject> SelectedMarker;

  static constexpr auto Fields() {
    using F = CL_PlayerInfoPage_TitleItem;
    return record::FieldList{CLIENT_FIELD(F, Description), CLIENT_FIELD(F, PlayerTitles), CLIENT_FIELD(F, SelectButton),
                             CLIENT_FIELD(F, SelectedMarker)};
  }

  void OnSetData(const std::shared_ptr<TitleItemData>& data, int32_t slotId) override;
  void SetSelectedIndicator(bool selected);
  // The bound model; none before the first.
  const std::shared_ptr<TitleItemData>& Data() const { return _data; }
  void Select();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Bind();
  std::shared_ptr<TitleItemData> _data;
  int64_t subscription_ = 0;
  engine::GameObject* boundTo_ = nullptr;
};

// The virtualised list of held titles.
class CL_PlayerInfoPage_TitleScrollView
    : public engine::Cloneable<CL_PlayerInfoPage_TitleScrollView,
                               CUI_ScrollViewLayout<CL_PlayerInfoPage_TitleItem, CL_PlayerInfoPage_TitleItemData>> {};

class CL_PlayerInfoPage_TitleSelect : public CLobbyPageBase {
 public:
  static constexpr const char* URL = "TitleSelect";

  engine::Ref<IUI_Button> ExitBtn;
  engine::Ref<CL_PlayerInfoPage_TitleScrollView> titleScrollView;
  // Told whether a change was saved.
  std::function<void(bool)> modifiedCallback;

  static constexpr auto Fields() {
    using F = CL_PlayerInfoPage_TitleSelect;
    return record::FieldList{CLIENT_FIELD(F, ExitBtn), CLIENT_FIELD(F, titleScrollView)};
  }

  // The titles the player holds: items of type "Title" of the item table with a quantity above 0.
  static std::vector<std::string> HeldTitleIds();

  engine::IEnumerator SetUp() override { co_return; }
  void Show(bool show, bool animated) override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;
  void SetData();
  void OnLeavePage(const std::string& targetUrl, const std::shared_ptr<CSON>& cson);
  const std::string& CurrentTitleId() const { return currentTitleId; }
  void ChooseTitle(const std::string& titleId);
  const std::vector<std::shared_ptr<CL_PlayerInfoPage_TitleItemData>>& Items() const { return _items; }
  bool IsShowing() const { return _show; }

  std::string initialTitleId, currentTitleId;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  static engine::IEnumerator ModifyUser(std::string titleId, std::function<void(bool)> callback);
  void Unregister();

  std::vector<std::shared_ptr<CL_PlayerInfoPage_TitleItemData>> _items;
  std::optional<int32_t> _leaveHandle;
  int64_t exitSubscription_ = 0;
  bool _show = false;
};
