#pragma once
// The chat channel test as a tab of the debug console: a socket.io object of its own and the test
// component, logged in as the playing user with the chat token the game server handed it.
class CDebugConsoleKit;
class TestSocketIO;

// Adds the "Chat test" tab and returns its test component (it starts when the tab is first shown).
TestSocketIO* AddSocketIOTestTab(CDebugConsoleKit& kit);
