#pragma once
// The UI's part of scene content: sprites by texture file, listeners stored with events, and
// the stored fields of the UI's own components.

#include <memory>

#include "platform/engine/scene_content.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui_event.h"

namespace platform::ui {

// Adds stored listeners to an event as the scene's (persistent) listeners.
template <class... Args>
void AddStoredListeners(UIEvent<Args...>* event, const engine::ContentCalls<Args...>& calls) {
  if (!event) return;
  for (const auto& call : calls.calls) event->AddPersistentListener(UIAction<Args...>(call));
}

// Registers the UI's components: rect transforms, canvases, graphics, texts, selectables,
// toggles, scroll views, dropdowns, sliders, wheel lists, raycasters and the event system.
void RegisterUiContent(engine::ComponentTypes& types);

}  // namespace platform::ui

namespace platform::engine {

// {"texture": "<file>"} with an optional "rect": [x, y, width, height] in the texture's
// pixels (the whole texture when left out) and "pixelsPerUnit" (100).
template <>
struct ContentValue<std::shared_ptr<ui::Sprite>> {
  static bool Read(const ContentJson& j, std::shared_ptr<ui::Sprite>& out, ContentReader& r, const std::string& path);
};

}  // namespace platform::engine
