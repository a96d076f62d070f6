#pragma once
// Interactive rebinding of one binding: the next button-like control that the user actuates
// becomes the binding's override.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class InputAction;
class InputControl;

class RebindingOperation : public std::enable_shared_from_this<RebindingOperation> {
 public:
  using Callback = std::function<void(RebindingOperation&)>;
  ~RebindingOperation();

  InputAction* action() const { return action_; }
  int32_t bindingIndex() const { return bindingIndex_; }
  // "Button" (the default) accepts buttons only, "Axis" also axes, "" any control that is not noisy.
  RebindingOperation& WithExpectedControlType(std::string type);
  RebindingOperation& OnComplete(Callback callback);
  RebindingOperation& OnCancel(Callback callback);
  RebindingOperation& Start();
  void Cancel();
  // Stops listening without calling anything.
  void Dispose();

  bool started() const { return started_; }
  bool completed() const { return completed_; }
  bool canceled() const { return canceled_; }
  InputControl* selectedControl() const { return selected_; }

 private:
  friend class InputAction;
  friend class InputSystem;
  RebindingOperation(InputAction* action, int32_t bindingIndex) : action_(action), bindingIndex_(bindingIndex) {}
  bool Offer(InputControl& control);
  void Detach();

  InputAction* action_;
  int32_t bindingIndex_;
  std::string expected_ = "Button";
  Callback onComplete_;
  Callback onCancel_;
  bool started_ = false;
  bool completed_ = false;
  bool canceled_ = false;
  bool disposed_ = false;
  InputControl* selected_ = nullptr;
};

}  // namespace engine
