/*
 * Shows the store's boxes in two steps, because a box's template may still have to be loaded.
 * PackPromoBox and AgeConfirmBox pack their arguments into a continuation and start a load
 * coroutine on the UI utility. The coroutine waits for the stored template, puts a factory made
 * from it into the static template field, and then runs the continuation, which reads that field,
 * creates the box and opens it. The proxies and template fields are static, so every call shares
 * them until a reset puts them back to their unloaded state.
 */
#include "lobby/store/CUI_StoreBoxes.h"

#include <optional>

#include "core/base/CLog.h"
#include "engine/app/Resources.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/ResetRegistry.h"
#include "engine/object/GameObject.h"

namespace {
// The factory fields are cleared along with the proxies because a factory holds its own reference
// to the loaded template and would otherwise keep it alive.
const engine::ResetRegistry::Registration kReset_CUI_StoreBoxes{"CUI_StoreBoxes", [] {
  CUI_StoreBoxes::PackPromoBoxPerfabProxy = CUI_StoreBoxes::StoredTemplate<CUI_PackPromoBox>(CUI_PackPromoBox::kTemplateId);
  CUI_StoreBoxes::PackPromoBoxPerfab = nullptr;
  CUI_StoreBoxes::AgeConfirmBoxPerfabProxy =
      CUI_StoreBoxes::StoredTemplate<CUI_StorePage_AgeConfirmBox>(CUI_StorePage_AgeConfirmBox::kTemplateId);
  CUI_StoreBoxes::AgeConfirmBoxPerfab = nullptr;
}};
}  // namespace

template <class Box>
engine::IEnumerator CUI_StoreBoxes::StoredTemplate<Box>::Load() {
  // A failed load leaves loaded_ empty, so the next call tries again and logs again.
  if (!loaded_) {
    loaded_ = engine::Resources::Load<engine::ObjectTemplate>(id_);
    if (!loaded_) CLog::L(CLog::LogLevel::Error, "The box template could not be loaded: " + id_, "UI");
  }
  co_return;
}

template <class Box>
CUI_StoreBoxes::Template<Box> CUI_StoreBoxes::StoredTemplate<Box>::Get() const {
  if (!loaded_) return nullptr;
  // The factory captures the shared pointer itself, so it keeps working after the proxy it came
  // from has been replaced.
  return [tpl = loaded_](engine::Transform* parent) -> Box* {
    engine::GameObject* made = tpl->Instantiate(parent);
    Box* box = made ? made->GetComponent<Box>() : nullptr;
    // An instance that lacks the expected component is destroyed here, so a failed attempt leaves
    // no stray object under the parent.
    if (!box && made) engine::Object::Destroy(made);
    return box;
  };
}

engine::IEnumerator CUI_StoreBoxes::LoadPackPromo(std::function<void()> continuation) {
  co_yield PackPromoBoxPerfabProxy.Load();
  // Must follow the load: before it, Get returns an empty factory.
  PackPromoBoxPerfab = PackPromoBoxPerfabProxy.Get();
  if (continuation) continuation();
}

engine::IEnumerator CUI_StoreBoxes::LoadAgeConfirmBox(std::function<void()> continuation) {
  co_yield AgeConfirmBoxPerfabProxy.Load();
  AgeConfirmBoxPerfab = AgeConfirmBoxPerfabProxy.Get();
  if (continuation) continuation();
}

void CUI_StoreBoxes::PackPromoBox(CUI_Utility& ui, CUI_PackPromoBox::PackPromoBoxMode mode, const ProductData& product,
                                  std::shared_ptr<const BundleSale> sale, CUI_PackPromoBox::Callback callback) {
  CUI_Utility* shown = &ui;
  // The continuation runs after this method may have returned, so it owns copies of the product,
  // the sale and the callback. The utility is held by plain pointer and has to live until then.
  auto show = [shown, mode, product, sale = std::move(sale), callback = std::move(callback)]() {
    CUI_PackPromoBox* box = shown->ShowFromTemplate(PackPromoBoxPerfab);
    if (!box) {
      CLog::L(CLog::LogLevel::Error, "The pack promotion box could not be made", "UI");
      if (callback) callback(CUI_PackPromoBox::PromoBoxResult::Next, nullptr);
      return;
    }
    box->Open(true, mode, product, sale, callback);
  };
  ui.StartCoroutine(LoadPackPromo(std::move(show)));
}

void CUI_StoreBoxes::AgeConfirmBox(CUI_Utility& ui, CUI_StorePage_AgeConfirmBox::Callback callback) {
  CUI_Utility* shown = &ui;
  auto show = [shown, callback = std::move(callback)]() {
    CUI_StorePage_AgeConfirmBox* box = shown->ShowFromTemplate(AgeConfirmBoxPerfab);
    if (!box) {
      CLog::L(CLog::LogLevel::Error, "The age confirmation box could not be made", "UI");
      if (callback) callback(false, std::nullopt, nullptr);
      return;
    }
    box->Open(true, callback);
  };
  ui.StartCoroutine(LoadAgeConfirmBox(std::move(show)));
}
