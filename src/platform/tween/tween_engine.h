#pragma once
// The tween engine: moves and tints UI elements over time. Tweens advance by scaled game time
// in the player's tween service, once per frame from the frame after they were started, with
// linear easing; at the end the target takes the final value and the completion callback runs.

#include <cstdint>
#include <functional>

#include "platform/engine/math_types.h"
#include "platform/engine/object.h"
#include "platform/ui/rect_transform.h"

namespace platform::tween {

using engine::Color;
using engine::Vector3;

class TweenEngine {
 public:
  static constexpr int kDefaultCapacity = 256;

  // Sets how many tweens may run at once and installs the player's tween service. Tweens
  // started before it run with the default capacity.
  static void Init(int capacity);
  static int capacity();
  // Tweens that are running.
  static int Count();

  // Each returns false and starts nothing when the target lacks what it tweens or the
  // capacity is used up. A duration of 0 or less ends at the next tween pass.

  // The local position of go's rect transform.
  static bool MoveLocal(const engine::Handle<engine::GameObject>& go, Vector3 to, float duration,
                        std::function<void()> onComplete = {});
  // The colour of the graphic on the rect transform's object.
  static bool Color(const engine::Handle<ui::RectTransform>& rectTransform, engine::Color to, float duration,
                    std::function<void()> onComplete = {});
  // The colour of the text on the rect transform's object.
  static bool TextColor(const engine::Handle<ui::RectTransform>& rectTransform, engine::Color to, float duration,
                        std::function<void()> onComplete = {});

  // Stops the tweens of go without their completion callbacks.
  static void Cancel(const engine::Handle<engine::GameObject>& go);
  static void CancelAll();

  // One tween pass; the player's tween service.
  static void Update();
};

}  // namespace platform::tween
