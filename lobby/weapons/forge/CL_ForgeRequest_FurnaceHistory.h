#pragma once
// The forge request page's history of forged weapons: each weapon a redeem produced is handed on
// to the forge view's reveal queue, in the order it came.
#include <string>
#include <vector>

#include "engine/object/MonoBehaviour.h"
#include "lobby/weapons/forge/CL_ForgeRequest.h"

class CL_ForgeRequest_FurnaceHistory : public engine::MonoBehaviour {
 public:
  // Shows or hides the panel; a hidden panel reveals nothing more.
  void Show(bool show, bool animated);
  void AddHistory(const CL_ForgeRequest::ForgeCompleteInfo& completed);
  // The weapons handed on since the panel was made, oldest first.
  const std::vector<CL_ForgeRequest::ForgeCompleteInfo>& Handed() const { return handed_; }

 private:
  std::vector<CL_ForgeRequest::ForgeCompleteInfo> handed_;
};
