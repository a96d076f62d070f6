// Table messages and data-asset containers from arbitrary bytes: the first byte chooses what the
// rest is read as; a decoded message must encode again and read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/CB_UnitAssetDatabase.h"
#include "core/cson/CSON.h"
#include "data/CB_ActionData.h"
#include "data/CB_ChapterData.h"
#include "data/CB_Database_ActionAnimationData.h"
#include "data/CB_Database_BuffData.h"
#include "data/CB_Database_UnitData.h"
#include "data/CB_LevelData.h"
#include "data/CBranchData.h"
#include "data/CItemData.h"
#include "data/CRecipeData.h"
#include "data/ProtoRecordCodec.h"
#include "data/TablePartCodec.h"
#include "engine/app/Resources.h"
#include "engine/base/CheckedFrame.h"
#include "data/CB_LocalizationData.h"
#include "data/CB_StoryData.h"

namespace {

template <class K>
void RoundTrip(std::string_view bytes) {
  K msg;
  if (!protorecord::DecodeMessage(bytes, msg)) return;
  std::string again = protorecord::EncodeMessage(msg);
  K back;
  if (!protorecord::DecodeMessage(again, back)) std::abort();
  if (protorecord::EncodeMessage(back) != again) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 14) {
    case 0: RoundTrip<CB_UnitList>(rest); break;
    case 1: RoundTrip<CB_ActionList>(rest); break;
    case 2: RoundTrip<CB_Database_ActionAnimationList>(rest); break;
    case 3: RoundTrip<CB_Database_BuffList>(rest); break;
    case 4: RoundTrip<CB_ItemList>(rest); break;
    case 5: RoundTrip<CB_LevelList>(rest); break;
    case 6: RoundTrip<CRecipeList>(rest); break;
    case 7: RoundTrip<CB_ChapterList>(rest); break;
    case 8: RoundTrip<CBranchList>(rest); break;
    case 9: RoundTrip<CB_StoryList>(rest); break;
    case 10: RoundTrip<CLocalizationPackageList>(rest); break;
    case 11: RoundTrip<CB_UnitAssetDatabase::Stored>(rest); break;
    case 12: {
      // As a whole file (the frame's checks), then as the body behind a sound frame, so that the
      // fuzzer reaches the container's parser too.
      engine::DataAsset raw;
      std::string rawError;
      engine::Resources::Decode(rest, raw, rawError);
      const std::string framed = engine::CheckedFrame::Seal(engine::Resources::kMagic, engine::Resources::kVersion, rest);
      engine::DataAsset asset;
      std::string error;
      if (engine::Resources::Decode(framed, asset, error) && engine::Resources::Encode(asset) != framed) std::abort();
      break;
    }
    case 13: {
      std::string message, error;
      TablePartCodec::Decode(rest, "fuzz", message, error);
      break;
    }
  }
  return 0;
}
