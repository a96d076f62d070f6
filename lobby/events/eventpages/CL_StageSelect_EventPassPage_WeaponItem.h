/*
 * Declares one weapon slot, which the offer's overlay reuses by calling Setup with another id. It
 * knows nothing of the preview and only reports its id through the callback.
 */
#pragma once
// One reward weapon of an event pass offer: its icon, and a press that asks for its preview.
#include <functional>
#include <memory>
#include <string>

#include "data/CB_ActionData.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "ui/views/CB_WeaponView.h"
#include "ui/widgets/IUI_Button.h"

class CL_StageSelect_EventPassPage_WeaponItem : public engine::MonoBehaviour {
 public:
  engine::Ref<IUI_Button> WeaponPreviewBtn;
  engine::Ref<CB_WeaponView> WeaponView;
  static constexpr auto Fields() {
    using C = CL_StageSelect_EventPassPage_WeaponItem;
    return record::FieldList{CLIENT_FIELD(C, WeaponPreviewBtn), CLIENT_FIELD(C, WeaponView)};
  }

  // Replaces the id, data and callback of an earlier call; the button's listener stays as it is.
  void Setup(const std::string& weaponId, std::function<void(const std::string&)> callback);
  const std::string& WeaponId() const { return _weaponId; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  std::string _weaponId;
  // Null when the database has no weapon with this id.
  std::shared_ptr<CB_ActionData> _actionData;
  std::function<void(const std::string&)> _callback;
  // -1 while no listener is on the button.
  int32_t pressHandle_ = -1;
};
