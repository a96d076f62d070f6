#pragma once
// One unit-class button over the forge's recipe list: its class name as the weapons list their
// classes, and a two-state button (off, on). A click steps the state and tells the list, which
// then lists only the recipes whose weapon has one of the classes switched on (every class when
// none is).
#include <functional>
#include <string>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"

class CUI_MultistateButton;

class CL_ForgeRequest_ItemList_FilterItem : public engine::MonoBehaviour {
 public:
  using Callback = std::function<void(CL_ForgeRequest_ItemList_FilterItem*, const std::string&)>;

  std::string Filter;
  engine::Ref<CUI_MultistateButton> Button;

  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CL_ForgeRequest_ItemList_FilterItem, Filter)}; }

  // True while the button is on (its state 1).
  bool Active() const;
  void SetList(Callback callback) { _callback = std::move(callback); }
  // The button on the same object, its states the children "Off" and "On".
  CUI_MultistateButton* BindButton();

 protected:
  void OnEnable() override;

 private:
  Callback _callback;
  bool forwarded_ = false;
};
