#pragma once
// The colours the pause menu and the notices share, so both read as one menu.
#include "engine/math/math.h"

namespace sv::menu_palette {

inline const Vec4 kButton{0.93f, 0.78f, 0.42f, 1.f};
inline const Vec4 kInk{0.12f, 0.09f, 0.05f, 1.f};
inline const Vec4 kPaper{0.96f, 0.93f, 0.86f, 1.f};

}  // namespace sv::menu_palette
