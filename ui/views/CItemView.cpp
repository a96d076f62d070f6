/*
 * Shows an item from an id, from item data or from ready-made view data, and explains it when
 * pressed. The id overload looks the item up and hands it to the item overload, which empties the
 * icon, starts a load and fades the picture in from the load's callback; view data is shown at
 * once. Before the icon gets new content the held load is released, so that a late callback cannot
 * overwrite it. Start connects the button to OnPressed, which works from the remembered item, and
 * OnDestroy undoes both the connection and the load.
 */
#include "ui/views/CItemView.h"

#include "core/app/CGlobalManager.h"
#include "core/app/CGlobalManager_Scene.h"
#include "core/base/CLog.h"
#include "core/text/CompositeFormat.h"
#include "data/CDatabase.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/PreserveAspect.h"
#include "player/CPlayerInfo.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"

CLIENT_REGISTER_COMPONENT(CItemView);

namespace {

// An item's icon keeps its picture's aspect in whatever box the view's template gives it (a coin
// stays round in a tall slot).
void KeepIconAspect(engine::Image* icon) {
  // Runs each time an icon is shown or cleared, so it looks for the component first; otherwise a
  // reused view would gather a new one with every item.
  if (!icon->gameObject()->GetComponent<engine::PreserveAspect>()) icon->gameObject()->AddComponent<engine::PreserveAspect>();
}

void ShowIcon(engine::Image* icon, std::shared_ptr<const engine::Sprite> sprite) {
  KeepIconAspect(icon);
  icon->sprite(std::move(sprite));
}

// Accepts null, so callers can pass the result of ImageOf or a lookup straight in. Red, green and
// blue are kept, so a tint survives.
void SetAlpha(engine::Graphic* g, float alpha) {
  if (!g) return;
  engine::Color c = g->color();
  c.a = alpha;
  g->color(c);
}

engine::Image* ImageOf(const engine::Ref<CUI_UGUIAtlasSpriteAssigner>& assigner) {
  CUI_UGUIAtlasSpriteAssigner* a = assigner.Get();
  return a ? a->Target() : nullptr;
}

// The page the lobby shows: the last segment of its current address.
std::string CurrentLobbyPage() {
  // Without a lobby the name is empty and matches no page, so a press there leads to the detail
  // popup. For the address "Lobby/StageSelect/StageDetail" the result is "StageDetail".
  CGlobalManager::CLobbyScene* lobby = CGlobalManager::Lobby();
  return lobby ? lobby->UrlHistory.CurrentUrl().Last() : std::string();
}

}  // namespace

// Rarities count from 1 and the list from 0: with three names, rarity 3 gives element 2, while 0,
// 4 and -1 fall back to element 0. The empty list is handled first because that fallback reads
// element 0.
std::string CItemView::FrameSpriteName(int32_t rarity) const {
  if (ItemLevelSpriteName.empty()) return {};
  if (rarity >= 1 && rarity <= static_cast<int32_t>(ItemLevelSpriteName.size())) return ItemLevelSpriteName[rarity - 1];
  return ItemLevelSpriteName[0];
}

// Puts frame and base back to full alpha, whatever SetImageColor left there. A caller who wants
// them translucent must therefore set the colour after the item.
void CItemView::ShowFrame(int32_t rarity) {
  if (CUI_UGUIAtlasSpriteAssigner* frame = ItemFrameImageUGUI.Get()) frame->SetSpriteByName(FrameSpriteName(rarity));
  SetAlpha(ImageOf(ItemFrameImageUGUI), 1.0f);
  SetAlpha(ImageOf(ItemBaseImageUGUI), 1.0f);
}

void CItemView::ClearIcon() {
  engine::Image* icon = ItemImageUGUI.Get();
  if (!icon) return;
  KeepIconAspect(icon);
  icon->sprite(nullptr);
  // A fade still running from the item before would raise the alpha again after it is set to 0 and
  // show an image without a picture.
  engine::TweenManager::Kill(icon);
  SetAlpha(icon, 0.0f);
}

