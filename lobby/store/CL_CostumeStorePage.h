#pragma once
// The costume store, the shop hub's sub-page "CostumeStore": one tab per costume kind (a 3D look
// only, or a 2D portrait with a 3D look), each the list of that kind's costumes from the
// catalogue in catalogue order, with the bought tag on a costume that cannot be bought any more.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "lobby/store/CL_CostumeStore_CostumeItem.h"
#include "lobby/store/CL_CostumeStore_DetailPage.h"
#include "ui/widgets/CUI_Tab.h"
#include "ui/widgets/CUI_Transition.h"

class CL_CostumeStorePage : public CLobbyPageBase {
 public:
  static constexpr const char* URL = "CostumeStore";
  using CostumeItemData = CL_CostumeStore_CostumeItemData;
  using ProductList = std::vector<std::shared_ptr<const CPurchaseManager::ProductInfo>>;

  engine::Ref<CL_CostumeStore_ScrollView> _costumeListView;
  std::vector<std::string> _costumeCategoryList;
  engine::Ref<CUI_Tab> _tab;
  engine::Ref<CL_CostumeStore_DetailPage> DetailPage;
  engine::Ref<CUI_Transition> _ListTransition, _transition;
  // The list part and the whole page, shown and hidden when no transition is set.
  engine::Ref<engine::GameObject> ListPart, Frame;

  static constexpr auto Fields() {
    using C = CL_CostumeStorePage;
    return record::FieldList{CLIENT_FIELD(C, _costumeListView), CLIENT_FIELD(C, _costumeCategoryList), CLIENT_FIELD(C, _tab),
                             CLIENT_FIELD(C, DetailPage),       CLIENT_FIELD(C, _ListTransition),      CLIENT_FIELD(C, _transition),
                             CLIENT_FIELD(C, ListPart),         CLIENT_FIELD(C, Frame)};
  }

  engine::IEnumerator SetUp() override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;
  void Show(bool show, bool animated) override;
  void InnerShow(bool show, bool animated);

  engine::IEnumerator RefreshProducts();
  engine::IEnumerator RefreshProductsAndShow();
  void ResetList();
  std::vector<std::shared_ptr<CostumeItemData>> SetupCostumeData(const std::string& category);
  // The costumes of one category, in catalogue order.
  static std::vector<std::shared_ptr<CostumeItemData>> SetCostumeItemData(std::vector<std::shared_ptr<CostumeItemData>> list,
                                                                          const ProductList& products,
                                                                          const std::string& productCategory,
                                                                          std::shared_ptr<CostumeItemData::Action> onClicked);

  const std::optional<std::vector<std::shared_ptr<CostumeItemData>>>& CurrentList() const { return _costumeItemDatas; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Bind();
  std::string TabCategory(int32_t index) const;
  void OpenDetail(std::shared_ptr<CostumeItemData> item);

  bool animated_ = false;
  bool bound_ = false;
  std::optional<std::vector<std::shared_ptr<CostumeItemData>>> _costumeItemDatas;
  std::shared_ptr<CostumeItemData::Action> openDetail_;
  int tabSubscription_ = 0;
};
