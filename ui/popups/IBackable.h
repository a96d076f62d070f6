#pragma once
// A view that answers the back action while it is on the UI utility's backable stack.
class IBackable {
 public:
  virtual ~IBackable() = default;
  virtual void Back() = 0;
};
