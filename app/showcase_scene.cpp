/*
 * Builds a fixed scene in code: a camera, then a canvas root with a background and a title as its
 * children.
 */
#include "showcase_scene.h"

#include "platform/camera.h"
#include "platform/canvas.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/image.h"
#include "platform/label.h"
#include "platform/ui_rect.h"

namespace keystride {

void ShowcaseScene::Build(Engine& engine) {
  engine.CreateScene("Showcase");
  engine.CreateGameObject("Main Camera").AddComponent<Camera>().backgroundColor =
      Color::Rgb(0x101018);
  // The background and the title are parented to this root's transform, so it has to be made
  // before them.
  GameObject& root = engine.CreateGameObject("Showcase");
  root.AddComponent<Canvas>();
  GameObject& background = engine.CreateGameObject("Background", &root.transform());
  background.AddComponent<UIRect>(Canvas::kReferenceSize);
  background.AddComponent<Image>(Sprite::Gradient(Color::Rgb(0x0b1020)), Color::Rgb(0x2b3a67));
  GameObject& title = engine.CreateGameObject("Title", &root.transform());
  title.transform().localPosition = {0, 840, 0};
  title.AddComponent<UIRect>(Vector2{1000, 140});
  title.AddComponent<Label>("Keystride", 96);
}

}  // namespace keystride
