#pragma once
// How the top-rarity cut-in shows one unit: particle colours, where and how large the picture
// moves, and the background tint. Stored as a data asset (id "SSRCutinPerCharRenderData" and the
// unit id) whose part "cutin" holds the record as text; members it leaves out keep the defaults.
#include <memory>
#include <string>

#include "engine/app/Resources.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/particles/ParticleSystem.h"

class QvGetCharPrefab_SSRRendererPerCharDataSO {
 public:
  static constexpr const char* kAssetIdPrefix = "SSRCutinPerCharRenderData";
  using Gradient = engine::ParticleSystem::MinMaxGradient;
  static constexpr engine::Color kGold{1.0f, 0.92156863f, 0.015686275f, 1.0f};

  struct Stored {
    engine::Color burstColorMin = engine::Color::white(), burstColorMax = kGold;
    engine::Color fullScreenColorMin = engine::Color::white(), fullScreenColorMax = kGold;
    engine::Vector3 charPosFrom{-100.0f, 0.0f, 0.0f};
    engine::Vector3 charPosTo{100.0f, 0.0f, 0.0f};
    engine::Vector3 charScaleFrom{1.0f, 1.0f, 1.0f};
    engine::Vector3 charScaleTo{1.0f, 1.0f, 1.0f};
    engine::Color BGMulColor{0.3f, 0.3f, 0.3f, 1.0f};
    static constexpr auto Fields() {
      using S = Stored;
      return record::FieldList{CLIENT_FIELD(S, burstColorMin),      CLIENT_FIELD(S, burstColorMax),
                        CLIENT_FIELD(S, fullScreenColorMin), CLIENT_FIELD(S, fullScreenColorMax),
                        CLIENT_FIELD(S, charPosFrom),        CLIENT_FIELD(S, charPosTo),
                        CLIENT_FIELD(S, charScaleFrom),      CLIENT_FIELD(S, charScaleTo),
                        CLIENT_FIELD(S, BGMulColor)};
    }
  };

  Gradient burstFullScreenVFXStartColor{engine::Color::white(), kGold};
  Gradient fullScreenVFXStartColor{engine::Color::white(), kGold};
  engine::Vector3 charPosFrom{-100.0f, 0.0f, 0.0f};
  engine::Vector3 charPosTo{100.0f, 0.0f, 0.0f};
  engine::Vector3 charScaleFrom{1.0f, 1.0f, 1.0f};
  engine::Vector3 charScaleTo{1.0f, 1.0f, 1.0f};
  engine::Color BGMulColor{0.3f, 0.3f, 0.3f, 1.0f};

  static std::string AssetId(const std::string& unitId) { return kAssetIdPrefix + unitId; }
  // Null, with the error logged, when the part is missing or unreadable.
  static std::shared_ptr<QvGetCharPrefab_SSRRendererPerCharDataSO> FromDataAsset(const engine::DataAsset& data);
};
