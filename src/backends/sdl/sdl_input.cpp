#include "backends/sdl/sdl_input.h"

#include <SDL.h>

#include <algorithm>

#include "platform/render/renderer.h"

namespace keystride {
namespace {

Key ToKey(SDL_Keycode sym) {
  if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return static_cast<Key>('1' + (sym - SDLK_KP_1));
  switch (sym) {
    case SDLK_AC_BACK:
      return Key::Escape;
    case SDLK_KP_0:
      return Key::Digit0;
    case SDLK_KP_ENTER:
      return Key::Return;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_HOME:
      return Key::Home;
    case SDLK_END:
      return Key::End;
    default:
      break;
  }
  // SDL's codes of the other keys we know are their characters.
  if ((sym >= 8 && sym <= 27) || (sym >= ' ' && sym <= 127)) return static_cast<Key>(sym);
  return Key::None;
}

}  // namespace

SdlInput::SdlInput(Engine& engine) : Input(engine) {
  // Compositions longer than an event's buffer arrive whole instead of cut.
  SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
  SDL_InitSubSystem(SDL_INIT_EVENTS);
  SDL_StopTextInput();  // desktop SDL starts with text input on; fields turn it on
}

void SdlInput::StartTextInput() {
  SDL_StartTextInput();
}
void SdlInput::StopTextInput() {
  Input::StopTextInput();
  SDL_StopTextInput();
}

void SdlInput::SetTextInputRect(const Rect& screen) {
  const Renderer& renderer = engine().Service<Renderer>();
  Vector2 topLeft = renderer.ScreenToWindow({screen.x, screen.yMax()});
  Vector2 bottomRight = renderer.ScreenToWindow({screen.xMax(), screen.y});
  SDL_Rect rect{static_cast<int>(topLeft.x), static_cast<int>(topLeft.y),
                static_cast<int>(bottomRight.x - topLeft.x),
                static_cast<int>(bottomRight.y - topLeft.y)};
  SDL_SetTextInputRect(&rect);
}

void SdlInput::Poll() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) Handle(event);
}

Vector2 SdlInput::ToScreen(float windowX, float windowY) const {
  return engine().Service<Renderer>().WindowToScreen({windowX, windowY});
}

void SdlInput::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      engine().Quit();
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      SetAway(true);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      SetAway(false);
      break;
    case SDL_WINDOWEVENT:
      HandleWindow(event.window.event);
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      engine().Service<Renderer>().Invalidate();
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      HandleFinger(event);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const SDL_MouseButtonEvent& b = event.button;
      if (b.which == SDL_TOUCH_MOUSEID || b.button != SDL_BUTTON_LEFT) break;
      Vector2 at = ToScreen(static_cast<float>(b.x), static_cast<float>(b.y));
      PointerMoved(at);
      mouseDown_ = event.type == SDL_MOUSEBUTTONDOWN;
      if (mouseDown_) {
        FingerDown(0, at);
      } else {
        FingerUp(0, at);
      }
      break;
    }
    case SDL_MOUSEMOTION: {
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      Vector2 at = ToScreen(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
      PointerMoved(at);
      if (mouseDown_) FingerMove(0, at);
      break;
    }
    case SDL_MOUSEWHEEL:
      if (event.wheel.which != SDL_TOUCH_MOUSEID) Scrolled(event.wheel.preciseY);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      Key key = ToKey(event.key.keysym.sym);
      if (key == Key::None) break;
      if (event.type == SDL_KEYDOWN) {
        KeyDown(key);
      } else {
        KeyUp(key);
      }
      break;
    }
    case SDL_TEXTINPUT:
      TextEntered(event.text.text);
      break;
    case SDL_TEXTEDITING:
      HandleComposition(event.edit.text, event.edit.start);
      break;
    case SDL_TEXTEDITING_EXT:
      HandleComposition(event.editExt.text, event.editExt.start);
      SDL_free(event.editExt.text);
      break;
    default:
      break;
  }
}

// On a desktop the window losing focus or being minimised is what going to the background is
// on a phone.
void SdlInput::HandleWindow(uint8_t windowEvent) {
  // Whatever happened to the window, what it shows is drawn again.
  if (auto* renderer = engine().FindService<Renderer>()) renderer->Invalidate();
  switch (windowEvent) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED:
      SetAway(true);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_RESTORED:
      SetAway(false);
      break;
    default:
      break;
  }
}

// Leaving comes as several events (focus lost, then minimised) and so does returning; the engine
// hears of each change once, and of no return without a leave before it.
void SdlInput::SetAway(bool away) {
  if (away == away_) return;
  away_ = away;
  engine().SetApplicationPaused(away);
}

void SdlInput::HandleComposition(const char* text, int cursor) {
  // Input methods report their cursor in characters from the composition's start.
  CompositionChanged(text ? text : "", std::max(0, cursor));
}

void SdlInput::HandleFinger(const SDL_Event& event) {
  const SDL_TouchFingerEvent& f = event.tfinger;
  auto key = std::make_pair(static_cast<int64_t>(f.touchId), static_cast<int64_t>(f.fingerId));
  // Finger positions are fractions of the window; without one, of the renderer's output.
  Vector2 size = engine().Service<Renderer>().outputSize();
  if (SDL_Window* window = SDL_GetWindowFromID(f.windowID)) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    size = {static_cast<float>(w), static_cast<float>(h)};
  }
  Vector2 at = ToScreen(f.x * size.x, f.y * size.y);
  auto known = fingerIds_.find(key);
  if (event.type == SDL_FINGERDOWN) {
    int id = known != fingerIds_.end() ? known->second : FreeFingerId();
    fingerIds_[key] = id;
    FingerDown(id, at);
  } else if (known != fingerIds_.end() && event.type == SDL_FINGERMOTION) {
    FingerMove(known->second, at);
  } else if (known != fingerIds_.end()) {
    FingerUp(known->second, at);
    fingerIds_.erase(known);
  }
}

}  // namespace keystride
