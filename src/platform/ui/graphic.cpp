/*
 * Holds the redraw, tint fades, drawing order and registration of graphics. Setters only raise
 * dirty flags; Rebuild later turns them into a mesh. One walk over a canvas's tree numbers its
 * active graphics, and both the single depth lookup and the bulk one use it, so they agree. A
 * process-wide list records enabled graphics, and a ticket tells a current entry from one left by
 * an earlier enabling.
 */
#include "platform/ui/graphic.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/engine/time.h"
#include "platform/ui/rect_transform.h"

namespace platform::ui {

using engine::Handle;

namespace {
// Unregistering only marks the graphic, and its stale entries are dropped in bulk once the
// list has doubled, so that enabling or disabling thousands of graphics stays linear.
struct RegistryEntry {
  Handle<Graphic> graphic;
  // Differs for each registration, so an entry left from before a disable and re-enable no longer
  // matches and the graphic is not listed twice.
  std::uint64_t ticket;
};
std::vector<RegistryEntry>& Registry() {
  static std::vector<RegistryEntry> r;
  return r;
}
// The list length at which Register next drops stale entries.
std::size_t gRegistryPruneAt = 64;
// Starts at 1 because 0 is the ticket of a graphic that was never registered.
std::uint64_t gNextTicket = 1;
}  // namespace

void Graphic::SetColor(Color c) {
  if (c == color_) return;
  color_ = c;
  SetVerticesDirty();
}

// The geometry and hit tests need a rectangle, so a graphic put on a plain object gets one.
void Graphic::Awake() { EnsureRectTransform(gameObject()); }

void Graphic::SetMaterial(std::shared_ptr<Material> m) {
  if (m == material_) return;
  material_ = std::move(m);
  SetMaterialDirty();
}

engine::Rect Graphic::GetPixelAdjustedRect() const {
  auto rt = rectTransform().Lock();
  return rt ? rt->rect() : engine::Rect{};
}

// The flags clear last, so a dirty mark set from inside OnPopulateMesh does not carry over to the
// next frame.
void Graphic::Rebuild() {
  if (verticesDirty_) {
    VertexHelper vh;
    OnPopulateMesh(vh);
    vh.FillMesh(mesh_);
  }
  layoutDirty_ = verticesDirty_ = materialDirty_ = false;
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  engine::Rect r = GetPixelAdjustedRect();
  Color32 c = ToColor32(color());
  vh.AddVert({r.xMin(), r.yMin()}, c, {0, 0});
  vh.AddVert({r.xMin(), r.yMax()}, c, {0, 1});
  vh.AddVert({r.xMax(), r.yMax()}, c, {1, 1});
  vh.AddVert({r.xMax(), r.yMin()}, c, {1, 0});
  // Both triangles share the diagonal from corner 0 to corner 2 and wind the same way.
  vh.AddTriangle(0, 1, 2);
  vh.AddTriangle(2, 3, 0);
}

void Graphic::OnEnable() {
  GraphicRegistry::Register(*this);
  SetAllDirty();
}

void Graphic::OnDisable() {
  // The tint is not reset here: it stays at the value the stopped fade had reached.
  GraphicRegistry::Unregister(*this);
  StopCoroutine(colorFade_);
}

namespace {

// Visits the graphics that canvas draws, in drawing order with their index, until visit
// returns true.
void VisitDrawOrder(const Canvas& canvas, const std::function<bool(const Graphic&, int)>& visit) {
  auto canvasObject = canvas.gameObject().Lock();
  int index = 0;
  // Without recursion: a script can build a chain far deeper than the stack.
  std::vector<engine::Handle<engine::GameObject>> stack{canvas.gameObject()};
  while (!stack.empty()) {
    auto g = stack.back().Lock();
    stack.pop_back();
    if (!g || !g->activeInHierarchy()) continue;
    // A nested canvas draws its own graphics.
    bool nested = false;
    // The starting object carries the canvas itself and must not count as nested, or the walk
    // would end at once.
    if (g != canvasObject)
      for (auto& c : g->GetComponents<Canvas>())
        if (c->enabled()) nested = true;
    if (nested) continue;
    for (auto& gr : g->GetComponents<Graphic>()) {
      if (!gr->IsActive()) continue;
      // Inactive graphics take no index, so the numbers have no gaps.
      if (visit(*gr.Get(), index)) return;
      ++index;
    }
    auto children = g->children();
    // Pushed in reverse so that the first child is popped first: a parent comes before its
    // children, and a child's whole subtree before the next sibling. With one graphic each on A,
    // its child A1 and A's sibling B, the indices are 0, 1 and 2.
    stack.insert(stack.end(), children.rbegin(), children.rend());
  }
}

}  // namespace

// Walks the canvas up to this graphic on each call, so asking for many graphics this way repeats
// the walk; CanvasDepths does it once.
int Graphic::depth() const {
  if (!IsActive()) return -1;
  auto canvas = this->canvas().Lock();
  if (!canvas) return -1;
  int found = -1;
  VisitDrawOrder(*canvas, [&](const Graphic& g, int index) {
    if (&g != this) return false;
    found = index;
    return true;
  });
  return found;
}

// A snapshot keyed by address: later changes to the tree do not show, so build it just before use.
CanvasDepths::CanvasDepths(const Canvas& canvas) {
  VisitDrawOrder(canvas, [this](const Graphic& g, int index) {
    depths_.emplace(&g, index);
    return false;
  });
}

int CanvasDepths::Of(const Graphic& graphic) const {
  auto it = depths_.find(&graphic);
  return it == depths_.end() ? -1 : it->second;
}

bool Graphic::Raycast(Vector2) const { return IsActive() && GroupsAllowRaycasts(gameObject()); }

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB) {
  if (!useRGB && !useAlpha) return;
  Color current = canvasRenderer_.GetColor();
  if (current == target) {
    StopCoroutine(colorFade_);
    return;
  }
  // Channels that take no part keep their current value: from (1, 1, 1, 1) to (0, 0, 0, 0.5)
  // without RGB, the fade goes to (1, 1, 1, 0.5).
  if (!useRGB) target = Color{current.r, current.g, current.b, target.a};
  if (!useAlpha) target.a = current.a;
  // Two running fades would both write the tint each frame.
  StopCoroutine(colorFade_);
  colorFade_ = {};
  if (duration <= 0 || !IsActive()) {
    canvasRenderer_.SetColor(target);
    return;
  }
  colorFade_ = StartCoroutine(ColorFade(current, target, duration, ignoreTimeScale));
}

