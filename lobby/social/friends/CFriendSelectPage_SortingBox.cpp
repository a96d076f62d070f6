/*
 * Cycles the friend list's sort order on a button press. Awake finds the button and label if they
 * are not set, writes the label and subscribes; each press runs Next. The order changes before the
 * callback runs, so a re-sort started there already reads the new one.
 */
#include "lobby/social/friends/CFriendSelectPage_SortingBox.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "data/CLocalizationManager.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CFriendSelectPage_SortingBox);

std::string CFriendSelectPage_SortingBox::TextId(EUserDataSortOption option) {
  static constexpr const char* kNames[kOptions] = {"PlayerLogin_Desc", "PlayerLogin_Asc", "UnitLv_Desc",
                                                   "UnitLv_Asc",       "UnitRarity_Desc", "UnitRarity_Asc"};
  // An option outside 0 to 5 takes the first name, which keeps the index inside kNames.
  const int32_t i = static_cast<int32_t>(option);
  return std::string("Lobby.Friend.Sorting.") + (i >= 0 && i < kOptions ? kNames[i] : kNames[0]);
}

void CFriendSelectPage_SortingBox::Awake() {
  if (!SortOptionBtn) SortOptionBtn = engine::Ref<CUI_UGUIButton>(gameObject()->GetComponent<CUI_UGUIButton>());
  if (!SortOptionText)
    if (engine::Transform* t = transform()->Find("Text"))
      SortOptionText = engine::Ref<engine::Text>(t->gameObject()->GetComponent<engine::Text>());
  WriteText();
  engine::Ref<CFriendSelectPage_SortingBox> self(this);
  if (CUI_UGUIButton* b = SortOptionBtn.Get())
    pressSubscription_ = b->OnPressed.Add([self](IUI_Button*) {
      if (CFriendSelectPage_SortingBox* box = self.Get()) box->Next();
    });
}

void CFriendSelectPage_SortingBox::OnDestroy() {
  if (CUI_UGUIButton* b = SortOptionBtn.Get(); b && pressSubscription_) b->OnPressed.Remove(pressSubscription_);
  // Zero means no subscription, so a second call removes nothing.
  pressSubscription_ = 0;
}

void CFriendSelectPage_SortingBox::Next() {
  // The remainder wraps the last order to the first: (5 + 1) % 6 = 0.
  currentOption = static_cast<EUserDataSortOption>((static_cast<int32_t>(currentOption) + 1) % kOptions);
  WriteText();
  if (_onSort) _onSort();
}

void CFriendSelectPage_SortingBox::WriteText() {
  if (engine::Text* t = SortOptionText.Get()) t->text(CLocalizationManager::GetString(TextId(currentOption)));
}
