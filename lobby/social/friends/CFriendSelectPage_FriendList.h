#pragma once
// A plain (not scrolling) list of friend cards: one card per friend, each with the list's
// callbacks. Its card reads like the pooled one, but its title is the title's name as text, its
// last-login time counts from the last login, it has no guild look and no tutorial id, and it
// shows the unit lent for Any from full design data.
#include <memory>
#include <vector>

#include "lobby/social/friends/CFriendSelectPage_FriendItem.h"
#include "ui/widgets/CUI_ItemList.h"
#include "ui/widgets/CUI_ItemListItem.h"

class CFriendSelectPage_FriendListItem
    : public engine::Cloneable<CFriendSelectPage_FriendListItem, CFriendSelectPage_FriendCard<CUI_ItemListItem>> {
 public:
  engine::Ref<engine::Text> PlayerTitle;

  void Setup(const std::shared_ptr<FriendUserData>& friendData, const std::shared_ptr<CParam>& param);
};

class CFriendSelectPage_FriendList
    : public engine::Cloneable<CFriendSelectPage_FriendList, CUI_ItemList<CFriendSelectPage_FriendListItem>> {
 public:
  using CParam = CFriendSelectPage_FriendListParam;
  using FriendUserData = CPlayerInfo::CFriendList::CFriendUserData;

  // As many cards as friends, card i showing friend i.
  void SetUp(const std::shared_ptr<CParam>& param, const std::vector<std::shared_ptr<FriendUserData>>& friends);
};
