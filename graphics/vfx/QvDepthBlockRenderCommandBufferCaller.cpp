#include "graphics/vfx/QvDepthBlockRenderCommandBufferCaller.h"

#include <string>

#include "engine/base/Debug.h"
#include "engine/base/EnumNames.h"
#include "engine/base/ResetRegistry.h"

namespace {
QvDepthBlockRenderOption g_depthBlockChoice = QvDepthBlockRenderOption::Off;
const engine::ResetRegistry::Registration kReset_QvDepthBlockRenderCommandBufferCaller{
    "QvDepthBlockRenderCommandBufferCaller", [] { g_depthBlockChoice = QvDepthBlockRenderOption::Off; }};
}  // namespace

QvDepthBlockRenderOption QvDepthBlockRenderCommandBufferCaller::DepthBlockRenderChoice() { return g_depthBlockChoice; }

void QvDepthBlockRenderCommandBufferCaller::DepthBlockRenderChoice(DepthBlockRenderOption option) {
  g_depthBlockChoice = option;
  // An index outside the list shows as its number.
  engine::Debug::Log("DepthBlockRenderOption set to " + enumnames::Text(option));
}
