#pragma once
// The shared loading box: blocks input while requests wait and, depending on its mode, shows a
// busy animation at once, after 2 real seconds, or never.
#include <cstdint>
#include <functional>

#include "core/app/IMessageBoxes.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/GameObject.h"
#include "ui/popups/CUI_OverlayItem.h"

namespace engine {
class Animator;
}
class IUI_Button;

class CUI_LoadingBox : public CUI_OverlayItem {
 public:
  using EMode = ELoadingBoxMode;
  using ClickCallback = std::function<void(IUI_Button*)>;

  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::GameObject> Block;
  engine::Ref<IUI_Button> button;
  // The busy animation's picture: shown only while the box animates.
  engine::Ref<engine::GameObject> Spinner;

  const ClickCallback& OnClick() const { return onClick_; }
  void OnClick(ClickCallback callback) { onClick_ = std::move(callback); }
  bool playing() const { return playing_; }
  bool dismissed() const { return dismissed_; }

  void Set(EMode mode);
  void Dismiss() override;

 protected:
  void Start() override;

 private:
  engine::IEnumerator DelayedStart();
  void Play();
  ClickCallback onClick_;
  bool playing_ = false;
  bool dismissed_ = false;
};
