#pragma once

#include <cstdint>

#include "platform/core/color.h"
#include "platform/core/vector.h"

namespace keystride {

class Camera;
class Engine;
class GameObject;
class NoteBonus;
class NoteMulti;
class NoteSimple;
class NoteStart;
class NoteTouchEffect;
class Transform;

// The board's scene pieces and the templates its views are made from: the light board with its
// four columns, black tiles, long tiles with a body, a climbing fill and a head, the start tile,
// the red tile, the hold glow and the touch ripple. Positions are board units; a view's origin
// is its bottom-left corner.
class BoardPrefabs {
 public:
  static constexpr Color kBoard = Color::Rgb(0xf4f1ea);
  static constexpr Color kColumnLine = Color::Rgb(0xd9d4c8);
  static constexpr Color kTile = Color::Rgb(0x15161a);
  // The track down the middle of a long tile (a lighter one on wide screens).
  static constexpr Color kLongBody = Color::Rgb(0x3a3e4a);
  static constexpr Color kLongBodyWide = Color::Rgb(0x454a58);
  static constexpr Color kFill = Color::Rgb(0x4f8ef7);
  static constexpr Color kHead = Color::Rgb(0xdce8ff);
  static constexpr Color kHeadDone = Color::Rgb(0xffd66b);
  static constexpr Color kStart = Color::Rgb(0x2f6fd6);
  static constexpr Color kBonus = Color::Rgb(0x31b3a0);
  static constexpr Color kRed = Color::Rgb(0xe5484d);
  static constexpr Color kGlow = Color::Rgb(0xa8c8ff, 0.8f);
  static constexpr Color kRipple = Color::Rgb(0x3b4a66, 0.55f);
  // Board texts: dark ink with a halo of the board's colour reads on the board and on tiles.
  static constexpr float kHalo = 6;

  explicit BoardPrefabs(Engine& engine) : engine_(engine) {}

  // The camera over the board; its local position is the scroll, and at (0, 0, 0) the view's
  // bottom edge is the board's y = 0. `bottomRight` receives the marker at the view's corner.
  Camera& MakeCamera(Transform& parent, Transform*& bottomRight) const;
  // Makes the camera's view `height` board units tall, its bottom edge staying where it was:
  // the board's width fills the screen and a taller screen shows more rows above.
  static void FitCamera(Camera& camera, float height);
  NoteSimple& MakeSimple(Transform& parent) const;
  NoteMulti& MakeMulti(Transform& parent) const;
  NoteBonus& MakeBonus(Transform& parent) const;
  NoteStart& MakeStart(Transform& parent) const;
  GameObject& MakeNoteDie(Transform& parent, int32_t height) const;
  NoteTouchEffect& MakeGlow(Transform& parent) const;
  // A ripple at a world point that fades out and removes itself.
  void MakeRipple(Transform& parent, Vector3 world) const;

 private:
  GameObject& MakeTileObject(Transform& parent, const char* name, Vector2 colliderOffset) const;

  Engine& engine_;
};

}  // namespace keystride
