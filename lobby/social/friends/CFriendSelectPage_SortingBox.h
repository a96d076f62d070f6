#pragma once
// The friend list's sort-order button: each press moves to the next order (last login, unit
// level, unit rarity; each newest or highest first, then oldest or lowest first), writes its
// text and re-sorts the list through the callback. The order lasts as long as the panel.
#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "player/CPlayerInfo_CFriendList.h"

class CUI_UGUIButton;
namespace engine {
class Text;
}  // namespace engine

class CFriendSelectPage_SortingBox : public engine::MonoBehaviour {
 public:
  using EUserDataSortOption = CPlayerInfo::CFriendList::CFriendUserData::EUserDataSortOption;
  static constexpr int32_t kOptions = 6;

  engine::Ref<CUI_UGUIButton> SortOptionBtn;
  engine::Ref<engine::Text> SortOptionText;
  EUserDataSortOption currentOption = EUserDataSortOption::PlayerLogin_Desc;

  void SetUp(std::function<void()> onSort) { _onSort = std::move(onSort); }
  // The press: the next order, its text, then the callback.
  void Next();
  // "Lobby.Friend.Sorting." followed by the order's name.
  static std::string TextId(EUserDataSortOption option);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void WriteText();
  std::function<void()> _onSort;
  int pressSubscription_ = 0;
};
