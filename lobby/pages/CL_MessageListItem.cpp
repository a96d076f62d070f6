/*
 * Fills one mailbox row from a mail and passes its take button on to the page. Data arrives
 * through OnSetData, which marks the mail read, and SetUp then binds the views if needed, keeps a
 * copy of the mail and refreshes every part of the row. Rows are reused for other mails, so each
 * view is switched on or off on every pass. A press on the button later acts on the kept copy.
 */
#include "lobby/pages/CL_MessageListItem.h"

#include <algorithm>

#include "core/device/CPlayerPrefs.h"
#include "data/CDatabase.h"
#include "lobby/pages/CL_MessagePage.h"
#include "lobby/pages/DefaultMessageDataSource.h"
#include "lobby/pages/TemplateViews.h"
#include "data/CLocalizationManager.h"
#include "ui/widgets/CUI_UGUIButton.h"

namespace {

using EItemType = CPlayerInfo::CInventory::EItemType;

// An unset view is skipped, so a template may leave out parts of the row.
void SetActive(const engine::Ref<engine::GameObject>& go, bool active) {
  if (engine::GameObject* g = go.Get()) g->SetActive(active);
}
template <class T>
void SetActive(const engine::Ref<T>& view, bool active) {
  if (T* v = view.Get()) v->gameObject()->SetActive(active);
}
void SetText(const engine::Ref<engine::Text>& text, std::string value) {
  if (engine::Text* t = text.Get()) t->text(std::move(value));
}

}  // namespace

void CL_MessageListItem::BindViews() {
  // Both Awake and SetUp come here. A second pass would subscribe to the button again, and one
  // press would then submit the mail twice.
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  TemplateViews::Bind(MessageTitle, root, "Title");
  TemplateViews::Bind(MessageDetails, root, "Details");
  TemplateViews::Bind(MessageRemainTime, root, "RemainTime");
  TemplateViews::BindObject(NewMessageTag, root, "NewTag");
  if (!TakeButton) TakeButton = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "Take"));
  TemplateViews::BindObject(TakeButtonVisual, root, "Take/Visual");
  TemplateViews::BindObject(TakenIndicator, root, "Taken");
  TemplateViews::BindObject(ExpiredIndicator, root, "Expired");
  TemplateViews::Bind(ItemView, root, "ItemView");
  TemplateViews::Bind(UnitThumbView, root, "UnitThumb");
  TemplateViews::Bind(ChestView, root, "Chest");
  if (CChestView* chest = ChestView.Get()) {
    if (!chest->_button) chest->_button = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(chest->transform(), "."));
    TemplateViews::Bind(chest->_tooltipHolder, chest->transform(), ".");
  }
  if (IUI_Button* b = TakeButton.Get()) takeSubscription_ = b->OnPressed.Add([this](IUI_Button*) { OnTake(); });
}

void CL_MessageListItem::OnDestroy() {
  // The handler captures this row, so it must not outlive it on the button.
  if (IUI_Button* b = TakeButton.Get()) b->OnPressed.Remove(takeSubscription_);
}

void CL_MessageListItem::OnTake() {
  // A mail that ran out while the page was open is no longer taken.
  if (_message.Expired()) return;
  if (CL_MessagePage* page = MessagePage.Get()) {
    page->SubmitMessage(_message);
    page->UpdateGetAllButton();
  }
}

void CL_MessageListItem::OnSetData(const CMessageData& model, int32_t) {
  // The mail counts as read as soon as it is bound, without a press. The new tag still shows on
  // this pass, since it follows model.IsNew, which this does not change.
  CPlayerPrefs::SetPlayerPrefs(DefaultMessageDataSource::kReadCategory, model.Id, true);
  SetUp(model);
}

