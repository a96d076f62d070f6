#pragma once
// A loading box held for the length of a step task. It is closed when the step ends by any road:
// an early return, or the step being dropped mid-way because the page that ran it went away.
// Without it such a box would stay on the overlay until the next scene change.
#include <cstdint>
#include <optional>

#include "core/app/CGlobalManager.h"
#include "ui/popups/CUI_Utility.h"

class LoadingBoxScope {
 public:
  LoadingBoxScope() = default;
  explicit LoadingBoxScope(std::optional<int32_t> id) : id_(id) {}
  LoadingBoxScope(const LoadingBoxScope&) = delete;
  LoadingBoxScope& operator=(const LoadingBoxScope&) = delete;
  ~LoadingBoxScope() { Close(); }

  void Close() {
    if (id_)
      if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->DismissLoadingBox(id_);
    id_.reset();
  }

 private:
  std::optional<int32_t> id_;
};
