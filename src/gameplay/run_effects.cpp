/*
 * Builds the effects around the tiles and plays them on request. Build makes the background
 * camera, its canvas, the picture and two particle drifts, then gives the score and courage labels
 * their animators; the play and set methods use the pointers stored by those steps without
 * checking them, so Build has to come first. The animated effects are named Animator states whose
 * functions create their tween when called, which lets them start from the values of that moment.
 * The drifts begin inactive and are switched through one shared helper.
 */
#include "gameplay/run_effects.h"

#include <array>
#include <utility>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/canvas.h"
#include "platform/render/canvas_group.h"
#include "platform/render/label.h"
#include "platform/render/particle_effect.h"
#include "platform/time/animator.h"
#include "platform/time/tween_manager.h"
#include "platform/ui/canvas_anchor.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_builder.h"

namespace keystride {
namespace {

using Palette = RunEffects::Palette;

// Light colours throughout, so that black tiles stay the strongest thing on screen.
constexpr std::array<std::pair<std::string_view, Palette>, 5> kPalettes{{
    {"Reset", {Color::Rgb(0xf7f4ee), Color::Rgb(0xe9e3d6)}},
    {"FirstStar", {Color::Rgb(0xeef4fc), Color::Rgb(0xd6e4f6)}},
    {"FirstCrown", {Color::Rgb(0xf1ecfb), Color::Rgb(0xd9cdf1)}},
    {"SecondCrown", {Color::Rgb(0xe9f6f3), Color::Rgb(0xc9e6df)}},
    {"ThirdCrown", {Color::Rgb(0xfcf5df), Color::Rgb(0xf0dca6)}},
}};

constexpr Color kBubble = Color::Rgb(0x6f9fe8, 0.3f);
constexpr Color kSnow = Color::Rgb(0x9fb3d9, 0.9f);
// Canvas heights are measured from the centre, so this is the top edge and its negative the bottom
// one.
constexpr float kHalfHeight = Canvas::kReferenceSize.y / 2;

// Particles emitted along a line across the whole canvas at height `y`.
struct Drift {
  Color color;
  // Opacity at the end of a particle's life; the colour itself stays the same, so 0 makes it fade
  // away.
  float endAlpha;
  float y;
  // In degrees: 90 sends particles up and 270 sends them down.
  float direction;
  float spread;
  float speed;
  float speedVariation;
  float lifetime;
  // Vertical pull, positive upwards: the bubbles' 30 speeds their rise and the snow's -6 its fall.
  float gravity;
  float startSize;
  float endSize;
  // The bubbles leave this at 0, because SetBubbleLimit works out their rate from the particle
  // limit.
  float rate = 0;
};

ParticleEffect& MakeDrift(Transform& canvas, const char* name, const Drift& drift) {
  GameObject& object = UIBuilder::Node(canvas, name, {0, drift.y}, {10, 10});
  // Drifts come in at the screen's edge, however tall the screen.
  CanvasAnchor::Pin(object, drift.y < 0 ? CanvasAnchor::Edge::Bottom : CanvasAnchor::Edge::Top);
  ParticleEffect& effect = object.AddComponent<ParticleEffect>();
  effect.color = drift.color;
  effect.endColor = drift.color.WithAlpha(drift.endAlpha);
  effect.emitArea = {Canvas::kReferenceSize.x, 0};
  effect.burst = 0;
  effect.rate = drift.rate;
  effect.lifetime = drift.lifetime;
  effect.speed = drift.speed;
  effect.speedVariation = drift.speedVariation;
  effect.direction = drift.direction;
  effect.spread = drift.spread;
  effect.gravity = {0, drift.gravity};
  effect.startSize = drift.startSize;
  effect.endSize = drift.endSize;
  // Nothing drifts until SetBubbles or SetSnow turns the object on.
  object.SetActive(false);
  return effect;
}

}  // namespace

RunEffects& RunEffects::Build(Transform& parent, Camera& boardCamera, Label& score,
                              Label& courage) {
  GameObject& object = parent.gameObject().engine().CreateGameObject("RunEffects", &parent);
  RunEffects& effects = object.AddComponent<RunEffects>();
  effects.BuildBackground(boardCamera);
  effects.AnimateScore(score);
  effects.AnimateCourage(courage);
  return effects;
}

RunEffects::Palette RunEffects::PaletteOf(std::string_view trigger) {
  for (const auto& [name, palette] : kPalettes) {
    if (name == trigger) return palette;
  }
  // An unknown trigger falls back to the first entry, so "Reset" has to stay first in the table.
  return kPalettes[0].second;
}

// The background is a canvas of its own camera, which draws before the board's: so it lies under
// the tiles while staying fixed on screen as the board scrolls.
void RunEffects::BuildBackground(Camera& boardCamera) {
  Engine& e = engine();
  GameObject& eye = e.CreateGameObject("BackgroundCamera", &transform());
  Camera& camera = eye.AddComponent<Camera>();
  camera.depth = boardCamera.depth - 1;
  camera.cullingMask = 0;
  // The board's camera draws second, and clearing the screen then would wipe out the background
  // just drawn.
  boardCamera.clearFlags = CameraClear::Nothing;

  GameObject& canvasObject = e.CreateGameObject("BackgroundCanvas", &transform());
  Canvas& canvas = canvasObject.AddComponent<Canvas>();
  canvas.camera = &camera;
  const Palette start = PaletteOf("Reset");
  background =
      &UIBuilder::AddImage(canvasObject.transform(), "Background", {0, 0}, Canvas::kReferenceSize,
                           Sprite::Gradient(start.bottom), start.top);
  // The picture covers the whole canvas and would otherwise be a target for touches meant for
  // other things.
  background->raycastTarget = false;
  CanvasAnchor::Pin(background->gameObject(), CanvasAnchor::Edge::Stretch);
  BuildParticles(canvasObject.transform());

  _bgAnimator = &background->gameObject().AddComponent<Animator>();
  TweenManager& tweens = e.Service<TweenManager>();
  for (const auto& [name, palette] : kPalettes) {
    _bgAnimator->AddState(std::string(name), [this, &tweens, to = palette] {
      // Read when the state starts rather than taken from the previous palette, so a trigger that
      // comes in the middle of a fade goes on from the blended colours without a jump. The inner
      // function keeps its own copy, as it runs after this one has returned.
      const Palette from{background->color, background->sprite.bottom};
      return tweens
          .FromTo<float>(0, 1, BACKGROUND_FADE,
                         [this, from, to](float t) {
                           background->color = Lerp(from.top, to.top, t);
                           background->sprite.bottom = Lerp(from.bottom, to.bottom, t);
                         })
          .SetLink(background->gameObject());
    });
  }
}

void RunEffects::BuildParticles(Transform& canvas) {
  // Bubbles rise from below the bottom edge; snow drifts down from above the top one.
  _particleBubble = &MakeDrift(canvas, "Bubbles",
                               {.color = kBubble,
                                .endAlpha = 0,
                                .y = -kHalfHeight - 40,
                                .direction = 90,
                                .spread = 24,
                                .speed = 320,
                                .speedVariation = 0.35f,
                                .lifetime = BUBBLE_LIFETIME,
                                .gravity = 30,
                                .startSize = 26,
                                .endSize = 72});
  // Has to follow the assignment above, since it writes the limit and the rate through
  // `_particleBubble`.
  SetBubbleLimit(DEFAULT_BUBBLE_LIMIT);
  _particleSnow = &MakeDrift(canvas, "Snow",
                             {.color = kSnow,
                              .endAlpha = 0.25f,
                              .y = kHalfHeight + 20,
                              .direction = 270,
                              .spread = 50,
                              .speed = 110,
                              .speedVariation = 0.5f,
                              .lifetime = 16,
                              .gravity = -6,
                              .startSize = 18,
                              .endSize = 10,
                              .rate = SNOW_RATE});
}

void RunEffects::AnimateScore(Label& score) {
  _anmScoreDisplay = &score.gameObject().AddComponent<Animator>();
  TweenManager& tweens = engine().Service<TweenManager>();
  Transform* t = &score.transform();
  _anmScoreDisplay->AddState("Pulse", [&tweens, t] {
    // A pulse may be cut short by the next one; starting again from full size keeps the label from
    // being left enlarged.
    t->localScale = {1, 1, 1};
    // Two yoyo loops are one swing out to 1.15 and one back, 0.14 s in all.
    return tweens.ScaleTo(*t, {1.15f, 1.15f, 1}, 0.07)
        .SetEase(Ease::OutQuad)
        .SetLoops(2, LoopType::Yoyo);
  });
}

void RunEffects::AnimateCourage(Label& courage) {
  GameObject& object = courage.gameObject();
  CanvasGroup* group = object.GetComponent<CanvasGroup>();
  if (!group) group = &object.AddComponent<CanvasGroup>();
  // Hidden by opacity and not by deactivating the object, so "Show" has just the alpha to raise.
  group->alpha = 0;
  // The label stays active while invisible, so it must not catch touches.
  group->blocksRaycasts = false;
  _anmCourage = &object.AddComponent<Animator>();
  TweenManager& tweens = engine().Service<TweenManager>();
  Transform* t = &courage.transform();
  _anmCourage->AddState("Show", [&tweens, t, group] {
    // The sequence ends at opacity 0, and a new word may also interrupt it, so opacity and scale
    // are both set afresh. The word then pops for 0.18 s, stays for 0.5 s and fades for 0.3 s,
    // 0.98 s in total.
    group->alpha = 1;
    t->localScale = {0.7f, 0.7f, 1};
    Sequence pop = tweens.CreateSequence();
    pop.Append(tweens.ScaleTo(*t, {1, 1, 1}, 0.18).SetEase(Ease::OutBack))
        .AppendInterval(COURAGE_SHOWN)
        .Append(tweens.Fade(*group, 0, 0.3));
    return pop;
  });
}

void RunEffects::PlayScorePulse() {
  _anmScoreDisplay->Play("Pulse");
}

void RunEffects::PlayCourage() {
  _anmCourage->Play("Show");
}

void RunEffects::SetBackgroundTrigger(std::string_view trigger) {
  _bgAnimator->SetTrigger(std::string(trigger));
}

void RunEffects::SetBubbles(bool shown) {
  Show(*_particleBubble, shown);
}

// The emission rate keeps about `maxParticles` bubbles rising at once.
void RunEffects::SetBubbleLimit(int32_t maxParticles) {
  _particleBubble->maxParticles = maxParticles;
  // With each bubble living 5 s, the default limit of 10 gives 2 new bubbles a second; a new limit
  // needs a new rate, so the two are set together.
  _particleBubble->rate = static_cast<float>(maxParticles) / BUBBLE_LIFETIME;
}

void RunEffects::SetSnow(bool shown) {
  Show(*_particleSnow, shown);
}

void RunEffects::Show(ParticleEffect& effect, bool shown) {
  effect.gameObject().SetActive(shown);
  if (!shown) {
    effect.Stop(true);
  } else if (!effect.isPlaying()) {
    // Reached just when the drift isn't playing yet, so showing it twice doesn't start it over.
    effect.Play();
  }
}

}  // namespace keystride
