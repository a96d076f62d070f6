/*
 * Defines the model, the row and the list of the reward box; the generic scroll layout is fixed to
 * these row and model types and hands each row its model through OnSetData.
 */
#pragma once
// The reward box of the event pass page: one row per reward item of a pass, with its count.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "ui/views/CItemView.h"
#include "ui/widgets/BaseScrollViewItem.h"
#include "ui/widgets/CUI_ScrollViewLayout.h"

// Repeats the fields of the page's item data because the scroll layout works on models derived
// from BaseItemModel.
struct CL_StageSelect_EventPassPage_ListItemModel : BaseItemModel {
  std::string ItemId;
  int32_t Quantity = 0;
};

// Naming the class itself as the first argument of Cloneable gives the base the concrete type it
// has to copy.
class CL_StageSelect_EventPassPage_ListItem
    : public engine::Cloneable<CL_StageSelect_EventPassPage_ListItem,
                               BaseScrollViewItem<CL_StageSelect_EventPassPage_ListItemModel>> {
 public:
  engine::Ref<CItemView> ItemView;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CL_StageSelect_EventPassPage_ListItem, ItemView)}; }

  // Null until the row has been given data.
  const std::shared_ptr<CL_StageSelect_EventPassPage_ListItemModel>& Model() const { return _data; }

 protected:
  void OnSetData(const std::shared_ptr<CL_StageSelect_EventPassPage_ListItemModel>& model, int32_t slotId) override;

 private:
  std::shared_ptr<CL_StageSelect_EventPassPage_ListItemModel> _data;
};

// Adds no behaviour; it gives the template instance a class name under which it can be registered
// as a component.
class CL_StageSelect_EventPassPage_List
    : public engine::Cloneable<CL_StageSelect_EventPassPage_List,
                               CUI_ScrollViewLayout<CL_StageSelect_EventPassPage_ListItem,
                                                    CL_StageSelect_EventPassPage_ListItemModel>> {};
