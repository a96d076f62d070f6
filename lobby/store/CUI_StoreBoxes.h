#pragma once
// The store's boxes, which the UI utility shows on its overlay stack: the pack promotion and the
// age confirmation. Each comes from a template stored in the content, loaded when a box first needs
// it. The templates are the process's: the one UI utility shows them all.
#include <functional>
#include <memory>
#include <string>

#include "engine/loop/IEnumerator.h"
#include "lobby/store/CUI_PackPromoBox.h"
#include "lobby/store/CUI_StorePage_AgeConfirmBox.h"
#include "lobby/store/ProductData.h"
#include "ui/popups/CUI_Utility.h"

namespace engine {
class ObjectTemplate;
}

class CUI_StoreBoxes {
 public:
  template <class Box>
  using Template = CUI_Utility::Template<Box>;

  // A box template stored in the content, loaded by id when a box first needs it; every later
  // load finds it there and loads nothing.
  template <class Box>
  class StoredTemplate {
   public:
    explicit StoredTemplate(std::string id) : id_(std::move(id)) {}
    const std::string& Id() const { return id_; }
    engine::IEnumerator Load();
    // The loaded template; none before a load or when the content lacks it.
    Template<Box> Get() const;
    const engine::ObjectTemplate* Loaded() const { return loaded_.get(); }

   private:
    std::string id_;
    std::shared_ptr<const engine::ObjectTemplate> loaded_;
  };

  // Loads the age confirmation template, then shows the box on the utility's overlay stack and
  // opens it animated with the callback. When no box can be made the callback hears a refusal
  // without a box.
  static void AgeConfirmBox(CUI_Utility& ui, CUI_StorePage_AgeConfirmBox::Callback callback);
  // Loads the pack promotion template, then shows the box on the utility's overlay stack and opens
  // it animated with the mode, the product and the sale. When no box can be made the callback
  // hears Next without a box, so a caller waiting for the answer goes on.
  static void PackPromoBox(CUI_Utility& ui, CUI_PackPromoBox::PackPromoBoxMode mode, const ProductData& product,
                           std::shared_ptr<const BundleSale> sale, CUI_PackPromoBox::Callback callback);

  // Each a step task: loads the box's template, copies it into the template field and runs the
  // continuation, if any.
  static engine::IEnumerator LoadPackPromo(std::function<void()> continuation = nullptr);
  static engine::IEnumerator LoadAgeConfirmBox(std::function<void()> continuation = nullptr);

  inline static StoredTemplate<CUI_PackPromoBox> PackPromoBoxPerfabProxy{CUI_PackPromoBox::kTemplateId};
  inline static Template<CUI_PackPromoBox> PackPromoBoxPerfab;
  inline static StoredTemplate<CUI_StorePage_AgeConfirmBox> AgeConfirmBoxPerfabProxy{
      CUI_StorePage_AgeConfirmBox::kTemplateId};
  inline static Template<CUI_StorePage_AgeConfirmBox> AgeConfirmBoxPerfab;
};
