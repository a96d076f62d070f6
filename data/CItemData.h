/*
 * Keeps an item row as stored and derives from it what callers need. The raw members hold the
 * stored values, while accessors add the fallbacks, such as the icon id, and look up the texts by
 * the row's id. Fields() ties the members to their stored keys and numbers, and the list message
 * carries whole rows through the same mechanism.
 */
#pragma once
// Rows of the item table (message "ItemData") and the list message "ItemList".
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/SlimList.h"
#include "data/ParamObject.h"

class CItemData {
 public:
  // m_type is text and not an enum, so a row can also hold a type outside these constants.
  static constexpr const char* ITEM_TYPE_RAW = "Raw";
  static constexpr const char* ITEM_TYPE_BLUEPRINT = "Blueprint";
  static constexpr const char* ITEM_TYPE_LEVELUP = "LevelUp";
  static constexpr const char* ITEM_TYPE_VALUABLE = "Valuable";
  static constexpr const char* ITEM_TYPE_EVENT = "Event";
  static constexpr const char* ITEM_TYPE_TITLE = "Title";
  static constexpr const char* ITEM_TYPE_BOOKSHELF = "BookShelf";
  static constexpr const char* ITEM_TYPE_BOOKPAGE = "BookPage";
  static constexpr const char* ITEM_TYPE_ACCESSORY = "Accessory";
  static constexpr const char* ITEM_TYPE_STICKER = "Sticker";
  static constexpr const char* ITEM_TYPE_OTHER = "Other";

  std::string m_id;
  KeptParam _param;
  CompactString m_type;
  // May be empty; m_iconId() gives the id to use.
  CompactString raw_iconId;
  int32_t m_rarity = 1;
  engine::SlimList<CompactString> droppedChapterStage;
  engine::SlimList<CompactString> appearedChapterStage;
  RecordExtension extensionObject;

  const std::string& RowId() const { return m_id; }
  // Not const, because EnsureParam receives the stored member itself; code holding a const row
  // cannot call it.
  const std::shared_ptr<CSON>& m_param() { return EnsureParam(_param); }
  // The object is shared, not copied: a caller that keeps its own pointer still reaches this row's
  // parameters.
  void m_param(std::shared_ptr<CSON> p) { _param = std::move(p); }
  // The stored icon id, or the item id when that is empty.
  std::string m_iconId() const { return raw_iconId.empty() ? m_id : raw_iconId.str(); }
  // Adds to the caller's set without clearing it, so the stages of several items can be gathered
  // in one set; an id already there is not doubled.
  void GetDroppedChapterStage(std::unordered_set<std::string>& ids) const {
    for (const auto& id : droppedChapterStage) ids.emplace(id.view());
  }
  void GetAppearedChapterStage(std::unordered_set<std::string>& ids) const {
    for (const auto& id : appearedChapterStage) ids.emplace(id.view());
  }

  // Localised texts ("Item", id, field); accessories get their prefixes (blank-joined in English).
  std::string m_nameRaw() const;
  std::string m_descRaw() const;
  std::string m_name() const;
  std::string m_desc() const;
  // The long description, or m_desc when there is none.
  std::string m_descLong() const;

  static constexpr auto Fields() {
    using I = CItemData;
    // Keys and numbers identify the members in stored data, so a changed one no longer matches
    // data written before. The two stage lists name no key of their own.
    return record::FieldList{CLIENT_FIELD(I, m_id).Key("ID").Number(1),
                      CLIENT_FIELD(I, _param).Key("Param").Number(2),
                      CLIENT_FIELD(I, m_type).Key("Type").Number(3),
                      CLIENT_FIELD(I, raw_iconId).Key("Icon").Number(4),
                      CLIENT_FIELD(I, m_rarity).Key("Rarity").Number(5),
                      CLIENT_FIELD(I, droppedChapterStage).Number(6),
                      CLIENT_FIELD(I, appearedChapterStage).Number(7)};
  }
};

struct CB_ItemList {
  // Rows are held by shared pointers, so one can outlive the list.
  std::vector<std::shared_ptr<CItemData>> ItemList;
  RecordExtension extensionObject;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CB_ItemList, ItemList).Number(1)}; }
};
