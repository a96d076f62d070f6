/*
 * Presents each top-level element of the settings part as a table row, and stamps the asked id
 * into a row's parameters on lookup.
 */
#include "data/CB_Database_GameSetting.h"

#include "core/cson/CSON.h"
#include "data/CGameSetting.h"
#include "data/ParamObject.h"
#include "data/TablePartCodec.h"

std::shared_ptr<CB_Database_GameSetting> CB_Database_GameSetting::Get() {
  auto view = std::make_shared<CB_Database_GameSetting>();
  auto settings = CGameSetting::Get();
  // Without settings data the view is still returned, only with no parts.
  if (settings && settings->m_Data) view->m_Data.push_back(settings->m_Data);
  return view;
}

bool CB_Database_GameSetting::AppendDataTo(RowList& rows, const std::string& bytes, const std::string& name) {
  std::string message, error;
  auto cson = std::make_shared<CSON>();
  // Decoding and parsing finish before the loop, so a failed part adds nothing to rows.
  if (!TablePartCodec::Decode(bytes, name, message, error) || !cson->ParseStored(message.data(), message.size())) {
    CLog::Error("Failed to read part " + name + " of " + std::string(kClassName) + ": " + (error.empty() ? "corrupt message" : error));
    return false;
  }
  for (const auto& e : cson->Elements()) {
    if (!e) continue;
    auto row = std::make_shared<CB_Database_GameSettingData>();
    row->m_id = e->Key();
    auto type = e->ElementType();
    // A plain value still gets its row, but with no parameter object.
    if (type == CSON::Element::EElementType::OBJECT || type == CSON::Element::EElementType::ARRAY) row->m_gameSettingData = e->RawObject();
    rows.push_back(std::move(row));
  }
  return true;
}

CB_Database_GameSetting::RowPtr CB_Database_GameSetting::Item(std::string_view id) {
  // The search relies on ascending ids, and AppendDataTo keeps the stored order without sorting.
  auto row = BinarySearchById(id);
  if (row && row->m_gameSettingData) SetParamId(*row->m_gameSettingData, std::string(id));
  return row;
}
