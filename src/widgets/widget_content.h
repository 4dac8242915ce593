#pragma once
// The widgets' stored fields in scene content, under the names scene data gives them.

#include "platform/engine/scene_content.h"

namespace orlimet {

// Registers every widget component (and the records its fields hold). Register the UI's
// own types first: the widgets take over their bases' stored fields.
void RegisterWidgetContent(platform::engine::ComponentTypes& types);

}  // namespace orlimet
