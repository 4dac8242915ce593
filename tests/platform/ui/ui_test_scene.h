#pragma once
// A screen-space canvas filling the 1280 x 720 screen, with a raycaster and an event system.

#include <string>

#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/raycaster.h"
#include "platform/ui/rect_transform.h"

namespace ui_test {

using namespace platform::engine;
using namespace platform::ui;

struct UiScene {
  Handle<GameObject> root;
  Handle<Canvas> canvas;
  Handle<EventSystem> events;

  UiScene() {
    root = GameObject::Create("Canvas");
    canvas = root->AddComponent<Canvas>();
    root->AddComponent<GraphicRaycaster>();
    events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
  }

  // An element centred at pos (relative to the parent's centre) of the given size.
  Handle<GameObject> Element(const std::string& name, Vector2 pos, Vector2 size, Handle<GameObject> parent = {}) {
    auto go = GameObject::Create(name, parent ? parent : root);
    auto rt = EnsureRectTransform(go);
    rt->SetAnchoredPosition(pos);
    rt->SetSizeDelta(size);
    return go;
  }

  // The screen point at the centre of an element.
  static Vector2 Centre(const Handle<GameObject>& go) { return go->GetComponent<RectTransform>()->worldRect().center(); }
};

}  // namespace ui_test
