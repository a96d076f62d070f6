#pragma once
// Makes the in-game debug console with all of its tabs, shown, and registers the game's options.
class CDebugConsoleKit;
CDebugConsoleKit* OpenDebugConsole();
