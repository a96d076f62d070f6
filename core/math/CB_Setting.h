#pragma once
// The battle's settings asset: the constants of cards, skill points and the grid scale, loaded
// once from the built-in resource "_st_battle". Without the asset (or with an unreadable one) the
// values a new record starts with serve.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/base/CScriptableObject.h"
#include "engine/base/RecordFields.h"

namespace engine {
struct DataAsset;
}

class CB_Setting : public CScriptableObject {
 public:
  static constexpr const char* kAssetName = "_st_battle";
  static constexpr float kDefaultGameToWorldUnit = 0.5f;
  // A settings text is a few lines.
  static constexpr uint64_t kMaxResourceSize = 64 * 1024;

  // Card
  int32_t m_MIN_CARD = 0;
  int32_t m_MAX_CARD = 7;
  int32_t m_CARD_GAUGE_TURN_ENDED = 100;
  int32_t m_CARD_GAUGE_TO_START = 300;
  // Character Status
  int32_t m_MAX_SP = 12;
  // View
  float m_gameToWorldUnit = kDefaultGameToWorldUnit;
  // UserSetting
  bool m_autoEndTurn = false;
  bool m_snapGrid = true;

  // The kept record, loaded on first use.
  static const std::shared_ptr<CB_Setting>& Instance();

  static int32_t MIN_CARD() { return Instance()->m_MIN_CARD; }
  static int32_t MAX_CARD() { return Instance()->m_MAX_CARD; }
  static int32_t CARD_GAUGE_TURN_ENDED() { return Instance()->m_CARD_GAUGE_TURN_ENDED; }
  static int32_t CARD_GAUGE_TO_START() { return Instance()->m_CARD_GAUGE_TO_START; }
  static int32_t MAX_SP() { return Instance()->m_MAX_SP; }
  // World units per grid unit.
  static float GAME_TO_WORLD_UNIT() { return Instance()->m_gameToWorldUnit; }

  std::vector<std::shared_ptr<void>> getSubObject() override { return {}; }

  // The record of the asset's text; null (logged, naming the field) when it does not read or
  // gives no usable grid scale.
  static std::shared_ptr<CB_Setting> FromDataAsset(const engine::DataAsset& data);

  static constexpr auto Fields() {
    using S = CB_Setting;
    return record::FieldList{CLIENT_FIELD(S, m_MIN_CARD),
                      CLIENT_FIELD(S, m_MAX_CARD),
                      CLIENT_FIELD(S, m_CARD_GAUGE_TURN_ENDED),
                      CLIENT_FIELD(S, m_CARD_GAUGE_TO_START),
                      CLIENT_FIELD(S, m_MAX_SP),
                      CLIENT_FIELD(S, m_gameToWorldUnit),
                      CLIENT_FIELD(S, m_autoEndTurn),
                      CLIENT_FIELD(S, m_snapGrid)};
  }
};
