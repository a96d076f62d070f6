#pragma once
// The picture of an exploration base's house: the house image of its level (1 to 7, none at 0),
// level + 1 walkers in front of it, and the background and road of the chapter. The level and the
// chapter's look are looked at every frame and applied only when they change.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Image.h"
#include "lobby/scene3d/CL_ExpeditionHouseUIPrefab_SingleWalkingPersonLogic.h"

class CL_ExpeditionHouseUIPrefab : public engine::Cloneable<CL_ExpeditionHouseUIPrefab, engine::MonoBehaviour> {
 public:
  int32_t HouseLevel_0to7 = 1;
  // The id of the chapter's look (a CL_ExpeditionHouseUIPrefab_PerChapterDataSO).
  std::string ChapterVisualAssetPackageID = "CL_ExpeditionHouseUIPrefab_PerChapterDataSO_Origo";
  std::vector<engine::Ref<engine::Image>> houseImages;
  std::vector<engine::Ref<CL_ExpeditionHouseUIPrefab_SingleWalkingPersonLogic>> peopleImages;
  engine::Ref<engine::Image> bgImage;
  engine::Ref<engine::Image> roadImage;
  engine::Ref<engine::RectTransform> CharRenderRoot;
  std::string chapterIDCache;
  // The loads of the look's pictures, kept until they answer.
  std::vector<std::shared_ptr<void>> pictureLoads_;
  int32_t levelCache = std::numeric_limits<int32_t>::min();

  static constexpr auto Fields() {
    using C = CL_ExpeditionHouseUIPrefab;
    return record::FieldList{CLIENT_FIELD(C, HouseLevel_0to7), CLIENT_FIELD(C, ChapterVisualAssetPackageID),
                             CLIENT_FIELD(C, houseImages),     CLIENT_FIELD(C, peopleImages),
                             CLIENT_FIELD(C, bgImage),         CLIENT_FIELD(C, roadImage),
                             CLIENT_FIELD(C, CharRenderRoot)};
  }

  void SetHouseLevel(int32_t level);
  // Loads the chapter's look and fades its background and road in; a look that fails to load
  // leaves the previous one.
  void SetEnviVisualByChapterID(const std::string& id);
  // Rebuilds the walkers: level + 1 of them, none at level 0.
  void ReStartPeopleRenderData(int32_t level);

 protected:
  void Awake() override;
  void LateUpdate() override;
};
