#pragma once
// The unit selection of an explore work: the shared unit list limited to the units that meet the
// scheme's requirements (units out on a work listed but disabled), and the dispatch of the picked
// unit: it settles a team place or a previous work, offers a stamina refill, sends the unit, goes
// back to the base and schedules the reminder for the work's end.
#include <memory>
#include <string>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "lobby/shell/CLobbyPageBase.h"

class CL_StageSelect_Explore_SelectUnitPage : public CLobbyPageBase {
 public:
  static constexpr const char* DEFAULT_SCHEME = "_WorkScheme_01_Coin01";
  static constexpr const char* REMINDER_GROUP = "Notification_Branch";

  struct URLParam {
    std::string WorkSchemeId = DEFAULT_SCHEME;
    bool Animated = false;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(URLParam, WorkSchemeId), CLIENT_FIELD(URLParam, Animated)};
    }
  };

  // Where the shared unit list is placed while this page shows it.
  engine::Ref<engine::GameObject> UnitSelectTrs;

  engine::IEnumerator SetUp() override;
  void Show(bool show, bool animated) override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;

  engine::IEnumerator BuildPage(std::string workSchemeId, bool anim);
  // The dispatch of one unit to one scheme; it needs no page and runs on the global manager.
  static engine::IEnumerator SendWork(std::string workSchemeId, std::string unitInvId);

  const std::string& WorkSchemeId() const { return workSchemeId_; }

 protected:
  void Awake() override { Bind(); }

 private:
  void Bind();
  bool bound_ = false;
  std::string workSchemeId_;
};
