#pragma once
// The base of the game's data assets: each lists the engine objects it references.
#include <memory>
#include <vector>

class CScriptableObject {
 public:
  virtual ~CScriptableObject() = default;
  virtual std::vector<std::shared_ptr<void>> getSubObject() = 0;
};
