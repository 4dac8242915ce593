/*
 * Checks which graphics a canvas raycaster reports for a pointer position, in what order, and when
 * a blocking object or the camera's range hides them. The fixture puts the raycaster on a canvas
 * and installs a fake blocking query in the static Physics class. Element places objects under
 * that canvas, and Cast hands a pointer event straight to the raycaster. The canvas starts as an
 * overlay; a test that needs distances, a viewport or blocking calls UseCamera first. The last
 * test goes through an EventSystem instead, to show that the results are picked up there.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/physics_raycast.h"
#include "platform/ui/rect_transform.h"
#include "support/engine_fixture.h"
#include "widgets/op_graphic_raycaster.h"

using namespace platform::engine;
using namespace platform::ui;
using orlimet::OpGraphicRaycaster;

namespace {

// Answers every blocking query with fixed hits and counts the questions.
class FixedBlocking : public BlockingObjectQuery {
 public:
  // The two answers have different units: hit3D is a distance along the ray, while fraction2D is a
  // share of the length that was asked about. An empty value means no hit.
  std::optional<float> hit3D, fraction2D;
  // Mutable because the query methods are const and still have to count.
  mutable int asked = 0;
  std::optional<float> Raycast(const Ray&, float, int) const override {
    ++asked;
    return hit3D;
  }
  std::optional<float> Raycast2D(Vector2, Vector2, float, int) const override {
    ++asked;
    return fraction2D;
  }
};

// A canvas over the 1280 x 720 screen with the raycaster, and graphics at its centre.
class OpGraphicRaycasterTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    root = GameObject::Create("Canvas");
    canvas = root->AddComponent<Canvas>();
    raycaster = root->AddComponent<OpGraphicRaycaster>();
    blocking = std::make_shared<FixedBlocking>();
    Physics::SetBlockingQuery(blocking);
  }
  void TearDown() override {
    // The query sits in static state and would outlive this fixture, so it is taken out before the
    // engine is torn down.
    Physics::SetBlockingQuery(nullptr);
    EngineTest::TearDown();
  }
  // Position and size are relative to the centre of the canvas, so the defaults cover the point
  // that Cast uses by default. Objects created later are drawn later and therefore get a greater
  // depth.
  Handle<GameObject> Element(const std::string& name, Vector2 size = {100, 100}, Vector2 at = {0, 0}) {
    auto go = GameObject::Create(name, root);
    EnsureRectTransform(go)->SetSizeDelta(size);
    go->GetComponent<RectTransform>()->SetAnchoredPosition(at);
    return go;
  }
  Handle<Camera> UseCamera() {
    auto camera = GameObject::Create("Camera")->AddComponent<Camera>();
    canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(camera);
    return camera;
  }
  std::vector<RaycastResult> Cast(Vector2 at = {640, 360}) {
    PointerEventData e;
    e.position = at;
    std::vector<RaycastResult> results;
    raycaster->Raycast(e, results);
    return results;
  }
  // Keeps the order of the results, so comparing the names also checks the sorting.
  static std::vector<std::string> Names(const std::vector<RaycastResult>& results) {
    std::vector<std::string> out;
    for (auto& r : results) out.push_back(r.gameObject->name());
    return out;
  }

  Handle<GameObject> root;
  Handle<Canvas> canvas;
  Handle<OpGraphicRaycaster> raycaster;
  std::shared_ptr<FixedBlocking> blocking;
};

TEST_F(OpGraphicRaycasterTest, OnlyTheTwoTopMostHitGraphicsAreReportedTopMostFirst) {
  // Drawing order gives the depths; the graphics are registered in another order.
  for (int i = 0; i < 3; ++i) Element("elsewhere", {10, 10}, {-500, 0})->AddComponent<Image>();
  // The three small images at x -500 miss the pointer but take up the first depths, which leaves
  // 3, 4 and 5 for these objects. Creating the objects fixes the depth; adding the Image below
  // registers them, in the order 3, 5, 4. The last one has to take second place from depth 3
  // without disturbing depth 5.
  auto d3 = Element("depth3"), d4 = Element("depth4"), d5 = Element("depth5");
  d3->AddComponent<Image>();
  d5->AddComponent<Image>();
  d4->AddComponent<Image>();
  auto results = Cast();
  EXPECT_EQ(Names(results), (std::vector<std::string>{"depth5", "depth4"}));
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].depth, 5);
  EXPECT_EQ(results[1].depth, 4);
  EXPECT_EQ(results[0].index, 0);
  EXPECT_EQ(results[1].index, 1);
  EXPECT_EQ(results[0].distance, 0);  // an overlay canvas
  EXPECT_EQ(results[0].module.Get(), raycaster.Get());
  EXPECT_EQ(results[0].screenPosition, (Vector2{640, 360}));
}

// Whatever order the graphics register in, the two deepest are kept: registered in drawing
// order each new top pushes the old one down to second; in reverse order the later ones
// only compete for second.
TEST_F(OpGraphicRaycasterTest, TheTwoTopMostAreKeptWhateverTheRegistrationOrder) {
  // Each number is an index into drawn, where 0 is the bottom. {1, 0, 2} registers middle, bottom,
  // top: top must then push middle down to second place, and bottom must drop out.
  const std::vector<std::vector<int>> orders = {{0, 1, 2}, {2, 1, 0}, {1, 0, 2}, {0, 2, 1}};
  for (const auto& order : orders) {
    std::vector<Handle<GameObject>> drawn = {Element("bottom"), Element("middle"), Element("top")};
    for (int i : order) drawn[i]->AddComponent<Image>();
    auto results = Cast();
    EXPECT_EQ(Names(results), (std::vector<std::string>{"top", "middle"})) << order[0] << order[1] << order[2];
    // The next order needs an empty canvas, without the equally named objects of this round.
    for (auto& go : drawn) Object::DestroyImmediate(go);
  }
}

TEST_F(OpGraphicRaycasterTest, GraphicsThatAreNotTargetsCulledOrNotDrawnAreNeverReported) {
  // Created before the spoiled graphic, so it lies below it. A spoiled graphic that slipped
  // through would come first in the list and not just follow the target.
  auto target = Element("target")->AddComponent<Image>();
  struct Case {
    const char* name;
    void (*spoil)(Image&);
  } cases[] = {
      {"not a raycast target", [](Image& g) { g.SetRaycastTarget(false); }},
      {"culled", [](Image& g) { g.canvasRenderer().cull = true; }},
      {"hidden", [](Image& g) { g.SetEnabled(false); }},
  };
  for (const auto& c : cases) {
    auto spoiled = Element(c.name)->AddComponent<Image>();
    c.spoil(*spoiled.Lock());
    EXPECT_EQ(Names(Cast()), std::vector<std::string>{"target"}) << c.name;
    Object::DestroyImmediate(spoiled->gameObject());
  }
}

TEST_F(OpGraphicRaycasterTest, APointerOutsideTheViewportFindsNothing) {
  // Spans x from -1360 to 2640 on the screen, so both pointer positions lie on the graphic and
  // only the viewport can rule one out.
  Element("wide", {4000, 4000})->AddComponent<Image>();
  EXPECT_EQ(Cast({1300, 360}).size(), 0u);  // beyond the screen
  EXPECT_EQ(Cast({900, 360}).size(), 1u);
  auto camera = UseCamera();
  camera->SetPixelRect(Rect{0, 0, 640, 720});
  EXPECT_EQ(Cast({900, 360}).size(), 0u);  // beyond the camera's part of the screen
  EXPECT_EQ(Cast({600, 360}).size(), 1u);
}

TEST_F(OpGraphicRaycasterTest, AnOverlayCanvasAsksNoBlockingQuestions) {
  Element("g")->AddComponent<Image>();
  raycaster->blockingObjects = BlockingObjects::All;
  // A hit at distance 0 would hide everything if it were asked for. The count of 0 below shows
  // that the query is not even called, although the mode is All.
  blocking->hit3D = 0;
  blocking->fraction2D = 0;
  auto results = Cast();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].distance, 0);
  EXPECT_EQ(blocking->asked, 0);
}

TEST_F(OpGraphicRaycasterTest, BlockingObjectsInFrontOfTheCanvasHideItsGraphics) {
  // The camera is 10 in front of the canvas; its range is 999.7.
  Element("g")->AddComponent<Image>();
  UseCamera();
  // The canvas is at distance 10, and a 2D fraction is scaled by the range before the comparison:
  // 0.001 of 999.7 is about 1 and blocks, 0.5 is about 500 and does not. A hit at exactly 10
  // blocks too. In mode All the 2D hit replaces the 3D one even when it is farther away, so 3D at
  // 5 with 2D at 0.5 still reports the graphic.
  struct Case {
    const char* name;
    BlockingObjects mode;
    std::optional<float> hit3D, fraction2D;
    bool reported;
  } cases[] = {
      {"nothing blocks", BlockingObjects::All, std::nullopt, std::nullopt, true},
      {"3D behind the canvas", BlockingObjects::ThreeD, 50, std::nullopt, true},
      {"3D in front", BlockingObjects::ThreeD, 5, std::nullopt, false},
      {"3D exactly at the canvas", BlockingObjects::ThreeD, 10, std::nullopt, false},
      {"2D in front", BlockingObjects::TwoD, std::nullopt, 0.001f, false},
      {"2D after a 3D hit behind", BlockingObjects::All, 50, 0.001f, false},
      {"2D behind after a 3D hit in front", BlockingObjects::All, 5, 0.5f, true},
      {"2D ignored in 3D mode", BlockingObjects::ThreeD, std::nullopt, 0.001f, true},
      {"none asks nothing", BlockingObjects::None, 5, 0.001f, true},
  };
  for (const auto& c : cases) {
    raycaster->blockingObjects = c.mode;
    blocking->hit3D = c.hit3D;
    blocking->fraction2D = c.fraction2D;
    auto results = Cast();
    // An assertion, not an expectation, because results[0] is read next and must exist.
    ASSERT_EQ(results.size(), c.reported ? 1u : 0u) << c.name;
    if (c.reported) {
      EXPECT_FLOAT_EQ(results[0].distance, 10) << c.name;
    }
  }
}

TEST_F(OpGraphicRaycasterTest, GraphicsBeyondTheFarPlaneOrBehindTheCameraAreNotReported) {
  auto g = Element("g");
  g->AddComponent<Image>();
  auto camera = UseCamera();
  // The canvas is 10 away, so a far plane at 5 ends the range in front of it.
  camera->farClipPlane = 5;
  EXPECT_EQ(Cast().size(), 0u);
  camera->farClipPlane = 1000;
  camera->position = {0, 0, 10};  // the canvas at z 0 lies behind it
  EXPECT_EQ(Cast().size(), 0u);
  // Back at the usual place the graphic is found again, which shows that the empty results came
  // from the camera settings and not from the graphic.
  camera->position = {0, 0, -10};
  EXPECT_EQ(Cast().size(), 1u);
}

TEST_F(OpGraphicRaycasterTest, TheEventCameraIsKeptUntilItIsDestroyed) {
  // Asking while there is no camera must not fix the answer: once the canvas gets one, the next
  // call finds it.
  EXPECT_FALSE(raycaster->eventCamera());  // an overlay canvas has none
  auto first = UseCamera();
  EXPECT_EQ(raycaster->eventCamera(), first);
  auto second = GameObject::Create("Camera2")->AddComponent<Camera>();
  canvas->SetWorldCamera(second);
  // The canvas already points to the second camera, but the first one found is kept while it
  // lives. Only its destruction makes the raycaster look at the canvas again.
  EXPECT_EQ(raycaster->eventCamera(), first);
  Object::DestroyImmediate(first->gameObject());
  EXPECT_EQ(raycaster->eventCamera(), second);
}

TEST_F(OpGraphicRaycasterTest, TheEventSystemUsesItsResults) {
  auto events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
  Element("under")->AddComponent<Image>();
  Element("over")->AddComponent<Image>();
  events->PointerMove({640, 360});
  EXPECT_EQ(events->pointerOver()->name(), "over");
}

}  // namespace
