#pragma once
// The owner of a mission list: it claims the mission of one of its rows.
class CL_MissionPage_MissionItem;

class IMissionController {
 public:
  virtual ~IMissionController() = default;
  virtual void SubmitMissionWithUI(CL_MissionPage_MissionItem* row) = 0;
};
