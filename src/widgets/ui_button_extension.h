#pragma once
// The button of the shell's and the script's screens: a selectable with click, long-click,
// pointer down/up/enter/exit events, a label, and helpers that build UI objects in code.

#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "platform/engine/math_types.h"
#include "platform/engine/object.h"
#include "platform/engine/player.h"
#include "platform/engine/routine.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_event.h"

namespace orlimet {

class UIButtonExtension : public platform::ui::Selectable,
                          public platform::ui::IPointerClickHandler,
                          public platform::ui::ISubmitHandler {
 public:
  using GameObjectHandle = platform::engine::Handle<platform::engine::GameObject>;

  // An event belongs to the first button that holds it (its own six from the start): what
  // is reached through a button is gone with it. A gone event is raised by no button; the
  // script's bindings refuse it.
  class ButtonClickedEvent : public platform::ui::UIEvent<> {
   public:
    bool gone() const {
      if (!owned_) return false;
      auto owner = owner_.lock();
      return !owner || owner->IsDestroyed();
    }

   private:
    friend class UIButtonExtension;
    std::weak_ptr<const platform::engine::Object> owner_;
    bool owned_ = false;
  };
  using EventPtr = std::shared_ptr<ButtonClickedEvent>;

  // Public only because the engine creates components; make buttons with AddComponent.
  UIButtonExtension() = default;

  // Seconds of scaled game time that a press must exceed before the long click.
  float onLongWaitTime = 1.5f;
  // Repeat the long click every onLongWaitTime while the press lasts.
  bool onLongContinue = false;
  // Stored with the button; nothing here reads it.
  std::string clickAuidoName;

  // The events are shared with whoever holds them; a null event raises nothing.
  const EventPtr& onClick() const { return Adopt(m_OnClick); }
  void SetOnClick(EventPtr e) { m_OnClick = Adopt(e); }
  const EventPtr& onLongClick() const { return Adopt(m_OnLongClick); }
  void SetOnLongClick(EventPtr e) { m_OnLongClick = Adopt(e); }
  const EventPtr& onDown() const { return Adopt(m_OnDown); }
  void SetOnDown(EventPtr e) { m_OnDown = Adopt(e); }
  const EventPtr& onUp() const { return Adopt(m_OnUp); }
  void SetOnUp(EventPtr e) { m_OnUp = Adopt(e); }
  const EventPtr& onEnter() const { return Adopt(m_OnEnter); }
  void SetOnEnter(EventPtr e) { m_OnEnter = Adopt(e); }
  const EventPtr& onExit() const { return Adopt(m_OnExit); }
  void SetOnExit(EventPtr e) { m_OnExit = Adopt(e); }

  bool isDown() const { return isPointerDown; }
  bool isEnter() const { return isPointerInside; }

  // The label's text, or none without a label. The label is the text on the direct child
  // named "Text", else the text on the first child.
  std::optional<std::string> text() const;
  // Writes the label; does nothing without one.
  void SetText(const std::string& value);

  void OnDisable() override;
  void OnPointerDown(platform::ui::PointerEventData& eventData) override;
  void OnPointerUp(platform::ui::PointerEventData& eventData) override;
  void OnPointerEnter(platform::ui::PointerEventData& eventData) override;
  void OnPointerExit(platform::ui::PointerEventData& eventData) override;
  void OnPointerClick(platform::ui::PointerEventData& eventData) override;
  void OnSubmit(platform::ui::BaseEventData& eventData) override;

  // Building UI objects in code.
  static GameObjectHandle CreateUIElementRoot(const std::string& name, platform::engine::Vector2 size);
  static GameObjectHandle CreateUIElementRoot(const std::string& name, float w, float h);
  static GameObjectHandle CreateUIObject(const std::string& name, const GameObjectHandle& parent);
  static GameObjectHandle CreateUIText(const std::string& name, const std::string& text, const GameObjectHandle& parent);
  static void SetDefaultTextValues(const platform::engine::Handle<platform::ui::Text>& lbl);
  static void SetParentAndAlign(const GameObjectHandle& child, const GameObjectHandle& parent);
  static void SetLayerRecursively(const GameObjectHandle& go, int layer);
  static GameObjectHandle CreateNewUI();
  static GameObjectHandle GetOrCreateCanvasGameObject() { return {}; }
  static void CreateEventSystem(bool select, const GameObjectHandle& parent) {}

  // The first loaded object of type T (a scene object or a component type) named name,
  // active or not; null when none matches.
  template <class T>
  static platform::engine::Handle<T> findRes(const std::string& name);

 private:
  // By value: a listener may replace the event while it is being raised.
  static void Raise(EventPtr e) {
    if (e && !e->gone()) e->Invoke();
  }
  // Makes e this button's unless it belongs to a button already. The owner is taken when the
  // event is first reached, since a component has no handle of its own while it is made.
  const EventPtr& Adopt(const EventPtr& e) const {
    if (e && !e->owned_)
      if (auto self = weak_from_this(); !self.expired()) {
        e->owner_ = std::move(self);
        e->owned_ = true;
      }
    return e;
  }
  platform::engine::Routine HoldRoutine();
  platform::engine::Routine FinishSubmitRoutine();
  platform::engine::Handle<platform::ui::Text> Label() const;

  EventPtr m_OnClick = std::make_shared<ButtonClickedEvent>();
  EventPtr m_OnLongClick = std::make_shared<ButtonClickedEvent>();
  EventPtr m_OnDown = std::make_shared<ButtonClickedEvent>();
  EventPtr m_OnUp = std::make_shared<ButtonClickedEvent>();
  EventPtr m_OnEnter = std::make_shared<ButtonClickedEvent>();
  EventPtr m_OnExit = std::make_shared<ButtonClickedEvent>();
  bool isPointerDown = false;
  bool isPointerInside = false;
  float downTime = 0;
  platform::engine::RoutineHandle holdRoutine_;
};

template <class T>
platform::engine::Handle<T> UIButtonExtension::findRes(const std::string& name) {
  auto* player = platform::engine::Player::Current();
  if (!player) return {};
  // There are no assets apart from the scene, and the search already covers inactive
  // objects, so a second pass over the active ones could find nothing new.
  if constexpr (std::is_same_v<T, platform::engine::GameObject>) {
    for (const auto& go : player->scene().objects())
      if (!go->IsDestroyed() && go->name() == name) return platform::engine::Handle<T>(go);
    return {};
  } else {
    for (auto& c : player->scene().template FindObjectsOfType<T>(true))
      if (c->name() == name) return c;
    return {};
  }
}

}  // namespace orlimet
