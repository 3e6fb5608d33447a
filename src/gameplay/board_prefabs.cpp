/*
 * Builds the board's camera rig, tiles and touch feedback out of game objects, colliders, pictures
 * and labels, entirely in code. The tile makers share one pattern: MakeTileObject gives an object
 * on the tile layer with a collider, pictures and captions are hung below it, and pointers to
 * those parts are handed to the note component. MakeCamera builds the rig and ends with FitCamera,
 * which can be called again for another view height and finds the rig's pieces by name. Draw order
 * is fixed by the sorting numbers given here, from column lines at -10 through tile pictures at 0
 * up to the ripple at 6.
 */
#include "gameplay/board_prefabs.h"

#include "gameplay/in_game_ui_controller.h"
#include "gameplay/note_bonus.h"
#include "gameplay/note_multi.h"
#include "gameplay/note_start.h"
#include "gameplay/note_touch_effect.h"
#include "platform/core/engine.h"
#include "platform/input/box_collider_2d.h"
#include "platform/render/camera.h"
#include "platform/render/label.h"
#include "platform/render/ui_rect.h"
#include "platform/time/tween_manager.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_builder.h"

namespace keystride {
namespace {

using Board = InGameUIController;
// The size of a one-row tile, 480 units tall. Half of it is the tile's centre, since a tile's
// origin is its bottom-left corner.
constexpr Vector2 kTileSize{Board::TileWidth, NoteSimple::SHORT_HEIGHT};
constexpr float kGap = 3;  // keeps neighbouring tiles apart
// These two names are also how FitCamera recognises the camera's children, so creation and lookup
// must go on using the same constants.
constexpr const char* kBottomRight = "BottomRight";
constexpr const char* kBackground = "Board";

// The default pivot {0, 0} makes `position` the picture's bottom-left corner; callers that place a
// picture by its middle pass {0.5, 0.5}. Pictures are no raycast targets, so they don't take
// touches meant for the colliders.
Image& AddPicture(Transform& parent, const char* name, Vector2 position, Vector2 size,
                  Sprite sprite, Color color, int order, Vector2 pivot = {0, 0}) {
  Image& image = UIBuilder::AddImage(parent, name, position, size, std::move(sprite), color);
  UIRect::Of(image.gameObject()).pivot = pivot;
  image.raycastTarget = false;
  image.sortingOrder = order;
  return image;
}

// A caption across a tile's width; a long one is drawn smaller rather than spilling over.
Label& AsCaption(Label& label, int order) {
  label.sortingOrder = order;
  label.wrap = false;
  label.shrinkToFit = true;
  return label;
}

// The box is 24 units narrower than the tile and 1.4 times the text size in height: a size of 72
// gets 100.8 units.
Label& AddCaption(Transform& parent, const char* name, Vector2 position, const char* text,
                  float size, int order) {
  return AsCaption(UIBuilder::AddLabel(parent, name, position, {Board::TileWidth - 24, size * 1.4f},
                                       text, size, Color::White()),
                   order);
}

// Like AddCaption, but the text comes from a localization key instead of being given literally.
Label& AddKeyCaption(Transform& parent, const char* name, Vector2 position, const char* key,
                     float size, int order) {
  return AsCaption(
      UIBuilder::AddKeyLabel(parent, name, position, {Board::TileWidth - 24, size * 1.4f}, key,
                             size, Color::White()),
      order);
}

// The name of the key that plays the tile; hidden until keys play notes.
Label& AddNoteName(Transform& tile, float y) {
  Label& label = AddCaption(tile, "NoteName", {Board::TileWidth / 2, y}, "", 64, 4);
  label.gameObject().SetActive(false);
  return label;
}

}  // namespace

// The rig holds the fixed offset and the eye below it starts at zero, which leaves the eye's local
// position free to be the scroll. Marker and background are children of the eye and so scroll
// along.
Camera& BoardPrefabs::MakeCamera(Transform& parent, Transform*& bottomRight) const {
  GameObject& rig = engine_.CreateGameObject("NoteCameraRoot", &parent);
  rig.transform().localPosition = {Board::BOARD_WIDTH / 2, 0, -10};
  GameObject& eye = engine_.CreateGameObject("NoteCamera", &rig.transform());
  Camera& camera = eye.AddComponent<Camera>();
  camera.backgroundColor = kBoard;
  GameObject& corner = engine_.CreateGameObject(kBottomRight, &eye.transform());
  // The depth of 10 cancels the rig's -10, putting the marker at the depth of the parent.
  corner.transform().localPosition = {Board::BOARD_WIDTH / 2, 0, 10};
  bottomRight = &corner.transform();

  // The board's background moves with the view: a touch area on the board layer and the
  // column lines.
  GameObject& background = engine_.CreateGameObject(kBackground, &eye.transform());
  // Ten units behind the parent's plane, so the board lies further from the camera than the tiles.
  background.transform().localPosition = {0, 0, 20};
  background.layer = Board::BOARD_LAYER;
  background.AddComponent<BoxCollider2D>(Vector2{Board::BOARD_WIDTH, Board::VIEW_HEIGHT});
  // Lines stand only between columns: four columns give three lines, for c = 1 to 3. Subtracting
  // half the board's width is needed because the background is centred on the camera.
  for (int c = 1; c < Board::COLUMNS; ++c) {
    AddPicture(background.transform(), "ColumnLine",
               {Board::TileWidth * static_cast<float>(c) - Board::BOARD_WIDTH / 2, 0},
               {2, Board::VIEW_HEIGHT}, Sprite::Solid(), kColumnLine, -10, {0.5f, 0.5f});
  }
  // Must follow the creation of the children, as it sets the marker's height by walking over them.
  FitCamera(camera, Board::VIEW_HEIGHT);
  return camera;
}

// Needs the hierarchy MakeCamera builds: the camera must have a parent, and the background a box
// collider and children with a UIRect. For a height of 1920 the orthographic size is 960, the rig
// rises to 960 and the marker sits at -960, which is y = 0 again while the scroll is zero.
void BoardPrefabs::FitCamera(Camera& camera, float height) {
  camera.orthographicSize = height / 2;
  Transform& eye = camera.transform();
  eye.parent()->localPosition.y = height / 2;
  for (Transform* child : eye.children()) {
    GameObject& object = child->gameObject();
    if (object.name() == kBottomRight) child->localPosition.y = -height / 2;
    if (object.name() != kBackground) continue;
    object.GetComponent<BoxCollider2D>()->size.y = height;
    for (Transform* line : child->children()) UIRect::Of(line->gameObject()).size.y = height;
  }
}

GameObject& BoardPrefabs::MakeTileObject(Transform& parent, const char* name,
                                         Vector2 colliderOffset) const {
  GameObject& object = engine_.CreateGameObject(name, &parent);
  object.layer = Board::TILE_LAYER;
  object.AddComponent<BoxCollider2D>(kTileSize, colliderOffset);
  return object;
}

NoteSimple& BoardPrefabs::MakeSimple(Transform& parent) const {
  GameObject& object = MakeTileObject(parent, "simple", kTileSize * 0.5f);
  NoteSimple& note = object.AddComponent<NoteSimple>();
  note.SetParts({.picture = &AddPicture(object.transform(), "Picture", {kGap, kGap},
                                        kTileSize - Vector2{2 * kGap, 2 * kGap},
                                        Sprite::Rounded(10), kTile, 0),
                 .keyName = &AddNoteName(object.transform(), NoteSimple::SHORT_HEIGHT / 2.0f),
                 .colliderOffset = kTileSize * 0.5f});
  return note;
}

// The same black tile as a short one, in its own column, with a track down its middle; the
// fill climbs inside the tile's edge, its head a disc riding on top.
NoteMulti& BoardPrefabs::MakeMulti(Transform& parent) const {
  // The box's centre, measured from the tile's bottom-left corner; the collider and the note's
  // parts get the same value.
  const Vector2 offset{Board::TileWidth / 2, NoteMulti::BASE_LONG_COLLIDER_HEIGHT / 2};
  GameObject& object = MakeTileObject(parent, "multi", offset);
  NoteMulti& note = object.AddComponent<NoteMulti>();
  Transform& root = object.transform();
  const float width = Board::TileWidth - 2 * kGap;
  // Picture, track and fill start with zero height, as a long tile's length is not known here.
  Image& picture =
      AddPicture(root, "Picture", {kGap, kGap}, {width, 0}, Sprite::Rounded(10), kTile, 0);
  constexpr float kTrack = 8;
  Image& body = AddPicture(root, "Body", {(Board::TileWidth - kTrack) / 2, kGap}, {kTrack, 0},
                           Sprite::Rounded(kTrack / 2), kLongBody, 1);
  // A parent for both the fill's picture and its head, so that one object shows, hides or moves
  // them together.
  GameObject& fill = engine_.CreateGameObject("Fill", &root);
  constexpr float kFillInset = 8;
  // The left edge is at 3 + 8 = 11, and taking 16 off the picture's width leaves 11 on the right
  // too.
  Image& fillPicture = AddPicture(fill.transform(), "FillPicture", {kGap + kFillInset, kGap},
                                  {width - 2 * kFillInset, 0}, Sprite::Rounded(6), kFill, 2);
  Image& head = AddPicture(fill.transform(), "Head", {Board::TileWidth / 2, 0}, {96, 96},
                           Sprite::Disc(), kHead, 3, {0.5f, 0.5f});
  GameObject& blink = AddPicture(root, "Blink", {Board::TileWidth / 2, 60}, {44, 44},
                                 Sprite::Disc(), kHeadDone, 3, {0.5f, 0.5f})
                          .gameObject();
  Label& score = AddCaption(root, "Score", {NoteMulti::LABEL_X, 0}, "+1", 72, 4);
  // Replaces the white that AddCaption gives: dark text with a board-coloured outline reads on the
  // tile and on the board.
  score.color = kTile;
  score.outlineWidth = kHalo;
  score.outlineColor = kBoard;
  note.SetParts(
      {.picture = &picture, .keyName = &AddNoteName(root, 200), .colliderOffset = offset});
  note.SetLongParts({.body = &body,
                     .wideBody = kLongBodyWide,
                     .fill = &fill,
                     .fillPicture = &fillPicture,
                     .head = &head,
                     .headColors = {kHead, kHeadDone},
                     .blink = &blink,
                     .score = &score,
                     .pictureInset = 2 * kGap,
                     .pictureColor = kTile});
  return note;
}

NoteBonus& BoardPrefabs::MakeBonus(Transform& parent) const {
  GameObject& object = MakeTileObject(parent, "bonus", kTileSize * 0.5f);
  NoteBonus& note = object.AddComponent<NoteBonus>();
  // Placed by its centre, unlike the other tiles' pictures, which start at the bottom-left gap.
  note.SetParts({.picture = &AddPicture(object.transform(), "Diamond", kTileSize * 0.5f, {150, 150},
                                        Sprite::Rounded(30), kBonus, 0, {0.5f, 0.5f}),
                 .keyName = nullptr,
                 .colliderOffset = kTileSize * 0.5f});
  return note;
}

NoteStart& BoardPrefabs::MakeStart(Transform& parent) const {
  GameObject& object = MakeTileObject(parent, "start", kTileSize * 0.5f);
  // Replaces the short-tile box from MakeTileObject with the base collider size; the box's offset
  // stays half a tile.
  object.GetComponent<BoxCollider2D>()->size = {NoteSimple::BASE_COLLIDER_WIDTH,
                                                NoteSimple::BASE_COLLIDER_HEIGHT};
  NoteStart& note = object.AddComponent<NoteStart>();
  note.SetParts({.picture = &AddPicture(object.transform(), "Picture", {kGap, kGap},
                                        kTileSize - Vector2{2 * kGap, 2 * kGap},
                                        Sprite::Rounded(10), kStart, 0),
                 .keyName = nullptr,
                 .colliderOffset = {}});
  GameObject& caption =
      AddKeyCaption(object.transform(), "Caption", kTileSize * 0.5f, "maingame_start", 72, 1)
          .gameObject();
  // Shares the caption's place, so it starts hidden and the two should not be shown together.
  GameObject& loading =
      AddCaption(object.transform(), "Loading", kTileSize * 0.5f, "...", 80, 1).gameObject();
  loading.SetActive(false);
  note.SetCaptions(caption, loading);
  return note;
}

GameObject& BoardPrefabs::MakeNoteDie(Transform& parent, int32_t height) const {
  GameObject& object = engine_.CreateGameObject("NoteDie", &parent);
  // The red tile is as tall as the tile of its row, in whole short tiles.
  const float rows = static_cast<float>(height / NoteSimple::SHORT_HEIGHT);
  AddPicture(object.transform(), "Picture", {kGap, kGap},
             {Board::TileWidth - 2 * kGap, rows * NoteSimple::SHORT_HEIGHT - 2 * kGap},
             Sprite::Rounded(10), kRed, 5);
  return object;
}

NoteTouchEffect& BoardPrefabs::MakeGlow(Transform& parent) const {
  GameObject& object = engine_.CreateGameObject("TouchGlow", &parent);
  NoteTouchEffect& glow = object.AddComponent<NoteTouchEffect>();
  glow.SetPicture(AddPicture(object.transform(), "Glow", {0, 0}, {300, 300}, Sprite::Disc(1), kGlow,
                             4, {0.5f, 0.5f}));
  // A new glow starts hidden, its picture already set.
  glow.SetShow(false);
  return glow;
}

void BoardPrefabs::MakeRipple(Transform& parent, Vector3 world) const {
  GameObject& object = engine_.CreateGameObject("TouchRipple", &parent);
  object.transform().SetPosition({world.x, world.y, 0});
  Image& ring = AddPicture(object.transform(), "Ring", {0, 0}, {160, 160}, Sprite::Ring(0.2f),
                           kRipple, 6, {0.5f, 0.5f});
  // Growth and fade both take a quarter of a second; the ring goes from 160 to 256 units across
  // while it vanishes.
  auto& tweens = engine_.Service<TweenManager>();
  tweens.ScaleTo(object.transform(), {1.6f, 1.6f, 1}, 0.25);
  Engine* engine = &engine_;
  GameObject* target = &object;
  // The callback runs after this method has returned, so it captures the engine and the object
  // rather than `this` or the local references. Destroying the object here is what keeps ripples
  // from piling up under the parent.
  tweens.Fade(ring, 0, 0.25).OnComplete([engine, target] { engine->Destroy(*target); });
}

}  // namespace keystride
