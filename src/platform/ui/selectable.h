#pragma once
// Selectables: the interactive UI elements. A selectable has an interactable state and shows
// its selection state (normal, highlighted, pressed, selected, disabled) by tinting its target
// graphic.

#include "platform/engine/math_types.h"
#include "platform/ui/event_interfaces.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_behaviour.h"

namespace platform::ui {

struct ColorBlock {
  Color normalColor = Color::white();
  Color highlightedColor{245 / 255.0f, 245 / 255.0f, 245 / 255.0f, 1};
  Color pressedColor{200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 1};
  Color selectedColor{245 / 255.0f, 245 / 255.0f, 245 / 255.0f, 1};
  Color disabledColor{200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 128 / 255.0f};
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;  // seconds of unscaled time

  friend bool operator==(const ColorBlock&, const ColorBlock&) = default;
};

class Selectable : public UIBehaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  // Only the colour tint acts here; the other kinds are kept for scene content that names them.
  enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };
  enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

  Transition transition() const { return transition_; }
  void SetTransition(Transition t);
  const ColorBlock& colors() const { return colors_; }
  void SetColors(const ColorBlock& c);
  engine::Handle<Graphic> targetGraphic() const { return targetGraphic_; }
  void SetTargetGraphic(const engine::Handle<Graphic>& g);

  bool interactable() const { return interactable_; }
  void SetInteractable(bool v);
  // Interactable itself and allowed by the canvas groups above it.
  virtual bool IsInteractable() const;

  // Makes this the event system's selection.
  virtual void Select();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnPointerEnter(PointerEventData& eventData) override;
  void OnPointerExit(PointerEventData& eventData) override;
  void OnSelect(BaseEventData& eventData) override;
  void OnDeselect(BaseEventData& eventData) override;

  // A canvas group above this one changed.
  virtual void OnCanvasGroupChanged();

  SelectionState currentSelectionState() const;

 protected:
  virtual void DoStateTransition(SelectionState state, bool instant);
  // A non-interactable selectable keeps its disabled look whatever the pointer does.
  void EvaluateAndTransitionToSelectionState() {
    if (IsActive() && IsInteractable()) DoStateTransition(currentSelectionState(), false);
  }
  // Forgets pointer and selection state and shows the plain colour at once.
  virtual void InstantClearState();

  bool IsPressed() const { return IsActive() && pointerDown_; }
  bool IsHighlighted() const { return IsActive() && pointerInside_; }

 private:
  void StartColorTween(Color target, bool instant);

  Transition transition_ = Transition::ColorTint;
  ColorBlock colors_;
  engine::Handle<Graphic> targetGraphic_;
  bool interactable_ = true;
  bool pointerDown_ = false;
  bool pointerInside_ = false;
  bool hasSelection_ = false;
};

}  // namespace platform::ui
