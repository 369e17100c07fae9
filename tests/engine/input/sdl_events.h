/*
 * Each helper builds one SDL event by value, picks the union member that fits its type and writes
 * the fields its parameters name; nothing is pushed to SDL's queue. Where the type is a parameter,
 * it must suit that member, such as SDL_KEYDOWN or SDL_KEYUP for Key.
 */
#pragma once
// SDL events made by hand, as a window would send them.
#include <SDL.h>

namespace sv {

inline SDL_Event Key(Uint32 type, SDL_Scancode sc, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = sc;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

inline SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT,
                             Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  e.button.which = which;
  return e;
}

inline SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.which = which;
  return e;
}

// SDL gives finger positions as fractions of the window, 0 to 1, not pixels.
inline SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

inline SDL_Event Window(Uint8 event, int w = 0, int h = 0) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  e.window.data1 = w;
  e.window.data2 = h;
  return e;
}

}  // namespace sv