// Can be called with no load held and more than once, because the pointer is cleared after Unload.
void CItemView::ReleaseLoader() {
  if (loader_.value) loader_.value->Unload();
  loader_.value = nullptr;
}

void CItemView::Set(const std::string& itemId) {
  if (auto item = CDatabase::Item().GetData(itemId)) {
    Set(item);
    return;
  }
  // Forgetting the item matters beyond the press: if it stayed, setting that same item again would
  // return early in the other overload and leave the icon empty.
  _itemData = nullptr;
  // A load still running for the item shown before must not fill the cleared icon later.
  ReleaseLoader();
  ClearIcon();
  ShowFrame(0);
}

void CItemView::Set(const std::shared_ptr<CItemData>& item) {
  if (!item) {
    Set(std::string());
    return;
  }
  // Items are compared by id, not by pointer, so a different object with the same id counts as the
  // one already shown.
  if (_itemData && _itemData->m_id == item->m_id) return;
  _itemData = item;
  ClearIcon();
  ReleaseLoader();
  // The callback holds a reference to the icon and not to the view, and checks it when it runs,
  // because the image can be destroyed while the load is under way.
  engine::Ref<engine::Image> icon = ItemImageUGUI;
  loader_.value = std::make_shared<IconLoader>(item->m_iconId(), [icon](std::shared_ptr<engine::SpriteAsset> asset) {
    engine::Image* image = icon.Get();
    if (!image) return;
    ShowIcon(image, asset ? asset->sprite() : nullptr);
    // Starts from the alpha of 0 that ClearIcon left, so the picture comes in from nothing over
    // 0.3 s.
    engine::DOFade(image, 1.0f, 0.3f);
  });
  // The helper is stored before the load starts, so Loader and ReleaseLoader can already reach it.
  // The frame below does not wait for the picture.
  loader_.value->Load();
  ShowFrame(item->m_rarity);
}

void CItemView::Set(const CItemViewData& data) {
  // The icon is given: a load still running must not replace it.
  ReleaseLoader();
  if (engine::Image* icon = ItemImageUGUI.Get()) {
    ShowIcon(icon, data.Icon);
    // A fade from an earlier load would go on changing the alpha after this, so it is stopped
    // before the colour is set. White also removes a tint given by SetImageColor.
    engine::TweenManager::Kill(icon);
    icon->color(engine::Color::white());
  }
  ShowFrame(data.Rarity);
  // This overload is the one that touches the count; setting an item or an id leaves the old count
  // in place.
  SetText(data.Text);
}

// An empty text hides the base and leaves the label's old string as it is; Text and IsCountShown
// go by text_ and not by the label.
void CItemView::SetText(const std::string& text) {
  text_ = text;
  if (engine::GameObject* base = countBase.Get()) base->SetActive(!text.empty());
  if (text.empty()) return;
  if (engine::Text* label = count.Get()) label->text(text);
}

void CItemView::SetImageColor(engine::Color color) {
  // The casts give the three pointers one common type for the list. A part that is not assigned
  // comes through as null and is skipped.
  for (engine::Graphic* g : {static_cast<engine::Graphic*>(ImageOf(ItemFrameImageUGUI)),
                             static_cast<engine::Graphic*>(ImageOf(ItemBaseImageUGUI)),
                             static_cast<engine::Graphic*>(ItemImageUGUI.Get())})
    if (g) g->color(color);
}

// The alpha is read from each graphic at the moment of the call, so tinting during the icon's fade
// does not make it jump.
void CItemView::SetImageColorRGB(engine::Color color) {
  for (engine::Graphic* g : {static_cast<engine::Graphic*>(ImageOf(ItemFrameImageUGUI)),
                             static_cast<engine::Graphic*>(ImageOf(ItemBaseImageUGUI)),
                             static_cast<engine::Graphic*>(ItemImageUGUI.Get())})
    if (g) g->color({color.r, color.g, color.b, g->color().a});
}

