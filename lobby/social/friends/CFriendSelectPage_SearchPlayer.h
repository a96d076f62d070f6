#pragma once
// The friend page's search: the player's own id, a search bar for another player's id and the
// found player's friend card, whose one button asks the page to send a friend request (dimmed
// where the page would refuse it). A search that finds nobody shows the not-found mark.
#include <functional>
#include <memory>
#include <string>

#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "player/CPlayerInfo_CFriendList.h"

class CFriendSelectPage;
class CFriendSelectPage_FriendItem;
class CUI_UGUIButton;
namespace engine {
class GameObject;
class InputField;
class Text;
}  // namespace engine

class CFriendSelectPage_SearchPlayer : public engine::MonoBehaviour {
 public:
  using FriendUserData = CPlayerInfo::CFriendList::CFriendUserData;

  engine::Ref<engine::Text> PlayerId;
  engine::Ref<engine::InputField> SearchBar;
  engine::Ref<CUI_UGUIButton> SearchBtn;
  // Copies the player's own id, to hand to a friend.
  engine::Ref<CUI_UGUIButton> CopyBtn;
  engine::Ref<CFriendSelectPage_FriendItem> PlayerResult;
  engine::Ref<engine::GameObject> PlayerNotFound;
  std::function<void(const std::string&)> OnAddFriend;
  std::function<void(const std::shared_ptr<FriendUserData>&)> OnHoldUnitDetailsBtn;
  engine::Ref<CFriendSelectPage> cFriendSelectPage;
  std::string friendId;

  // Searches for the id in the search bar.
  engine::IEnumerator SearchCor();
  // No result, no not-found mark, an empty bar.
  void Reset();
  // The found player's request button.
  void RequestPressed();
  bool RequestDimmed() const;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Bind();
  bool bound_ = false;
  std::vector<std::pair<engine::Ref<CUI_UGUIButton>, int>> subscriptions_;
};
