#pragma once
// The small views of the battle result's first page about the stage: its name, chapter and
// difficulty (CBR_LevelDataView), its extra targets with one crown for each the player has ever
// met (CBR_CrownController), and the wanted-boss score counting up (CBR_ScorePanel). The views
// bind their parts by name under their own object.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/CB_ChapterData.h"
#include "engine/assets/AssetRef.h"
#include "engine/audio/AudioClip.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"

class QvUGUI_RectItemVfxPrefab;

class CB_ChapterStageData;
class CB_LevelData;
namespace engine {
class GameObject;
class Text;
}  // namespace engine

// The stage icon's and ribbon's sprites of one difficulty.
struct StageDifficultySpritePair {
  EStageLevelName levelName = EStageLevelName::NONE;
  std::string iconSpriteName;
  std::string ribbonSpriteName;
  static constexpr auto Fields() {
    using P = StageDifficultySpritePair;
    return record::FieldList{CLIENT_FIELD(P, levelName), CLIENT_FIELD(P, iconSpriteName), CLIENT_FIELD(P, ribbonSpriteName)};
  }
};

class CBR_LevelDataView : public engine::MonoBehaviour {
 public:
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> StageIcon;
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> StageRibbon;
  std::vector<StageDifficultySpritePair> StageDifficultySpritePairs;
  static constexpr auto Fields() {
    using V = CBR_LevelDataView;
    return record::FieldList{CLIENT_FIELD(V, StageIcon), CLIENT_FIELD(V, StageRibbon), CLIENT_FIELD(V, StageDifficultySpritePairs)};
  }
  // The stage's difficulty in its icon and ribbon (the first pair of its difficulty), its chapter's
  // number and its name. Without a stage row nothing changes.
  void SetLevelData(const std::shared_ptr<CB_LevelData>& level, const std::shared_ptr<CB_ChapterStageData>& stage);
};

class CBR_CrownController : public engine::MonoBehaviour {
 public:
  static constexpr int32_t kCrowns = 3;
  void Setup(const std::shared_ptr<CB_ChapterStageData>& stage);
  // Reveals each earned crown in order, 0.25 s apart, each with its flash and sound.
  engine::IEnumerator StartCrownAnim();
  // The flash played over a revealed crown (a template copied each time) and its sound.
  engine::Ref<QvUGUI_RectItemVfxPrefab> rectItemVfxPrefab;
  engine::AssetRef<engine::AudioClip> crownSfx;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CBR_CrownController, rectItemVfxPrefab), CLIENT_FIELD(CBR_CrownController, crownSfx)};
  }
  // How many crown flashes were played.
  int32_t CrownFlashes() const { return _flashes; }
  bool Earned(int32_t i) const { return i >= 0 && i < kCrowns && _crownEnableFilter[static_cast<size_t>(i)]; }
  bool CrownShown(int32_t i) const;
  std::string ExtraTargetText(int32_t i) const;

 private:
  engine::GameObject* Crown(int32_t i) const;
  std::array<bool, kCrowns> _crownEnableFilter{};
  int32_t _flashes = 0;
};

class CBR_ScorePanel : public engine::MonoBehaviour {
 public:
  float buffer = 0.0f;
  float target = 0.0f;
  float _from = 0.0f;
  float _to = 0.0f;
  void Set(int32_t from, int32_t to, bool hiScore, bool showCannotJoinError);
  void Play();
  std::string ScoreText() const;
  static std::string Format(float score);

 protected:
  void Update() override;
};
