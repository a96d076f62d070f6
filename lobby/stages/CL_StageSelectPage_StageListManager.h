#pragma once
// The stack of open stage lists of the stage select page: at most three list objects, the most
// recently used last; a fourth chapter takes over the least recently used list. The blocker keeps
// presses over the lists from reaching the map below them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/RectTransform.h"
#include "lobby/stages/CL_StageSelect_StageList.h"

class CL_StageSelect_StageList;


class CL_StageSelectPage_StageListManager : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::RectTransform> rectTransform;
  // The engine has no colliders: one raycast-target object over the area blocks presses to the
  // map, the 2D and the 3D one of the original alike.
  engine::Ref<engine::RectTransform> Blocker;
  engine::Ref<CL_StageSelect_StageList> StageListPrefab;
  std::vector<engine::Ref<CL_StageSelect_StageList>> StageListQueue;
  int32_t MaxStageListCount = 3;

  float TopPadding() const;
  void TopPadding(float value);
  float RightPadding() const;
  void RightPadding(float value);

  CL_StageSelect_StageList* CurrentActiveStageList() const;
  CL_StageSelect_StageList* GetStageList(const std::string& name);
  void ShowStageList(const std::string& name, std::shared_ptr<CL_StageSelect_StageList::Param> param, bool anim,
                     const std::string& lastChapterStageId);
  void HideAllStageList(bool anim);
  void OnStageListShow(CL_StageSelect_StageList* list);
  void UpdateBlockerSize();
  bool BlockerEnabled() const;
  // The list objects ever made, for the page's checks.
  int32_t CreatedCount() const { return created_; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  void Bind();
  void EnableBlocker(bool enable);
  bool bound_ = false;
  int32_t created_ = 0;
  engine::Vector2 lastSize_{-1.0f, -1.0f};
};