engine::Color CItemView::GetImageColor() const {
  const engine::Image* icon = ItemImageUGUI.Get();
  return icon ? icon->color() : engine::Color::white();
}

void CItemView::SetTextColor(engine::Color color) {
  if (engine::Text* label = count.Get()) label->color(color);
}

void CItemView::UseSelfCanvas(bool use) {
  if (use) return;
  // The raycaster goes before the canvas it works on. Both references are cleared, so a second
  // call with false destroys nothing more.
  if (engine::Behaviour* raycaster = Raycaster.Get()) engine::Object::Destroy(raycaster);
  Raycaster = nullptr;
  if (engine::Canvas* canvas = Canvas.Get()) engine::Object::Destroy(canvas);
  Canvas = nullptr;
  ownCanvas_ = false;
}

void CItemView::Start() {
  if (IUI_Button* button = Button.Get()) {
    // The button's handler holds a checked reference instead of this, so a press that arrives
    // after the view is gone does nothing.
    engine::Ref<CItemView> self(this);
    pressSubscription_.value = button->OnPressed.Add([self](IUI_Button*) {
      if (CItemView* view = self.Get()) view->OnPressed();
    });
  }
}

void CItemView::OnDestroy() {
  // 0 means that no subscription was made, as in a view destroyed before its Start or one without
  // a button.
  if (IUI_Button* button = Button.Get(); button && pressSubscription_.value) button->OnPressed.Remove(pressSubscription_.value);
  pressSubscription_.value = 0;
  ReleaseLoader();
}

void CItemView::OnPressed() {
  // Despite its name the flag turns off the detail popup as well as the tooltip, because it is
  // tested before the page is.
  if (!_ShowTooltip) return;
  if (!_itemData) {
    // Shown from view data or from an unknown id: there is no item to explain.
    CLog::Warn("CItemView pressed without item data");
    return;
  }
  if (CurrentLobbyPage() != "StageDetail") {
    OpenItemDetail();
    return;
  }
  if (CUI_TooltipHolder* holder = TooltipHolder.Get()) holder->ShowTooltip(_itemData->m_name(), TooltipDescription());
}

// Reads _itemData without a check; OnPressed has made sure of it. With 12 owned and the format
// "Owned {0}", the result is "Owned 12", a line break and the item's description.
std::string CItemView::TooltipDescription() const {
  if (!_ShowTooltipWithAmount) return _itemData->m_desc();
  // Stays 0 without player info or when the item is not held, so both cases read the same as a
  // held quantity of 0.
  int32_t owned = 0;
  if (CPlayerInfo* info = CGlobalManager::PlayerInfo())
    if (auto held = info->Inventory()->GetAItemByItemId(_itemData->m_id, CPlayerInfo::CInventory::EItemType::item,
                                                        CPlayerInfo::CInventory::EInventoryType::REGULAR))
      owned = held->Quantity;
  std::string line;
  if (owned < 1) {
    line = CLocalizationManager::GetString("Lobby.Tooltip.NoAmountFormat");
  } else {
    const CompositeFormat::Value args[] = {CompositeFormat::Value(owned)};
    line = CompositeFormat::FormatLenient(CLocalizationManager::GetString("Lobby.Tooltip.AmountFormat"), args);
  }
  return line + "\n" + _itemData->m_desc();
}

void CItemView::OpenItemDetail() {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  if (!ui) {
    CLog::Warn("CItemView: no UI utility to open the item detail of " + _itemData->m_id);
    return;
  }
  // The popup can call back after this view is destroyed, so the view is looked up again at that
  // moment.
  engine::Ref<CItemView> self(this);
  ui->ItemDetail(_itemData, showDropPanelIfAvailable, [self] {
    if (CItemView* view = self.Get()) view->StageGotoCallback();
  });
}
