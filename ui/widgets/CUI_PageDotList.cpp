#include "ui/widgets/CUI_PageDotList.h"

#include <algorithm>

#include "engine/base/Debug.h"

CLIENT_REGISTER_COMPONENT(CUI_PageDotList);

engine::GameObject* CUI_PageDotList::DotFilled() {
  if (!_DotFilled)
    if (engine::GameObject* prefab = DotFilledPrefab.Get()) {
      // A template kept switched off (so it draws no dot of its own) still makes a dot that shows.
      _DotFilled = engine::Object::Instantiate(prefab, transform());
      if (engine::GameObject* dot = _DotFilled.Get()) dot->SetActive(true);
    }
  return _DotFilled.Get();
}

void CUI_PageDotList::SetList(int32_t pageCount) {
  if (pageCount < 0) {
    engine::Debug::LogError("SetList(int pageCount) cannot handle negative value.");
    return;
  }
  std::erase_if(DotEmptyList, [](const engine::Ref<engine::GameObject>& dot) { return !dot; });
  while (static_cast<int32_t>(DotEmptyList.size()) < pageCount) {
    engine::GameObject* prefab = DotEmptyPrefab.Get();
    engine::GameObject* dot = prefab ? engine::Object::Instantiate(prefab, transform()) : nullptr;
    if (!dot) break;  // without a template no dot can be made
    dot->SetActive(true);
    DotEmptyList.emplace_back(dot);
  }
  while (static_cast<int32_t>(DotEmptyList.size()) > pageCount) {
    engine::GameObject* dot = DotEmptyList.back().Get();
    // The filled dot may sit on the dot that goes: it stays with the list.
    if (engine::GameObject* filled = _DotFilled.Get(); filled && filled->transform()->IsChildOf(dot->transform()))
      filled->transform()->SetParent(transform(), false);
    engine::Object::Destroy(dot);
    DotEmptyList.pop_back();
  }
  if (!DotEmptyList.empty())
    SetPage(currentPage);
  else
    currentPage = -1;
}

void CUI_PageDotList::SetPage(int32_t page) {
  if (DotEmptyList.empty()) {
    engine::Debug::LogError("SetPage(int page) cannot set an empty CUI_PageDotList.");
    return;
  }
  currentPage = std::clamp(page, 0, static_cast<int32_t>(DotEmptyList.size()) - 1);
  engine::GameObject* filled = DotFilled();
  engine::GameObject* dot = DotEmptyList[currentPage].Get();
  if (!filled || !dot) return;
  filled->transform()->SetParent(dot->transform(), false);
  filled->transform()->localPosition(engine::Vector3::zero());
}
