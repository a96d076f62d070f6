#pragma once
// A load a page or widget starts and forgets: Load starts it, Unload releases what it loaded and
// makes sure a late completion calls nothing, IsFinish tells when the last Load has ended.
class ILoadHelper {
 public:
  virtual ~ILoadHelper() = default;
  virtual void Load() = 0;
  virtual void Unload() = 0;
  virtual bool IsFinish() const = 0;
};
