#pragma once
// The questions and notices that the rooms below the interface put to the player, and the shared
// loading box. The interface's box helper (CUI_Utility) is the one implementation: the registry
// hands it out as CGlobalManager::UIUtility() and this view of it as CGlobalManager::MessageBoxes(),
// so that the asset, network, player and kit code asks with a box without knowing the pages.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

class IUI_Button;

enum class EMessageBoxType : int32_t { OK = 0, YES_NO = 1 };
enum class EMessageBoxResult : int32_t { OK = 0, YES = 1, NO = 2 };
// Delayed shows the box after a moment (a quick request never flashes it), Instant at once, and
// Slient only blocks the screen.
enum class ELoadingBoxMode : int32_t { Delayed = 0, Instant = 1, Slient = 2 };

class IMessageBoxes {
 public:
  // Hears the player's answer; the box is dismissed right after.
  using Answer = std::function<void(EMessageBoxResult)>;
  using Closed = std::function<void()>;
  using LoadingClick = std::function<void(IUI_Button*)>;

  virtual ~IMessageBoxes() = default;

  // A message with OK, or with YES and NO. The box shown (none when it could not be shown) is
  // dismissed once answered, after onAnswer has heard the answer.
  virtual engine::Ref<engine::Object> Ask(const std::string& text, EMessageBoxType type, Answer onAnswer) = 0;
  // A message with OK that dismisses itself on its answer, then calls onClosed.
  virtual engine::Ref<engine::Object> Tell(const std::string& text, Closed onClosed = nullptr) = 0;
  // The message of a localization key (with its arguments), as Tell.
  virtual engine::Ref<engine::Object> TellLocalizationKey(const std::string& key, Closed onClosed = nullptr,
                                                          const std::vector<std::string>& args = {}) = 0;
  // The message of a server's error code, as Tell; none for the codes that are never shown.
  virtual engine::Ref<engine::Object> TellErrorCode(const std::string& errorCode, Closed onClosed = nullptr,
                                                    bool ignoreErrorCodePrefix = false) = 0;
  // True while the box that Ask or a Tell returned is shown and not yet dismissed.
  virtual bool IsShowing(const engine::Ref<engine::Object>& box) const = 0;

  // The loading box: one shared box for every open request id.
  virtual std::optional<int32_t> ShowLoadingBox(ELoadingBoxMode mode, LoadingClick onClick = nullptr) = 0;
  virtual void DismissLoadingBox(std::optional<int32_t> id) = 0;
  virtual void DismissAllLoadingBox() = 0;
};
