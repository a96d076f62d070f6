#pragma once
// An invisible hit area over a text of the login screen: a click opens its address outside the
// game. Only web addresses are opened.
#include <string>

#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Graphic.h"

class ClickTextLink : public engine::Cloneable<ClickTextLink, engine::Graphic>, public engine::IPointerClickHandler {
 public:
  std::string link;

  bool drawsGeometry() const override { return false; }
  void OnPointerClick(engine::PointerEventData& eventData) override;

  // Whether the address is one the link may open: http or https.
  static bool IsWebAddress(const std::string& address);
};
