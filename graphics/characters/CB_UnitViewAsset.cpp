/*
 * Loads a character's view record from a data asset and answers lookups in its face and socket
 * lists. Both lists are scanned from the front, so the first of several equal names counts, for
 * reading and for writing.
 */
#include "graphics/characters/CB_UnitViewAsset.h"

#include "engine/assets/RecordText.h"
#include "engine/base/Debug.h"

const std::vector<std::string>& CB_UnitViewAsset::FaceData::AllNames() {
  static const std::vector<std::string> names = {FACE_DEFAULT,   FACE_DAMAGED,   FACE_CUSTOM,    FACE_CLOSEEYE,
                                                 FACE_SKINONLY,  FACE_ULTCUTIN,  FACE_ULTCUTIN2, FACE_ULTCUTIN3,
                                                 FACE_ULTCUTIN4, FACE_ULTCUTIN5, FACE_HAPPY,     FACE_SAD,
                                                 FACE_DULL,      FACE_ANGRY};
  return names;
}

std::optional<std::string> CB_UnitViewAsset::GetFace(const std::string& faceName) const {
  for (const FaceData& face : Faces)
    if (face.GetName() == faceName) return face.Texture;
  engine::Debug::LogError(name + " doesnt content face = " + faceName);
  return std::nullopt;
}

void CB_UnitViewAsset::SetFaceData(const std::string& faceName, const std::string& texture) {
  for (FaceData& face : Faces)
    if (face.GetName() == faceName) {
      face.Texture = texture;
      return;
    }
  // Even a standard name is added as a custom face: "Default" becomes FaceName "Custom" with
  // CustomName "Default", which GetName returns, so GetFace finds it.
  Faces.push_back({FaceData::FACE_CUSTOM, faceName, texture});
}

const CB_UnitViewAsset::SocketOffset* CB_UnitViewAsset::GetSocketOffset(const std::string& socketName) const {
  for (const SocketOffset& offset : SocketOffsets)
    if (offset.SocketName == socketName) return &offset;
  // The pointer returned above leads into the vector and is valid only until SocketOffsets
  // changes.
  return nullptr;
}

std::shared_ptr<CB_UnitViewAsset> CB_UnitViewAsset::FromDataAsset(const engine::DataAsset& data) {
  auto asset = std::make_shared<CB_UnitViewAsset>();
  asset->name = data.name;
  for (const auto& part : data.parts) {
    // Other parts are skipped; data without an "asset" part yields an asset with default values.
    if (!part || part->name != "asset") continue;
    std::string error;
    if (!engine::ReadRecordText(part->bytes, *asset, error)) {
      engine::Debug::LogError(data.name + ": unreadable unit view asset: " + error);
      return nullptr;
    }
    // The limit itself is allowed: 1024 entries load, 1025 are refused.
    if (asset->Faces.size() > kMaxEntries || asset->SocketOffsets.size() > kMaxEntries) {
      engine::Debug::LogError(data.name + ": too many faces or sockets in the unit view asset");
      return nullptr;
    }
    asset->name = data.name;
  }
  return asset;
}
