#pragma once
// The work scheme list of an explore base, opened from a free slot: every scheme of the base, the
// ones its level allows first (newest first), then the locked ones. Each entry shows the scheme's
// name, duration, level stars, type icon, the first two unit requirements and a sample of what it
// can yield; choosing an open scheme leads to the unit selection.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/CBranchData.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "ui/views/CItemView.h"
#include "ui/widgets/CUI_ItemListBasic.h"
#include "ui/widgets/CUI_ItemListItemBasic.h"
#include "ui/widgets/IUI_Button.h"

class CL_StageSelect_ExplorePage_WorkSchemeListItem
    : public engine::Cloneable<CL_StageSelect_ExplorePage_WorkSchemeListItem, CUI_ItemListItemBasic> {
 public:
  using Scheme = std::shared_ptr<CBranchData::CBranchWorkScheme>;
  using Callback = std::function<void(const Scheme&)>;
  static constexpr float kStarStep = 25.0f;

  CL_StageSelect_ExplorePage_WorkSchemeListItem() = default;
  CL_StageSelect_ExplorePage_WorkSchemeListItem(const CL_StageSelect_ExplorePage_WorkSchemeListItem& other)
      : Cloneable(other) {}

  engine::Ref<engine::GameObject> CoinTypeIconAssigner;
  engine::Ref<engine::GameObject> MaterialTypeIconAssigner;
  engine::Ref<engine::GameObject> TrainingTypeIconAssigner;
  engine::Ref<engine::Text> SchemeNameText;
  engine::Ref<engine::Text> TimeNeededText;
  std::vector<engine::Ref<engine::GameObject>> LevelStar;
  engine::Ref<engine::Text> UnitRequirementText1;
  engine::Ref<engine::Text> UnitRequirementText2;
  engine::Ref<IUI_Button> SelectBtn;
  std::vector<engine::Ref<CItemView>> itemViews;
  engine::Ref<engine::GameObject> Locked;
  engine::Ref<engine::Text> LockedText;

  void SetWorkScheme(bool locked, Scheme scheme, Callback callback);
  // Presses the item's button as the player does (tests and scripted runs).
  void Press();
  bool IsLocked() const { return locked_; }
  const Scheme& workSchemeData() const { return workSchemeData_; }
  // The local x of star j (1-based) in a row of `count` stars centred on 0.
  static float StarX(int32_t j, int32_t count);

 protected:
  void Awake() override { Bind(); }

 private:
  void Bind();
  bool bound_ = false;
  bool locked_ = false;
  Callback callback_;
  Scheme workSchemeData_;
};

class CL_StageSelect_ExplorePage_WorkSchemeList : public CUI_ItemListBasic<CL_StageSelect_ExplorePage_WorkSchemeListItem> {
 public:
  static constexpr float kItemStep = 300.0f;
  std::vector<CL_StageSelect_ExplorePage_WorkSchemeListItem*> ShowItems(int32_t count);

 protected:
  void Awake() override;
};

class CL_StageSelect_Explore_WorkListPage : public CLobbyPageBase {
 public:
  static constexpr const char* DEFAULT_BRANCH = "_Branch_01";
  using Scheme = CL_StageSelect_ExplorePage_WorkSchemeListItem::Scheme;

  struct URLParam {
    std::string BranchId = DEFAULT_BRANCH;
    bool Animated = false;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(URLParam, BranchId), CLIENT_FIELD(URLParam, Animated)};
    }
  };

  engine::Ref<CL_StageSelect_ExplorePage_WorkSchemeList> WorkSchemeList;
  engine::Ref<CLobbyPageBase> SelectUnitPage;

  engine::IEnumerator SetUp() override;
  void Show(bool show, bool animated) override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;
  void BuildPage(const std::string& branchId);

  // The list order for a base level: the open schemes from the row's last to its first, then the
  // locked ones in row order.
  static std::vector<Scheme> OrderedSchemes(const CBranchData& row, int32_t level);

 protected:
  void Awake() override { Bind(); }

 private:
  void Bind();
  void OnSchemeChosen(const Scheme& scheme);
  bool bound_ = false;
};
