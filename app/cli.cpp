/*
 * Turns the argument list into an Options value, or into one line that says what is wrong.
 * ParseCommandLine walks the list once, each option taking its value from the next argument and
 * checking the range on the spot. Combinations that exclude each other are tested after the walk,
 * so the order of the options does not matter.
 */
#include "app/cli.h"

#include <charconv>
#include <cmath>

namespace app {
namespace {

// from_chars ignores the locale and skips no spaces, and the end test refuses trailing text such
// as "5s". It does read "inf" and "nan", which isfinite then turns away. "1e3" is accepted as
// 1000.
bool ParseDouble(const std::string& s, double& out) {
  if (s.empty()) return false;
  const char* b = s.data();
  auto [p, ec] = std::from_chars(b, b + s.size(), out);
  return ec == std::errc() && p == b + s.size() && std::isfinite(out);
}

template <class I>
bool ParseInt(const std::string& s, I& out) {
  if (s.empty()) return false;
  const char* b = s.data();
  auto [p, ec] = std::from_chars(b, b + s.size(), out);
  return ec == std::errc() && p == b + s.size();
}

}  // namespace

const char* UsageText() {
  return "usage: savanna [--data-dir DIR] [--headless] [--seconds S | --frames N] [--fps F]\n"
         "               [--seed N] [--scene I] [--script FILE] [--dump FILE]\n"
         "               [--screenshot FILE] [--config FILE] [--mute]\n"
         "               [--autoplay [tutorial]] [--record FILE]\n"
         "               [--fullscreen | --window WxH] [--help] [--version]\n";
}

// Options not named keep what `o` held, and a repeated option takes its last value. On failure `o`
// may already be partly filled, so it should not be used. --help does not stop the walk: a bad
// argument after it still fails.
bool ParseCommandLine(const std::vector<std::string>& args, Options& o, std::string& error) {
  // Takes the next argument and moves the caller's index past it. A word that starts with "--"
  // counts as another option, so "--dump --mute" reports a missing value; "-5" is passed on and
  // left to the range checks.
  auto value = [&](size_t& i, std::string& out) {
    if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
      error = args[i] + " needs a value";
      return false;
    }
    out = args[++i];
    return true;
  };
  bool sawWindow = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--mute") {
      o.mute = true;
    } else if (a == "--autoplay") {
      o.autoplay = true;
      // The new player who only follows the tutorial's arrow and hint.
      if (i + 1 < args.size() && args[i + 1] == "tutorial") {
        o.autoplayTutorial = true;
        ++i;
      }
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--data-dir" || a == "--script" || a == "--dump" || a == "--screenshot" ||
               a == "--config" || a == "--record") {
      if (!value(i, v)) return false;
      if (v.empty()) {
        error = a + " needs a non-empty path";
        return false;
      }
      if (a == "--data-dir") o.dataDir = v;
      if (a == "--script") o.script = v;
      if (a == "--dump") o.dump = v;
      if (a == "--screenshot") o.screenshot = v;
      if (a == "--config") o.config = v;
      if (a == "--record") o.record = v;
    } else if (a == "--seconds") {
      double s;
      if (!value(i, v)) return false;
      if (!ParseDouble(v, s) || s <= 0 || s > 1e6) {
        error = "--seconds takes a positive number of seconds, not \"" + v + "\"";
        return false;
      }
      o.seconds = s;
    } else if (a == "--frames") {
      int64_t n;
      if (!value(i, v)) return false;
      if (!ParseInt(v, n) || n <= 0 || n > 100000000) {
        error = "--frames takes a positive whole number, not \"" + v + "\"";
        return false;
      }
      o.frames = n;
    } else if (a == "--fps") {
      double f;
      if (!value(i, v)) return false;
      if (!ParseDouble(v, f) || f < 1 || f > 1000) {
        error = "--fps takes a number from 1 to 1000, not \"" + v + "\"";
        return false;
      }
      o.fps = f;
    } else if (a == "--seed") {
      uint64_t s;
      if (!value(i, v)) return false;
      if (!ParseInt(v, s)) {
        error = "--seed takes a whole number of 0 or more, not \"" + v + "\"";
        return false;
      }
      o.seed = s;
    } else if (a == "--scene") {
      int s;
      if (!value(i, v)) return false;
      if (!ParseInt(v, s) || s < 0) {
        error = "--scene takes a build index (0, 1, 2, ...), not \"" + v + "\"";
        return false;
      }
      o.scene = s;
    } else if (a == "--window") {
      if (!value(i, v)) return false;
      auto x = v.find('x');
      int w = 0, h = 0;
      // Splits at the first "x": "1280x720" gives 1280 and 720. "800x" fails on its empty height
      // and "800x600x2" on the text after 600.
      if (x == std::string::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) ||
          w < 100 || h < 100 || w > 16384 || h > 16384) {
        error = "--window takes WIDTHxHEIGHT (100 to 16384 each), not \"" + v + "\"";
        return false;
      }
      o.windowWidth = w;
      o.windowHeight = h;
      // Noted apart from the sizes in `o`, which may have held values before the call.
      sawWindow = true;
    } else {
      error = "unknown argument \"" + a + "\"";
      return false;
    }
  }
  if (o.seconds && o.frames) {
    error = "--seconds and --frames cannot be used together";
    return false;
  }
  if (o.headless && !o.screenshot.empty()) {
    error = "--screenshot needs a window (a headless run draws nothing)";
    return false;
  }
  if (o.fullscreen && sawWindow) {
    error = "--fullscreen and --window cannot be used together";
    return false;
  }
  return true;
}

}  // namespace app
