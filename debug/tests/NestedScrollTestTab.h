#pragma once
// The nested scroll view test as a tab of the debug console: the outer list of ten items, each
// with its inner grid of numbers, and buttons that scroll the list.
class CDebugConsoleKit;
class NestedScrollViewTest;

// Adds the "Scroll test" tab and returns its test driver.
NestedScrollViewTest* AddNestedScrollTestTab(CDebugConsoleKit& kit);
