#pragma once
// The layout content files are written in: two-space indents, one member a
// line, and short lists and small flat objects (positions, colours, sizes,
// `{"type": "GroundSnap"}`) on one line. `//` and `/* */` comments are kept
// where they stand. Numbers and texts are kept exactly as written.
#include <string>

namespace sv {

// Longest line the layout joins onto one.
inline constexpr int kContentLineWidth = 100;

// `text` laid out anew; throws ContentError naming `nameForErrors` when it is
// not JSON with comments, or when the result would not read back the same.
std::string LayoutContentJson(const std::string& text, const std::string& nameForErrors);

}  // namespace sv
