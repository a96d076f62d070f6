#pragma once
// Loads of sprite atlases by name.
#include <string>
#include <vector>

#include "engine/loop/IEnumerator.h"

class CObjLoaderProxy {
 public:
  // Loads the named sprite atlases; ends when they are loaded.
  static engine::IEnumerator LoadAtlasList(std::vector<std::string> atlasNames, bool keepAsStatic);
  // Every atlas name asked for so far (in order).
  static const std::vector<std::string>& LoadedAtlases();
  static void ResetForTests();
};
