#pragma once
// The graphics debugger as a tab of the debug console: its panels on pages that "SwitchPage"
// turns, each control bound to its panel's operation.
class CDebugConsoleKit;
class QvGraphicsDebugger_SwithcPage;

// Adds the "Graphics" tab and returns the tab's page switcher.
QvGraphicsDebugger_SwithcPage* AddGraphicsDebuggerTab(CDebugConsoleKit& kit);
