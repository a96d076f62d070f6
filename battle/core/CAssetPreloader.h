#pragma once
// On the battle system object: while the battle prepares its assets it loads a fixed list of
// assets into the asset cache and places one copy of each in front of the battle camera with every
// part switched on, so that their graphics data is first uploaded before the first turn; then it
// removes the copies. When the battle hands over to the result scene it empties the asset cache.
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"

class CAssetPreloader : public engine::MonoBehaviour {
 public:
  // What a pre-loaded object's root may implement (a component deriving from it) to make and
  // remove what it will show.
  class Preloader {
   public:
    virtual ~Preloader() = default;
    virtual void OnPreLoadStart() = 0;
    virtual void OnPreLoadEnd() = 0;
  };

  std::vector<std::string> ids;

  engine::IEnumerator Load();
  engine::IEnumerator Clean();

  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CAssetPreloader, ids)}; }
};
