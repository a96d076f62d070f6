#pragma once
// The depth-block pass's choice: whether blocks that hide what lies behind them draw their colour,
// their colour and edge, or nothing. The misc quality preset and the graphics debugger write it;
// each write is logged so a developer sees which choice is in force.
#include <cstdint>

#include "graphics/settings/QvGraphicsSettingPresets.h"

class QvDepthBlockRenderCommandBufferCaller {
 public:
  using DepthBlockRenderOption = QvDepthBlockRenderOption;
  static DepthBlockRenderOption DepthBlockRenderChoice();
  // Stores the option and logs "DepthBlockRenderOption set to <name>".
  static void DepthBlockRenderChoice(DepthBlockRenderOption option);
};
