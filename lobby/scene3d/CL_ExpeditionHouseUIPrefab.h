#pragma once
// The picture of an exploration base's house: the house image of its level (1 to 7, none at 0)
// and level + 1 walkers in front of it. The level is looked at every frame and applied only when
// it changes.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Image.h"
#include "lobby/scene3d/CL_ExpeditionHouseUIPrefab_SingleWalkingPersonLogic.h"

class CL_ExpeditionHouseUIPrefab : public engine::MonoBehaviour {
 public:
  int32_t HouseLevel_0to7 = 1;
  std::vector<engine::Ref<engine::Image>> houseImages;
  std::vector<engine::Ref<CL_ExpeditionHouseUIPrefab_SingleWalkingPersonLogic>> peopleImages;
  engine::Ref<engine::Image> bgImage;
  engine::Ref<engine::Image> roadImage;
  engine::Ref<engine::RectTransform> CharRenderRoot;
  int32_t levelCache = std::numeric_limits<int32_t>::min();

  void SetHouseLevel(int32_t level);
  // Rebuilds the walkers: level + 1 of them, none at level 0.
  void ReStartPeopleRenderData(int32_t level);

 protected:
  void Awake() override;
  void LateUpdate() override;
};
