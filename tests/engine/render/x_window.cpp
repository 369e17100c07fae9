/*
 * Asks the X server about the first direct child of the root window whose class equals the given
 * one, and copies out its instance name, screen position, size and icon. The search stops at the
 * first match. If the display cannot be opened or nothing matches, the caller gets the default
 * facts with found false, so found has to be checked before the rest is used.
 */
#include "tests/engine/render/x_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

XWindowFacts ReadXWindow(const std::string& windowClass) {
  XWindowFacts out;
  Display* x = XOpenDisplay(nullptr);
  if (!x) {
    std::fprintf(stderr, "x_window: cannot open the display %s\n", std::getenv("DISPLAY"));
    return out;
  }
  ::Window root = DefaultRootWindow(x), parent = 0, *kids = nullptr;
  unsigned n = 0;
  XQueryTree(x, root, &root, &parent, &kids, &n);
  for (unsigned i = 0; i < n && !out.found; ++i) {
    XClassHint hint{};
    if (!XGetClassHint(x, kids[i], &hint)) continue;
    if (hint.res_class && windowClass == hint.res_class) {
      out.found = true;
      out.instance = hint.res_name ? hint.res_name : "";
      XWindowAttributes a{};
      if (XGetWindowAttributes(x, kids[i], &a)) {
        ::Window child = 0;
        // The attributes give a position relative to the parent, so the window's own origin is
        // translated into root coordinates.
        XTranslateCoordinates(x, kids[i], root, 0, 0, &out.x, &out.y, &child);
        out.width = a.width;
        out.height = a.height;
      }
      Atom type;
      int format = 0;
      unsigned long items = 0, after = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(x, kids[i], XInternAtom(x, "_NET_WM_ICON", False), 0, 1 << 22, False,
                             AnyPropertyType, &type, &format, &items, &after, &data) == Success &&
          data && format == 32 && items >= 2) {
        // 32-bit properties come as longs, whatever their size.
        const auto* v = reinterpret_cast<const unsigned long*>(data);
        out.iconWidth = int(v[0]);
        out.iconHeight = int(v[1]);
        // The data is width, height, then pixels: a 16 by 16 icon needs 2 + 256 items. Taking the
        // smaller count keeps the loop inside what the server returned.
        unsigned long count = std::min<unsigned long>(
            items - 2, (unsigned long)(out.iconWidth) * (unsigned long)(out.iconHeight));
        for (unsigned long k = 0; k < count; ++k) out.iconArgb.push_back(uint32_t(v[2 + k]));
      }
      if (data) XFree(data);
    }
    // Xlib allocates both strings, so they are freed for windows that did not match as well.
    if (hint.res_class) XFree(hint.res_class);
    if (hint.res_name) XFree(hint.res_name);
  }
  if (kids) XFree(kids);
  XCloseDisplay(x);
  return out;
}
