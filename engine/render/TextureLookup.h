#pragma once
// Materials name the textures their properties hold by id; the software passes that read a
// texture property find its pixels here. A texture is listed by whoever puts it on a material and
// stays listed only while something else keeps it alive.
#include <memory>
#include <string>

namespace engine {

class Texture2D;

class TextureLookup {
 public:
  // Lists the texture under its name (a later texture of the same name takes its place).
  static void Register(const std::shared_ptr<const Texture2D>& texture);
  // The live texture of that id, or null.
  static std::shared_ptr<const Texture2D> Find(const std::string& id);
};

}  // namespace engine
