#include "ui/popups/CUI_Utility.h"

#include <algorithm>

#include "engine/object/GameObject.h"

CUI_MessageBox* CUI_Utility::MessageBox(const std::string& text, CUI_MessageBox::Type type,
                                        CUI_MessageBox::Callback callback) {
  // Boxes live under the utility's persistent object so that a scene change does not take them.
  engine::GameObject* go = engine::GameObject::Create("CUI_MessageBox");
  if (gameObject()) go->transform()->SetParent(gameObject()->transform());
  auto* box = go->AddComponent<CUI_MessageBox>();
  box->Text = text;
  box->BoxType = type;
  box->OnResult = std::move(callback);
  std::erase_if(boxes_, [](const engine::Ref<CUI_MessageBox>& b) { return !b || b->IsDismissed(); });
  boxes_.emplace_back(box);
  return box;
}

CUI_MessageBox* CUI_Utility::MessageBoxOk(const std::string& text, CUI_MessageBox::Callback callback) {
  return MessageBox(text, CUI_MessageBox::Type::OK, std::move(callback));
}

CUI_MessageBox* CUI_Utility::MessageBoxErrorCode(const std::string& errorCode, CUI_MessageBox::Callback callback,
                                                 bool) {
  if (std::find(IgnoreErrorCodes.begin(), IgnoreErrorCodes.end(), errorCode) != IgnoreErrorCodes.end())
    return nullptr;
  return MessageBox(errorCode, CUI_MessageBox::Type::OK, std::move(callback));
}

void CUI_Utility::AddBackCallback(std::function<void()> callback) { backCallbacks_.push_back(std::move(callback)); }

void CUI_Utility::ClearBackCallback() { backCallbacks_.clear(); }

std::optional<int32_t> CUI_Utility::ShowLoadingBox(LoadingBoxMode, std::function<void()> onClick) {
  int32_t id = ++nextLoadingBoxId_;
  loadingBoxes_[id] = std::move(onClick);
  return id;
}

void CUI_Utility::DismissLoadingBox(std::optional<int32_t> id) {
  if (id) loadingBoxes_.erase(*id);
}

void CUI_Utility::DismissAllLoadingBox() { loadingBoxes_.clear(); }

std::vector<CUI_MessageBox*> CUI_Utility::OpenBoxes() const {
  std::vector<CUI_MessageBox*> out;
  for (auto& b : boxes_)
    if (b && !b->IsDismissed()) out.push_back(b.Get());
  return out;
}
