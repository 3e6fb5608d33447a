/*
 * Holds compile-time colours and one helper that builds a popup's panel from them.
 */
#pragma once

#include "platform/core/color.h"
#include "platform/core/vector.h"

namespace keystride {
// Declaring the name is enough, since MakePanel takes only a reference; the .cpp includes the full
// type.
class GameObject;
}  // namespace keystride

namespace keystride::showcase {

// The showcase's colours.
struct ShowcaseStyle {
  // Each value packs red, green and blue, two hex digits each: 0x2b3a67 is red 0x2b, green 0x3a,
  // blue 0x67.
  static constexpr Color kSkyTop = Color::Rgb(0x2b3a67);
  static constexpr Color kSkyBottom = Color::Rgb(0x0b1020);
  static constexpr Color kPanel = Color::Rgb(0x1c2541);
  static constexpr Color kField = Color::Rgb(0x0f1730);
  static constexpr Color kListBack = Color::Rgb(0x141c36);
  static constexpr Color kRowEven = Color::Rgb(0x24325a);
  static constexpr Color kRowOdd = Color::Rgb(0x1d294c);
  static constexpr Color kAccent = Color::Rgb(0x5bc0be);
  static constexpr Color kWarm = Color::Rgb(0xf2a541);
  static constexpr Color kMuted = Color::Rgb(0xaab4d0);

  // Gives a popup's root its size and rounded panel.
  static void MakePanel(GameObject& root, Vector2 size);
};

}  // namespace keystride::showcase
