/*
 * Builds a row of three icons, lights them by switching their lit copies on and off, and fades the
 * whole row through one canvas group. Build leaves the row inactive, so its owner shows it with
 * SetVisible.
 */
#include "gameplay/record_view.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/render/canvas_group.h"
#include "platform/render/font_library.h"
#include "platform/render/label.h"
#include "platform/time/tween_manager.h"
#include "platform/ui/ui_builder.h"

namespace keystride {

RecordView& RecordView::Build(Transform& parent, std::string name, Vector2 position,
                              const char* glyph, Color off, Color lit, float iconSize, float step) {
  auto font = parent.gameObject().engine().Service<FontLibrary>().Load("Fonts/fontLatin");
  GameObject& row = UIBuilder::Node(parent, std::move(name), position, {3 * step, step});
  RecordView& view = row.AddComponent<RecordView>();
  view._canvasGroup = &row.AddComponent<CanvasGroup>();
  for (int i = 0; i < 3; ++i) {
    // The middle icon sits at the row's centre: a step of 112 gives x = -112, 0 and 112.
    const Vector2 at{step * static_cast<float>(i - 1), 0};
    Label& dim =
        UIBuilder::AddLabel(row.transform(), "Off", at, {step, step}, glyph, iconSize, off);
    Label& on =
        UIBuilder::AddLabel(dim.transform(), "On", {0, 0}, {step, step}, glyph, iconSize, lit);
    dim.font = on.font = font;
    view._recordItems.push_back(&on.gameObject());
    on.gameObject().SetActive(false);
  }
  row.SetActive(false);
  return view;
}

void RecordView::ShowNumRecord(int32_t num) {
  if (num > static_cast<int32_t>(_recordItems.size())) return;
  for (int32_t i = 0; i < static_cast<int32_t>(_recordItems.size()); ++i) {
    // Zero or a negative `num` puts every icon out.
    _recordItems[i]->SetActive(i < num);
  }
}

void RecordView::SetVisible(bool visible, float fadeDuration) {
  // An old fade-out left running would go on changing the opacity and could deactivate a row that
  // was just shown.
  fade_.Kill();
  GameObject& group = _canvasGroup->gameObject();
  const float alpha = visible ? 1.0f : 0.0f;
  if (fadeDuration == 0) {
    group.SetActive(visible);
    _canvasGroup->alpha = alpha;
    return;
  }
  if (visible) group.SetActive(true);
  fade_ = engine().Service<TweenManager>().Fade(*_canvasGroup, alpha, fadeDuration);
  // Deactivation waits for the end of the fade, or a row being hidden would vanish at once.
  fade_.OnComplete([&group, visible] { group.SetActive(visible); });
}

// A row still fading out counts as shown.
bool RecordView::IsShown() const {
  return _canvasGroup->gameObject().activeSelf();
}

}  // namespace keystride
