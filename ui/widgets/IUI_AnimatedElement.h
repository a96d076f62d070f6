#pragma once
// A part of a view that shows and hides itself with its own animation.
class IUI_AnimatedElement {
 public:
  virtual ~IUI_AnimatedElement() = default;
  virtual bool IsShow() const = 0;
  virtual void Show(bool show, bool animated) = 0;
};
