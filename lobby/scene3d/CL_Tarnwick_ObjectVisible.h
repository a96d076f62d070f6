#pragma once
// A prop of the lobby scene that shows only while the player holds an item.
#include <string>
#include <tuple>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "player/CPlayerInfo_CInventory.h"

class CL_Tarnwick_ObjectVisible : public engine::MonoBehaviour {
 public:
  std::string itemId;
  CPlayerInfo::CInventory::EItemType itemType = CPlayerInfo::CInventory::EItemType::item;
  engine::Ref<engine::GameObject> VisbleWhenItemExist;

  static constexpr auto Fields() {
    using T = CL_Tarnwick_ObjectVisible;
    return record::FieldList{CLIENT_FIELD(T, itemId), CLIENT_FIELD(T, itemType), CLIENT_FIELD(T, VisbleWhenItemExist)};
  }

  // Shows the prop exactly when the loaded inventory holds some of the item.
  void Check();

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::IEnumerator LoadThenCheck();
  bool started_ = false;
};
