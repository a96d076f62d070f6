/*
 * Carries asset ids as plain text and lists them once in Fields, so that generic record code can
 * reach them by name or number; nothing here loads what an id names.
 */
#pragma once
// A unit's presentation record: the asset ids of its pictures and voices.
#include <string>

#include "engine/base/RecordFields.h"

class CB_UnitAsset {
 public:
  std::string CircleThumbId;
  std::string QueueIconId;
  std::string QuadThumbId;
  std::string LargeThumbId;
  std::string ShortThumbId;
  std::string TallThumbId;
  std::string SoundBoardId;
  std::string FullImageAssetId;
  std::string extensionObject;

  static constexpr auto Fields() {
    using A = CB_UnitAsset;
    // The numbers 1 to 8 tie each member to its place in the record. extensionObject is not
    // listed, so code that walks this list passes it by.
    return std::tuple{record::Member("CircleThumbId", &A::CircleThumbId).Number(1),
                      record::Member("QueueIconId", &A::QueueIconId).Number(2),
                      record::Member("QuadThumbId", &A::QuadThumbId).Number(3),
                      record::Member("LargeThumbId", &A::LargeThumbId).Number(4),
                      record::Member("ShortThumbId", &A::ShortThumbId).Number(5),
                      record::Member("TallThumbId", &A::TallThumbId).Number(6),
                      record::Member("SoundBoardId", &A::SoundBoardId).Number(7),
                      record::Member("FullImageAssetId", &A::FullImageAssetId).Number(8)};
  }
};
