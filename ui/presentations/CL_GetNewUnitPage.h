#pragma once
// The page that plays the new-unit presentation for one unit, with the share button wired to a
// screenshot share. Units asked for while one plays follow it in order, each ending with its own
// callback.
#include <cstdint>
#include <functional>
#include <string>

#include "core/base/CSingleton.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "ui/presentations/PlayCallbackQueue.h"
#include "ui/presentations/Qv_GetNewCharPrefabMasterController.h"

class CL_GetNewUnitPage : public CSingleton<CL_GetNewUnitPage> {
 public:
  static constexpr const char* kTemplateId = "_LobbyPrefab_GetNewUnit";
  using Presentation = Qv_GetNewCharPrefabMasterController;

  CL_GetNewUnitPage() = default;
  CL_GetNewUnitPage(const CL_GetNewUnitPage& other) : CSingleton(other), GetNewUnit(other.GetNewUnit) {}

  engine::Ref<Qv_GetNewCharPrefabMasterController> GetNewUnit;

  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CL_GetNewUnitPage, GetNewUnit)}; }

  // Makes the page from its template unless one lives; ends with no page when the template is missing.
  static engine::IEnumerator CreateInstance();

  // A newly obtained unit (break ranks 0 and 0).
  void Play(const std::string& unitId, std::function<void()> callback);
  // A unit with its break ranks before and after; a page without its presentation calls back at once.
  void Play(const std::string& unitId, int32_t fromBreakLv, int32_t toBreakLv, std::function<void()> callback);

  // Shares a screenshot of the run's unit: the screen is dressed for the picture (logo, copyright
  // line, frame; no share button or speech bubble) and restored once it is taken. The log line is
  // written in the category of the caller (the page, or the lottery scene).
  static void OnShare(const Presentation::ShareButtonOnClickData& data, const std::string& logCategory = "CL_GetNewUnitPage");

 protected:
  void OnDestroy() override;

 private:
  void OnFinish();

  PlayCallbackQueue callbacks_;
  engine::Ref<Qv_GetNewCharPrefabMasterController> subscribed_;
  int finishHandler_ = 0;
  int shareHandler_ = 0;
};
