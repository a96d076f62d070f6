#pragma once
// Loads every package reference of its object's tree (its own first, then all descendants,
// inactive ones included), one after another, once.
#include <cstdint>
#include <tuple>

#include "assets/loading/CAssetPackageReference_GameObject.h"
#include "engine/base/RecordFields.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"

class CAssetPackageReference_Root : public engine::MonoBehaviour {
 public:
  using EAutoMode = CAssetPackageReference_GameObject::EAutoMode;
  EAutoMode AutoMode = EAutoMode::NON_AUTO;

  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CAssetPackageReference_Root, AutoMode)}; }

  bool IsLoading() const { return _IsLoading; }
  bool IsLoaded() const { return _IsLoaded; }
  engine::IEnumerator LoadAndInstantiate();

 protected:
  void Awake() override;
  void Start() override;

 private:
  static engine::IEnumerator Run(engine::Ref<CAssetPackageReference_Root> self);

  bool _IsLoading = false;
  bool _IsLoaded = false;
};
