#pragma once
// The unit detail's 3D viewer: the unit's model stands on this object, and a voice line of an id
// plays from the unit's sound board with its subtitle in the speech bubble and a talking face.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "player/CPlayerInfo_CUnitInventory.h"

class CB_UnitData;
class CB_UnitSoundboard;
class CB_UnitViewRef;
class CUI_Dialog;

class CL_UnitDetail_3DController : public engine::MonoBehaviour {
 public:
  // The face animation's trigger while a line plays.
  static constexpr const char* kTalkTrigger = "Talk";

  // The bubble of the line's subtitle; none shows no bubble.
  engine::Ref<CUI_Dialog> dialog;

  // Spawns the unit's model on this object (replacing the one shown) and loads its sound board.
  engine::IEnumerator SetUp(std::shared_ptr<CB_UnitData> unitData, std::shared_ptr<CPlayerInfo::CUnitInventory::Unit> invUnit);
  // A random clip of the id with its subtitle; only a log line when the model, the sound board or
  // the clip is missing.
  void playCVAndReact(const std::string& voiceId);

  // The hurt face of a refused or failed raise for kDamagedSeconds, automatic eye blinks off
  // meanwhile; a new call starts the time again. Without a model only a log line.
  void ShowDamagedFace();
  // The face shown in place of the animated one ("Damaged"), empty when none.
  const std::string& FaceOverride() const { return faceOverride_; }
  bool AutoEyeBlink() const { return faceOverride_.empty(); }
  static constexpr float kDamagedSeconds = 1.5f;

  CB_UnitViewRef* UnitView() const;
  const std::shared_ptr<const engine::AudioClip>& PlayingClip() const { return playingClip_; }

 protected:
  void OnDestroy() override;
  // A hidden viewer drops the hurt face: its timer stops with the object.
  void OnDisable() override { faceOverride_.clear(); }

 private:
  std::shared_ptr<CB_UnitData> unitData_;
  std::shared_ptr<CPlayerInfo::CUnitInventory::Unit> invUnit_;
  engine::Ref<CB_UnitViewRef> unitView_;
  std::shared_ptr<CB_UnitSoundboard> soundboard_;
  std::shared_ptr<const engine::AudioClip> playingClip_;
  std::string faceOverride_;
  int32_t faceGeneration_ = 0;
  engine::IEnumerator ResetFaceLater(int32_t generation);
};
