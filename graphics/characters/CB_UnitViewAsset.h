#pragma once
// A character's view asset, shared by every model of the character: its face textures by face
// name, its talking mouth shapes, and the look, victory-pose and accessory-socket settings other
// parts of the game read. Textures are named by their asset id. Stored as a data asset whose part
// "asset" holds the record as text.
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/app/Resources.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"

class CB_UnitViewAsset {
 public:
  struct FaceData {
    static constexpr const char* FACE_DEFAULT = "Default";
    static constexpr const char* FACE_DAMAGED = "Damaged";
    static constexpr const char* FACE_CUSTOM = "Custom";
    static constexpr const char* FACE_CLOSEEYE = "CloseEye";
    static constexpr const char* FACE_SKINONLY = "SkinOnly";
    static constexpr const char* FACE_ULTCUTIN = "UltCutin";
    static constexpr const char* FACE_ULTCUTIN2 = "UltCutin2";
    static constexpr const char* FACE_ULTCUTIN3 = "UltCutin3";
    static constexpr const char* FACE_ULTCUTIN4 = "UltCutin4";
    static constexpr const char* FACE_ULTCUTIN5 = "UltCutin5";
    static constexpr const char* FACE_HAPPY = "Happy";
    static constexpr const char* FACE_SAD = "Sad";
    static constexpr const char* FACE_DULL = "Dull";
    static constexpr const char* FACE_ANGRY = "Angry";
    // The standard face names, in their order.
    static const std::vector<std::string>& AllNames();

    std::string FaceName;
    std::string CustomName;
    std::string Texture;

    bool IsCustomName() const { return FaceName == FACE_CUSTOM; }
    const std::string& GetName() const { return IsCustomName() ? CustomName : FaceName; }
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(FaceData, FaceName), CLIENT_FIELD(FaceData, CustomName),
                        CLIENT_FIELD(FaceData, Texture)};
    }
  };
  // A socket's place relative to its parent bone, as a character adjusts it.
  struct SocketOffset {
    std::string SocketName;
    std::string ParentBone;
    engine::Vector3 Position;
    engine::Vector3 EulerAngles;
    engine::Vector3 Scale = engine::Vector3::one();
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(SocketOffset, SocketName), CLIENT_FIELD(SocketOffset, ParentBone),
                        CLIENT_FIELD(SocketOffset, Position), CLIENT_FIELD(SocketOffset, EulerAngles),
                        CLIENT_FIELD(SocketOffset, Scale)};
    }
  };
  struct MouthGroup {
    std::string closedMouth;
    std::vector<std::string> openMouths;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(MouthGroup, closedMouth), CLIENT_FIELD(MouthGroup, openMouths)};
    }
  };

  std::string name;
  std::vector<FaceData> Faces;
  MouthGroup talkingMouth;
  engine::Vector2 perCharEyeLookMultipier{1.0f, 1.0f};
  float headRotateLookAtCameraUsage = 1.0f;
  float headRotateLookAtCameraMaxClamp = 1.0f;
  std::string VictoryPosePerfabPath;
  std::vector<std::string> victoryMouthOverridePerPage{std::string(), std::string()};
  float victoryDefaultFaceMaxEyeOpenPercentage = 1.0f;
  float victoryEyeLookPercentageMul = 1.0f;
  std::vector<std::string> victoryEyeOverridePerPage{std::string(), std::string("Happy")};
  float victoryWindFrequency = 3.0f;
  engine::Vector3 victoryWindDirection{-1.0f, 2.0f, 1.0f};
  float victoryWindIntensity = 0.000625f;
  bool shouldEnableDithering = false;
  std::vector<SocketOffset> SocketOffsets;

  static constexpr auto Fields() {
    using A = CB_UnitViewAsset;
    return record::FieldList{CLIENT_FIELD(A, Faces),
                      CLIENT_FIELD(A, talkingMouth),
                      CLIENT_FIELD(A, perCharEyeLookMultipier),
                      CLIENT_FIELD(A, headRotateLookAtCameraUsage),
                      CLIENT_FIELD(A, headRotateLookAtCameraMaxClamp),
                      CLIENT_FIELD(A, VictoryPosePerfabPath),
                      CLIENT_FIELD(A, victoryMouthOverridePerPage),
                      CLIENT_FIELD(A, victoryDefaultFaceMaxEyeOpenPercentage),
                      CLIENT_FIELD(A, victoryEyeLookPercentageMul),
                      CLIENT_FIELD(A, victoryEyeOverridePerPage),
                      CLIENT_FIELD(A, victoryWindFrequency),
                      CLIENT_FIELD(A, victoryWindDirection),
                      CLIENT_FIELD(A, victoryWindIntensity),
                      CLIENT_FIELD(A, shouldEnableDithering),
                      CLIENT_FIELD(A, SocketOffsets)};
  }
  // Assets of more faces or sockets are refused.
  static constexpr size_t kMaxEntries = 1024;
  static std::shared_ptr<CB_UnitViewAsset> FromDataAsset(const engine::DataAsset& data);

  // The texture of the first face of that name; none (logged) when there is no such face.
  std::optional<std::string> GetFace(const std::string& faceName) const;
  // The first face of that name takes the texture; without one a custom face of that name is added.
  void SetFaceData(const std::string& faceName, const std::string& texture);
  // The first socket offset of that socket, or none.
  const SocketOffset* GetSocketOffset(const std::string& socketName) const;
};
