#pragma once
// Rows of the action table (message "ActionData") with their descriptor and baked record, and the
// list message "ActionList".
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/SlimList.h"
#include "data/CDatabaseRow.h"
#include "data/ParamObject.h"
#include "data/RowPool.h"

enum class EB_ActionType : int32_t { None = 0, Move = 1, Hit = 2, Wait = 3, Channeling = 4, Skip = 5 };
enum class EActionCategory : int32_t { CARD = 0, MOVE = 1, WAIT = 2, DISCARD = 3, SKILL = 4, OTHER = 5 };
enum class EActionChainPhase : int32_t { END = 0, INTERMEDIATE = 1 };
// Row values that buffs may adjust through their action-parameter hook.
enum class EActionDataParameter : int32_t { SPCost = 0, Delay = 1, MaxActionDistance = 2, MinActionDistance = 3, Radius = 4 };

CLIENT_ENUM(EB_ActionType, None, Move, Hit, Wait, Channeling, Skip);
CLIENT_ENUM(EActionCategory, CARD, MOVE, WAIT, DISCARD, SKILL, OTHER);
CLIENT_ENUM(EActionChainPhase, END, INTERMEDIATE);
CLIENT_ENUM(EActionDataParameter, SPCost, Delay, MaxActionDistance, MinActionDistance, Radius);

class CB_ActionDescriptor {
 public:
  enum class EType : int32_t { NONE = 0, WEAPON = 1, CHAR_WEAPON = 2, SKILL = 3, TOKEN = 4 };

  std::string m_id;
  engine::SlimList<CompactString> m_unitClass;
  int32_t m_rarity = 0;
  CompactString m_iconAssetId;
  CompactString m_fullIconAssetId;
  EType m_type = EType::NONE;
  RecordExtension extensionObject;

  // A member copy.
  std::shared_ptr<CB_ActionDescriptor> Clone() const { return std::make_shared<CB_ActionDescriptor>(*this); }

  // Localised texts ("Card", id, field): the name, the name with every blank tripled for cut-ins,
  // and the description trimmed of surrounding white space.
  std::string m_name() const;
  std::string m_cutinName() const;
  std::string m_desc() const;

  static constexpr auto Fields() {
    using D = CB_ActionDescriptor;
    return record::FieldList{CLIENT_FIELD(D, m_id).Key("ID").Number(1),
                      CLIENT_FIELD(D, m_unitClass).Key("UnitClass").Number(2),
                      CLIENT_FIELD(D, m_rarity).Key("Rarity").Number(3),
                      CLIENT_FIELD(D, m_iconAssetId).Key("IconAssetId").Number(4),
                      CLIENT_FIELD(D, m_fullIconAssetId).Key("FullIconAssetId").Number(5),
                      CLIENT_FIELD(D, m_type).Key("Type").Number(6)};
  }
};

CLIENT_ENUM(CB_ActionDescriptor::EType, NONE, WEAPON, CHAR_WEAPON, SKILL, TOKEN);

class CB_ActionData_BakedData {
 public:
  engine::SlimList<CompactString> m_ActionTag;
  engine::SlimList<CDatabaseRow> m_SubDatabaseIds;
  engine::SlimList<CompactString> m_preloadWeapon;
  engine::SlimList<CompactString> m_preloadAnimation;
  engine::SlimList<CompactString> m_preloadbuff;
  int32_t iid = 0;
  RecordExtension extensionObject;

  // Exact, case-sensitive tag test.
  bool ContainTag(std::string_view tag) const;
  bool m_channel() const { return ContainTag("Channel"); }
  // A member copy.
  std::shared_ptr<CB_ActionData_BakedData> Clone() const { return std::make_shared<CB_ActionData_BakedData>(*this); }

  static constexpr auto Fields() {
    using B = CB_ActionData_BakedData;
    return record::FieldList{CLIENT_FIELD(B, m_ActionTag).Key("ActionTag").Number(1),
                      CLIENT_FIELD(B, m_SubDatabaseIds).Key("subDatabaseRow").Number(2),
                      CLIENT_FIELD(B, m_preloadWeapon).Key("preloadweapon").Number(3),
                      CLIENT_FIELD(B, m_preloadAnimation).Key("preloadeffect").Number(4),
                      CLIENT_FIELD(B, m_preloadbuff).Key("preloadbuff").Number(5),
                      CLIENT_FIELD(B, iid).Number(6)};
  }
};

class CB_Action;

class CB_ActionData : public IAssetDependencyList, public std::enable_shared_from_this<CB_ActionData> {
 public:
  // Made with the row: in the row pool while a table's part is read.
  std::shared_ptr<CB_ActionDescriptor> m_desc = rowpool::Make<CB_ActionDescriptor>();
  std::shared_ptr<CB_ActionData_BakedData> m_bakedData = rowpool::Make<CB_ActionData_BakedData>();
  int32_t m_SP = 9999;
  int32_t m_Delay = 9999;
  EB_ActionType m_actionType = EB_ActionType::None;
  KeptParam _param;
  EActionCategory m_category = EActionCategory::CARD;
  EActionChainPhase m_actionChainPhase = EActionChainPhase::END;
  RecordExtension extensionObject;
  std::shared_ptr<CB_Action> _action;

  const std::shared_ptr<CSON>& m_param() { return EnsureParam(_param); }
  void m_param(std::shared_ptr<CSON> p) { _param = std::move(p); }
  const std::string& RowId() const {
    static const std::string none;
    return m_desc ? m_desc->m_id : none;
  }

  // The action object of this row, made for it on first use and kept (a row held outside a shared
  // pointer makes a fresh, unkept object each time). Defined beside the action factory.
  std::shared_ptr<CB_Action> m_action();

  // A copy with its own parameter object; descriptor and baked record are member copies. The copy
  // makes its own action object.
  std::shared_ptr<CB_ActionData> Clone();
  // Reads the descriptor id, SP, delay, parameters and tags from an object (missing keys are
  // added to it as empty elements); other members keep their values.
  void FromCSON(CSON& cson);
  void ToCSON(CSON& cson);
  // Ordinal order of descriptor ids.
  int CompareTo(const CB_ActionData* other) const;

  void GetAssetIds(EDependencyMode mode, std::unordered_set<std::string>& ids) override;
  std::optional<std::vector<CDatabaseRow>> GetSubDatabaseRowIds() override;

  std::string m_name() const { return m_desc ? m_desc->m_name() : std::string(); }
  // The descriptor's description with its parameters filled from m_param.
  std::string m_description();

  static constexpr auto Fields() {
    using A = CB_ActionData;
    return record::FieldList{CLIENT_FIELD(A, m_desc).Key("Desc").Number(1),
                      CLIENT_FIELD(A, m_bakedData).Key("BakedData").Number(2),
                      CLIENT_FIELD(A, m_SP).Key("SP").Number(3),
                      CLIENT_FIELD(A, m_Delay).Key("Delay").Number(4),
                      CLIENT_FIELD(A, m_actionType).Key("ActionType").Number(5),
                      CLIENT_FIELD(A, _param).Key("Param").Number(6),
                      CLIENT_FIELD(A, m_category).Key("Category").Number(7),
                      CLIENT_FIELD(A, m_actionChainPhase).Key("ActionChainPhase").Number(8)};
  }
};

struct CB_ActionList {
  std::vector<std::shared_ptr<CB_ActionData>> actionList;
  RecordExtension extensionObject;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CB_ActionList, actionList).Key("ActionList").Number(1)};
  }
};
