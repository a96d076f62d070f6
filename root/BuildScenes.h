#pragma once
// The client's scenes in build order (build index 0 first), registered with the engine once at
// start-up, and the bootstrap scene the application opens with.
namespace BuildScenes {

// The built-in template of the title screen's canvas.
inline constexpr const char* kTitleCanvasId = "Title_Canvas";

// Registers every build scene with the engine's scene manager; safe to call once per world.
// Build scene 0, "Prepare", carries the global manager's persistent object.
void Register();

// Creates the bootstrap object in the current scene; it loads build scene 0 when it starts.
void StartBootstrap();

}  // namespace BuildScenes
