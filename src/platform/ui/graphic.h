#pragma once
// Graphics: the visible UI elements, with a colour, a pointer-hit flag and a draw state.

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/engine/math_types.h"
#include "platform/engine/routine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/material.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui_behaviour.h"
#include "platform/ui/vertex_helper.h"

namespace platform::ui {

using engine::Color;
using engine::Vector2;

// The draw state of one graphic: a tint multiplied with the graphic's own colour (what
// selection transitions and cross-fades change), and whether it is culled.
class CanvasRenderer {
 public:
  Color GetColor() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  bool cull = false;

 private:
  Color color_ = Color::white();
};

class Graphic : public UIBehaviour {
 public:
  Color color() const { return color_; }
  virtual void SetColor(Color c);
  // Only graphics with this flag are found under the pointer.
  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool v) { raycastTarget_ = v; }

  CanvasRenderer& canvasRenderer() { return canvasRenderer_; }
  const CanvasRenderer& canvasRenderer() const { return canvasRenderer_; }
  // The colour on screen: the graphic's colour tinted by its draw state.
  Color displayedColor() const { return color_ * canvasRenderer_.GetColor(); }

  // The nearest enabled canvas on this object or above it, or null.
  engine::Handle<Canvas> canvas() const { return FindCanvas(gameObject()); }
  // The drawing order within the canvas (higher is drawn later, on top); -1 when the
  // graphic is not drawn.
  int depth() const;

  // Whether a screen point inside the rectangle counts as a hit on this graphic: the
  // graphic is active and no canvas group above it blocks pointer hits. Graphics with
  // holes or shapes refine it.
  virtual bool Raycast(Vector2 screenPoint) const;

  // Fades the draw-state tint to target over duration seconds (unscaled time when
  // ignoreTimeScale); 0 or an inactive object sets it at once. A new fade replaces a running one.
  void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB = true);

  // What the next redraw has to rebuild.
  virtual void SetAllDirty() {
    SetLayoutDirty();
    SetVerticesDirty();
    SetMaterialDirty();
  }
  virtual void SetLayoutDirty() { layoutDirty_ = true; }
  virtual void SetVerticesDirty() { verticesDirty_ = true; }
  virtual void SetMaterialDirty() { materialDirty_ = true; }
  bool layoutDirty() const { return layoutDirty_; }
  bool verticesDirty() const { return verticesDirty_; }
  bool materialDirty() const { return materialDirty_; }

  // The redraw: what is dirty is rebuilt and the flags clear. It runs in the graphic's late
  // update, after every script has had its update; a subclass that overrides LateUpdate
  // calls this one.
  void Rebuild();
  // The geometry of the last rebuild.
  const Mesh& mesh() const { return mesh_; }

  // The texture the graphic is drawn with.
  virtual std::shared_ptr<Texture2D> mainTexture() const { return WhiteTexture(); }
  // Null draws with the default material.
  const std::shared_ptr<Material>& material() const { return material_; }
  void SetMaterial(std::shared_ptr<Material> m);

  // The rectangle the geometry covers, in the graphic's own space (empty without a rect
  // transform). Positions are not snapped to pixels here.
  engine::Rect GetPixelAdjustedRect() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override { Rebuild(); }

 protected:
  // Fills the geometry: by default one quad over the rectangle in the graphic's colour.
  virtual void OnPopulateMesh(VertexHelper& vh);
  // Kept for scene content that switches it off; geometry is always built by OnPopulateMesh.
  bool useLegacyMeshGeneration = true;

 private:
  engine::Routine ColorFade(Color from, Color to, float duration, bool ignoreTimeScale);

  Color color_ = Color::white();
  bool raycastTarget_ = true;
  CanvasRenderer canvasRenderer_;
  engine::RoutineHandle colorFade_;
  bool layoutDirty_ = false;
  bool verticesDirty_ = false;
  bool materialDirty_ = false;
  std::shared_ptr<Material> material_;
  Mesh mesh_;
  friend class GraphicRegistry;
  bool registered_ = false;
  // Which of the registry's entries for this graphic is the live one.
  std::uint64_t registryTicket_ = 0;
};

// The depth() of every graphic that one canvas draws, found in one walk of its tree: for a
// caller that needs the depths of many graphics (a raycast over the whole canvas).
class CanvasDepths {
 public:
  explicit CanvasDepths(const Canvas& canvas);
  // -1 for a graphic that the canvas does not draw.
  int Of(const Graphic& graphic) const;

 private:
  std::unordered_map<const Graphic*, int> depths_;
};

// A graphic that a mask could clip. There are no masks in this UI; the class names the base
// that clippable graphics derive from.
class MaskableGraphic : public Graphic {};

// The enabled graphics, in the order they were enabled.
class GraphicRegistry {
 public:
  static void Register(Graphic& g);
  static void Unregister(Graphic& g);
  // The registered graphics whose canvas is canvas, in registry order.
  static std::vector<engine::Handle<Graphic>> GraphicsForCanvas(const Canvas& canvas);

 private:
  // The graphic when ticket is its live registration, else null.
  static std::shared_ptr<Graphic> Live(const engine::Handle<Graphic>& graphic, std::uint64_t ticket);
};

// A plain coloured rectangle.
class Image : public MaskableGraphic {};

}  // namespace platform::ui
