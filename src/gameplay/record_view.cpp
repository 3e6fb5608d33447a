#include "gameplay/record_view.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/canvas_group.h"
#include "platform/time/tween_manager.h"

namespace keystride {

void RecordView::ShowNumRecord(int32_t num) {
  if (num > static_cast<int32_t>(_recordItems.size())) return;
  for (int32_t i = 0; i < static_cast<int32_t>(_recordItems.size()); ++i) {
    _recordItems[i]->SetActive(i < num);
  }
}

void RecordView::SetVisible(bool visible, float fadeDuration) {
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
  fade_.OnComplete([&group, visible] { group.SetActive(visible); });
}

bool RecordView::IsShown() const {
  return _canvasGroup->gameObject().activeSelf();
}

}  // namespace keystride
