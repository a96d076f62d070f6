#pragma once
// The global entry for message boxes, error-code boxes, loading boxes and back-button callbacks.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/object/MonoBehaviour.h"
#include "engine/base/Ref.h"
#include "ui/popups/CUI_MessageBox.h"

class CUI_Utility : public engine::MonoBehaviour {
 public:
  enum class LoadingBoxMode : int32_t { Delayed = 0, Instant = 1, Slient = 2 };

  // Shows a box on the overlay; its buttons call the callback with the box and the answer.
  CUI_MessageBox* MessageBox(const std::string& text, CUI_MessageBox::Type type, CUI_MessageBox::Callback callback);
  // An OK box above the other overlays; the callback gets the answer.
  CUI_MessageBox* MessageBoxOk(const std::string& text, CUI_MessageBox::Callback callback = nullptr);
  // An OK box with the text of the error code (the code itself until the error-code table exists);
  // codes of the ignore list show nothing.
  CUI_MessageBox* MessageBoxErrorCode(const std::string& errorCode, CUI_MessageBox::Callback callback = nullptr,
                                      bool ignoreErrorCodePrefix = false);
  std::vector<std::string> IgnoreErrorCodes;

  // Back-button callbacks, the latest last.
  void AddBackCallback(std::function<void()> callback);
  void ClearBackCallback();
  size_t BackCallbackCount() const { return backCallbacks_.size(); }

  // Opens a loading-box request; its id (none when the box cannot be shown).
  std::optional<int32_t> ShowLoadingBox(LoadingBoxMode mode, std::function<void()> onClick = nullptr);
  // Closes that request; the shared box goes when no request is left; an unknown id does nothing.
  void DismissLoadingBox(std::optional<int32_t> id);
  void DismissAllLoadingBox();
  bool IsLoadingBoxShown() const { return !loadingBoxes_.empty(); }
  size_t LoadingBoxCount() const { return loadingBoxes_.size(); }

  // The boxes shown and not yet dismissed, oldest first.
  std::vector<CUI_MessageBox*> OpenBoxes() const;

 private:
  std::vector<engine::Ref<CUI_MessageBox>> boxes_;
  std::vector<std::function<void()>> backCallbacks_;
  std::map<int32_t, std::function<void()>> loadingBoxes_;
  int32_t nextLoadingBoxId_ = 0;
};
