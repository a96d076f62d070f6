#include "battle/hud/CBUI_DropList.h"

#include "battle/hud/CBUI_ScreenHelpers.h"
#include "core/base/CLog.h"
#include "data/CDatabase.h"
#include "data/CItemData.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/object/Transform.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"
#include "ui/widgets/CUI_TooltipHolder.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CBUI_DropList);

namespace {
constexpr float kRowPitch = 90.0f;

CUI_UGUIButton* ButtonOn(engine::GameObject* part) {
  if (!part) return nullptr;
  CUI_UGUIButton* button = part->GetComponent<CUI_UGUIButton>();
  return button ? button : part->AddComponent<CUI_UGUIButton>();
}

void SetText(engine::GameObject* row, const char* path, const std::string& value) {
  engine::Transform* t = row ? row->transform()->Find(path) : nullptr;
  if (engine::Text* text = t ? t->gameObject()->GetComponent<engine::Text>() : nullptr) text->text(value);
}
}  // namespace

engine::GameObject* CBUI_DropList::ListObject() const { return CBUI_Utility::Part<engine::GameObject>(this, "Wrap"); }

void CBUI_DropList::Awake() {
  Wire();
  Show(false, false);
}

void CBUI_DropList::Wire() {
  if (m_wired) return;
  m_wired = true;
  for (const char* path : {"Wrap/ExitBtn", "Wrap/BgExitBtn"})
    if (CUI_UGUIButton* button = ButtonOn(CBUI_Utility::Part<engine::GameObject>(this, path)))
      button->OnPressed.Add([this](IUI_Button*) { Show(false, true); });
  if (CBUI_Manager* manager = CBUI_Manager::Instance()) manager->Reference.DropList = this;
}

void CBUI_DropList::OnDestroy() {
  if (CBUI_Manager* manager = CBUI_Manager::Instance()) manager->UnregisterOverlayItem(this);
}

void CBUI_DropList::SetUp(const std::vector<CB_Manager_DropBox::DropsItem>& drops) {
  for (const auto& drop : drops) CLog::Info(drop.itemId + " " + std::to_string(drop.quantity), "CBUI_DropList");
  for (auto& made : m_rowObjects)
    if (engine::GameObject* go = made.Get()) engine::Object::Destroy(go);
  m_rowObjects.clear();
  m_rows.clear();
  engine::GameObject* rowTemplate = CBUI_Utility::Part<engine::GameObject>(this, "Wrap/List/ItemTemplate");
  engine::Transform* items = CBUI_Utility::Part<engine::Transform>(this, "Wrap/List/Items");
  for (const auto& drop : drops) {
    auto row = CDatabase::Item().GetData(drop.itemId);
    if (!row) {
      CLog::Warn("Dropped item " + drop.itemId + " is not in the item table", "CBUI_DropList");
      continue;
    }
    m_rows.push_back(Row{drop.itemId, row->m_name(), drop.quantity});
    if (!rowTemplate || !items) continue;
    engine::GameObject* made = engine::Object::Instantiate(rowTemplate, items);
    made->SetActive(true);
    // Rows stack downwards from the top of the list.
    if (auto* rect = dynamic_cast<engine::RectTransform*>(made->transform()))
      rect->anchoredPosition(engine::Vector2{0.0f, -static_cast<float>(m_rowObjects.size()) * kRowPitch});
    SetText(made, "Name", m_rows.back().name);
    SetText(made, "Quantity", "x" + std::to_string(drop.quantity));
    const size_t index = m_rows.size() - 1;
    if (CUI_UGUIButton* button = ButtonOn(made)) button->OnPressed.Add([this, index](IUI_Button*) { OnItemPressed(index); });
    m_rowObjects.emplace_back(made);
  }
  // The rows come in this frame; the mask follows once they are laid out.
  if (engine::Mask* mask = CBUI_Utility::Part<engine::Mask>(this, "Wrap/List")) {
    mask->enabled(false);
    enableMask = true;
  }
}

void CBUI_DropList::LateUpdate() {
  if (!enableMask) return;
  enableMask = false;
  if (engine::Mask* mask = CBUI_Utility::Part<engine::Mask>(this, "Wrap/List")) mask->enabled(true);
}

void CBUI_DropList::OnItemPressed(size_t index) {
  if (index >= m_rows.size() || index >= m_rowObjects.size()) return;
  engine::GameObject* made = m_rowObjects[index].Get();
  auto row = CDatabase::Item().GetData(m_rows[index].itemId);
  if (!made || !row) return;
  CUI_TooltipHolder* holder = made->GetComponent<CUI_TooltipHolder>();
  if (!holder) holder = made->AddComponent<CUI_TooltipHolder>();
  holder->ShowTooltip(row->m_name(), row->m_desc(), CUI_TooltipHolder::ToolTipType::Normal);
}

void CBUI_DropList::Show(bool show, bool) {
  _isShow = show;
  CBUI_Utility::SetActive(ListObject(), show);
  CBUI_Manager* manager = CBUI_Manager::Instance();
  if (!manager) return;
  if (show && !manager->IsItemInManage(this)) manager->RegisterOverlayItem(this);
  else if (!show) manager->UnregisterOverlayItem(this);
}

bool CBUI_DropList::Dismiss() {
  Show(false, false);
  return true;
}
