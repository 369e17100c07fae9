#pragma once
// What the X server knows of a window, found by its class: the tests read
// back the class and icon the game set. Kept apart because Xlib's macros
// clash with ordinary names.
#include <cstdint>
#include <string>
#include <vector>

struct XWindowFacts {
  bool found = false;
  std::string instance;  // WM_CLASS's instance part
  int iconWidth = 0, iconHeight = 0;
  std::vector<uint32_t> iconArgb;           // the first (largest given) icon of _NET_WM_ICON
  int x = 0, y = 0, width = 0, height = 0;  // on the screen
};

// Looks among the top-level windows of $DISPLAY.
XWindowFacts ReadXWindow(const std::string& windowClass);
