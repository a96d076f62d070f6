/*
 * Plain data without behaviour: the ids are strings that start empty, and Fields() gives each its
 * stored number.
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
  RecordExtension extensionObject;

  static constexpr auto Fields() {
    using A = CB_UnitAsset;
    // The number identifies a field in the encoded message, so existing ones must stay as they are
    // and a new field takes an unused one, such as 9.
    return record::FieldList{CLIENT_FIELD(A, CircleThumbId).Number(1),
                      CLIENT_FIELD(A, QueueIconId).Number(2),
                      CLIENT_FIELD(A, QuadThumbId).Number(3),
                      CLIENT_FIELD(A, LargeThumbId).Number(4),
                      CLIENT_FIELD(A, ShortThumbId).Number(5),
                      CLIENT_FIELD(A, TallThumbId).Number(6),
                      CLIENT_FIELD(A, SoundBoardId).Number(7),
                      CLIENT_FIELD(A, FullImageAssetId).Number(8)};
  }
};