engine::Routine Graphic::ColorFade(Color from, Color to, float duration, bool ignoreTimeScale) {
  float elapsed = 0;
  while (elapsed < duration) {
    elapsed += ignoreTimeScale ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
    // The clamp stops a long frame from overshooting: with duration 0.25 and frames of 0.1 the
    // fractions are 0.4, 0.8 and 1.
    canvasRenderer_.SetColor(Color::Lerp(from, to, std::clamp(elapsed / duration, 0.0f, 1.0f)));
    co_yield engine::NextFrame{};
  }
  canvasRenderer_.SetColor(to);
}

std::shared_ptr<Graphic> GraphicRegistry::Live(const Handle<Graphic>& graphic, std::uint64_t ticket) {
  auto g = graphic.Lock();
  return g && g->registered_ && g->registryTicket_ == ticket ? g : nullptr;
}

void GraphicRegistry::Register(Graphic& g) {
  if (g.registered_) return;
  auto& r = Registry();
  g.registered_ = true;
  g.registryTicket_ = gNextTicket++;
  r.push_back({engine::HandleOf(&g), g.registryTicket_});
  // The flag and ticket are set above, so this prune keeps the new entry.
  if (r.size() >= gRegistryPruneAt) {
    std::erase_if(r, [](const RegistryEntry& e) { return !Live(e.graphic, e.ticket); });
    // Doubling spreads the cost of pruning: 50 survivors put the next prune at 100, 10 put it at
    // 64.
    gRegistryPruneAt = std::max<std::size_t>(64, r.size() * 2);
  }
}

// The entry stays in the list but fails Live; enabling again appends a new one at the end of the
// order.
void GraphicRegistry::Unregister(Graphic& g) { g.registered_ = false; }

std::vector<Handle<Graphic>> GraphicRegistry::GraphicsForCanvas(const Canvas& canvas) {
  std::vector<Handle<Graphic>> out;
  // Each graphic's canvas is the first enabled one at or above it. Remembering what each
  // object visited leads to keeps a tree of graphics to one walk up in all, however deep.
  std::unordered_map<const engine::GameObject*, const Canvas*> found;
  auto canvasOf = [&](const Graphic& graphic) {
    std::vector<const engine::GameObject*> path;
    const Canvas* result = nullptr;
    for (auto g = graphic.gameObject().Lock(); g; g = g->parent().Lock()) {
      // A remembered null counts too: it says that no enabled canvas lies above.
      if (auto it = found.find(g.get()); it != found.end()) {
        result = it->second;
        break;
      }
      path.push_back(g.get());
      for (auto& c : g->GetComponents<Canvas>())
        if (c->enabled()) {
          result = c.Get();
          break;
        }
      if (result) break;
    }
    // The walk stops at the first canvas or remembered object, so everything passed on the way has
    // the same answer.
    for (const auto* g : path) found.emplace(g, result);
    return result;
  };
  for (const auto& e : Registry())
    if (auto g = Live(e.graphic, e.ticket); g && canvasOf(*g) == &canvas) out.push_back(e.graphic);
  return out;
}

}  // namespace platform::ui