std::vector<std::string> CL_MessageListItem::ChestLines(
    const std::vector<CPlayerInfo::CMailbox::CMailBoxItem>& stacks) {
  std::vector<std::string> lines;
  for (const auto& s : stacks) {
    // Flags leave no line at all, whereas a missing row or another kind leaves an empty one.
    if (s.Type == EItemType::flag) continue;
    std::string line;
    switch (s.Type) {
      case EItemType::item:
        if (auto row = CDatabase::Item().GetData(s.ItemId)) line = row->m_name() + " x" + std::to_string(s.Quantity);
        break;
      case EItemType::unit:
        if (auto row = CDatabase::Unit().GetData(s.ItemId)) line = row->m_name() + " x" + std::to_string(s.Quantity);
        break;
      case EItemType::weapon:
        // A weapon's quantity is raised to at least 1, so a stored 0 reads "x1"; items and units
        // print theirs unchanged.
        if (auto row = CDatabase::Action().GetData(s.ItemId))
          line = row->m_name() + " x" + std::to_string(std::max(1, s.Quantity));
        break;
      default:
        break;
    }
    lines.push_back(std::move(line));
  }
  // Seven lines become the first four plus "...", five in all, while exactly five stay as they
  // are.
  if (lines.size() > kMaxChestLines) {
    lines.resize(kMaxChestLines - 1);
    lines.emplace_back("...");
  }
  return lines;
}

void CL_MessageListItem::SetUpAttachments(const CMessageData& model) {
  const auto& stacks = model.ItemStacks;
  // Flags don't count towards the chest: an item with a flag is still shown as a single item,
  // while an item and a weapon make a chest.
  const auto nonFlags = std::count_if(stacks.begin(), stacks.end(), [](const auto& s) { return s.Type != EItemType::flag; });
  if (stacks.size() >= 2 && nonFlags >= 2) {
    SetActive(ChestView, true);
    SetActive(ItemView, false);
    SetActive(UnitThumbView, false);
    if (CChestView* chest = ChestView.Get()) {
      chest->Title = CLocalizationManager::GetString("Lobby.MailBox.Item");
      // Empty lines of missing rows stay, one per attachment.
      const auto lines = ChestLines(stacks);
      std::string description;
      for (size_t i = 0; i < lines.size(); ++i) description += (i ? "\n" : "") + lines[i];
      chest->Description = std::move(description);
    }
    return;
  }
  // The first item or unit decides the view, and flags or weapons before it are passed over. A
  // lone weapon matches neither, so all three views end up hidden.
  for (const auto& s : stacks) {
    if (s.Type == EItemType::item) {
      SetActive(ItemView, true);
      SetActive(UnitThumbView, false);
      SetActive(ChestView, false);
      if (CItemView* v = ItemView.Get()) {
        v->Set(s.ItemId);
        v->SetText(std::to_string(s.Quantity));
      }
      return;
    }
    if (s.Type == EItemType::unit) {
      SetActive(UnitThumbView, true);
      SetActive(ItemView, false);
      SetActive(ChestView, false);
      if (CUnitThumbView* v = UnitThumbView.Get())
        v->SetUnitData(CDatabase::Unit().GetUnitDataWithLevel(s.ItemId, nullptr), nullptr,
                       CUnitThumbView::EFrameSize::SMALL);
      return;
    }
  }
  SetActive(ItemView, false);
  SetActive(UnitThumbView, false);
  SetActive(ChestView, false);
}

void CL_MessageListItem::SetUp(const CMessageData& model) {
  BindViews();
  // OnTake checks and submits this copy, so it must be replaced each time the row gets another
  // mail.
  _message = model;
  SetUpAttachments(model);
  SetText(MessageTitle, model.Title);
  SetText(MessageDetails, model.Details);
  SetActive(NewMessageTag, model.IsNew);
  // Time left makes sense only for a mail still open to taking; otherwise the taken or expired
  // mark below stands instead.
  const bool remainShown = !model.IsCollected && model.Status == CMessageData::EStatus::None;
  if (engine::Text* t = MessageRemainTime.Get()) {
    t->gameObject()->SetActive(remainShown);
    if (remainShown)
      t->text(model.HasTimeLimit ? CMessageData::RemainTimeText(CMessageData::RemainTimeOf(model.TimeUntilExpiry()))
                                 : std::string());
  }
  SetActive(TakenIndicator, model.Status == CMessageData::EStatus::Collected);
  SetActive(ExpiredIndicator, model.Status == CMessageData::EStatus::Expired);
  // One answer drives both the button and its visual, so that they cannot disagree.
  const bool available = model.AvailableToTake();
  if (IUI_Button* b = TakeButton.Get()) b->SetEnable(available);
  SetActive(TakeButtonVisual, available);
}
