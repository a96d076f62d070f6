#pragma once
// The base of the battle HUD's screen parts: each registers itself with the battle UI manager
// when it first becomes active and lives as long as the battle scene.
#include "battle/hud/IBUI_Component.h"
#include "engine/object/MonoBehaviour.h"

class CBUI_Component_Genernal : public engine::MonoBehaviour, public IBUI_Component {
 public:
  // A subclass that does more when it first becomes active calls this first.
  void Start() override;
  bool Registered() const { return m_registered; }

 private:
  bool m_registered = false;
};
