#pragma once
// What the scene graphics and the lobby's tap effect ask of the rooms above them: whether the lobby
// stands, and how long a debug tool keeps a tap effect alive. Installed once, when the global
// manager starts.
namespace GraphicsHooks {

void Install();

}  // namespace GraphicsHooks
