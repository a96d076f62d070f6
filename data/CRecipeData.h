/*
 * Declares the records a recipe table is decoded into. The list record holds shared rows, and each
 * row holds its own materials. Fields() on each type names the members at compile time, so that
 * generic record code can walk them without knowing the type. A row also answers RowId(), the call
 * by which a table looks a row up.
 */
#pragma once
// Rows of the recipe table (message "RecipeData"), their materials and the list "RecipeList".
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/SlimList.h"
#include "data/ParamObject.h"

// Message "RecipeMaterialData" of the recipe table (the branch levels' materials share the name).
struct CRecipeMaterialData {
  CompactString Item;
  int32_t Quantity = 0;
  RecordExtension extensionObject;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CRecipeMaterialData, Item).Number(1),
                      CLIENT_FIELD(CRecipeMaterialData, Quantity).Number(2)};
  }
};

class CRecipeData {
 public:
  static constexpr const char* TYPE_FURNACE = "Furnace";
  static constexpr const char* TYPE_REUSE_BLURPRINT = "ReuseBlueprint";
  static constexpr const char* TYPE_BLURPRINT = "Blueprint";
  // Same text as TYPE_FURNACE, so the text "Furnace" alone does not tell a type from a category.
  static constexpr const char* CATEGORY_FURNACE = "Furnace";
  static constexpr const char* CATEGORY_REPAIR = "Repair";
  static constexpr const char* CATEGORY_CHARWEAPON = "CharWeapon";

  CompactString m_id;
  KeptParam _param;
  CompactString m_type;
  CompactString m_category;
  CompactString m_time;
  int32_t m_furnaceLevel = 0;
  CompactString m_product;
  engine::SlimList<CRecipeMaterialData> m_material;
  CompactString m_blueprintId;
  int32_t m_coin = 0;
  bool m_showLockedIfNotObtained = false;
  // Left out of Fields(), so it has neither key nor number of its own.
  RecordExtension extensionObject;

  // The view points into m_id and holds only while the row lives and m_id is unchanged.
  std::string_view RowId() const { return m_id.view(); }
  // Not const, because EnsureParam works on the stored member; a const row cannot be asked for its
  // parameters.
  const std::shared_ptr<CSON>& m_param() { return EnsureParam(_param); }
  void m_param(std::shared_ptr<CSON> p) { _param = std::move(p); }

  static constexpr auto Fields() {
    using R = CRecipeData;
    // Keys differ from the member names, so a member can be renamed freely, whereas a changed key
    // or number no longer matches data already stored.
    return record::FieldList{CLIENT_FIELD(R, m_id).Key("ID").Number(1),
                      CLIENT_FIELD(R, _param).Key("Param").Number(2),
                      CLIENT_FIELD(R, m_type).Key("Type").Number(3),
                      CLIENT_FIELD(R, m_category).Key("Category").Number(4),
                      CLIENT_FIELD(R, m_time).Key("Time").Number(5),
                      CLIENT_FIELD(R, m_furnaceLevel).Key("FurnaceLevel").Number(6),
                      CLIENT_FIELD(R, m_product).Key("Product").Number(7),
                      CLIENT_FIELD(R, m_material).Key("Material").Number(8),
                      CLIENT_FIELD(R, m_blueprintId).Key("BlueprintId").Number(9),
                      CLIENT_FIELD(R, m_coin).Key("Coin").Number(10),
                      CLIENT_FIELD(R, m_showLockedIfNotObtained).Key("ShowLockedIfNotObtained").Number(11)};
  }
};

struct CRecipeList {
  // Shared rows: one that was handed out stays alive after the list is gone.
  std::vector<std::shared_ptr<CRecipeData>> recipeList;
  RecordExtension extensionObject;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CRecipeList, recipeList).Key("RecipeList").Number(1)}; }
};
