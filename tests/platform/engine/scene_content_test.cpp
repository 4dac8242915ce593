/*
 * Loads scene content from JSON text and checks the objects, components, field values and error
 * lines that result. The fixture registers Entry, Probe and Plain with a ComponentTypes table, and
 * that table is what links names in the text to C++ members. Two grades of failure are kept apart:
 * a bad entry costs one error line and is skipped, while a malformed file creates nothing. The
 * last tests use the type table and transforms directly, without any content.
 */
#include "platform/engine/scene_content.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/player.h"
#include "platform/engine/transform.h"
#include "support/engine_fixture.h"

using namespace platform::engine;

namespace {

// A list element read field by field. Leaving out a field is no error: in the BadListEntry case
// {"key": "a"} passes without a value, and the one error line is for the entry after it.
struct Entry {
  std::string key;
  int value = 0;
};

// Stored as its number, so 1 reads as On; a fraction such as 1.5 or a number beyond the range is
// refused.
enum class Mode { Off = 0, On = 1 };

// Has one member for each kind of stored field under test. The members filled at run time, hits,
// labelAtAwake and peerAtAwake, are not registered, so content cannot set them.
class Probe : public Component {
 public:
  int count = 0;
  float speed = 0;
  bool flag = false;
  Mode mode = Mode::Off;
  std::string label;
  // Starts out filled so that a stored null, which empties it, can be told from a field that was
  // never written.
  std::optional<std::string> note = "unset";
  Color tint;
  Vector2 size;
  Vector3 offset;
  Handle<GameObject> other;
  Handle<Transform> otherTransform;
  Handle<Probe> peer;
  std::vector<Entry> entries;
  std::vector<int> hits;
  // Each stored pair of target and method becomes a callable taking an int; calling it with 7 runs
  // Hit(7) on the target.
  ContentCalls<int> onHit;

  // What Awake saw: fields and references are in place before any component wakes.
  std::string labelAtAwake;
  bool peerAtAwake = false;

  void Hit(int n) { hits.push_back(n); }
  // Takes copies at the moment of waking, since reading the fields after the load could not show
  // whether they were filled before or after Awake.
  void Awake() override {
    labelAtAwake = label;
    peerAtAwake = static_cast<bool>(peer);
  }
};

// A registered type without fields: it shows that loading goes on after an unknown type, and
// serves as a known type that an object lacks.
class Plain : public Component {};

class SceneContentTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Content is matched by the strings given here, not by the member names, so these must agree
    // with the JSON in the tests. The alias lets content that says oldLabel still fill label.
    types.Record<Entry>("Entry").Field("key", &Entry::key).Field("value", &Entry::value);
    types.Type<Probe>("Probe")
        .Field("count", &Probe::count)
        .Field("speed", &Probe::speed)
        .Field("flag", &Probe::flag)
        .Field("mode", &Probe::mode)
        .Field("label", &Probe::label)
        .Field("note", &Probe::note)
        .Field("tint", &Probe::tint)
        .Field("size", &Probe::size)
        .Field("offset", &Probe::offset)
        .Field("other", &Probe::other)
        .Field("otherTransform", &Probe::otherTransform)
        .Field("peer", &Probe::peer)
        .Field("entries", &Probe::entries)
        .Field("onHit", &Probe::onHit)
        .Alias("oldLabel", "label")
        .Method("Hit", &Probe::Hit);
    types.Type<Plain>("Plain");
  }

  // The name bundle_a is what the expected error lines begin with, so changing it here breaks
  // those texts.
  ContentLoadResult Load(const std::string& text) { return LoadSceneContent(types, "bundle_a", text, nullptr); }

  // A root "Root" holding one Probe whose fields are given.
  static std::string OneProbe(const std::string& fields) {
    // The argument goes inside the braces of the fields object, as bare "name": value pairs. The
    // second object, with id other, gives a reference something that exists but is not a Probe.
    return R"({"sceneContent": 1, "objects": [{"name": "Root", "id": "root", "components": [
             {"type": "Probe", "id": "probe", "fields": {)" +
           fields + R"(}}]}, {"name": "Other", "id": "other"}]})";
  }

  // Takes error entries alone, so lines logged at other levels do not disturb the counts.
  std::vector<std::string> Errors() const { return log->Conditions(LogType::Error); }

  ComponentTypes types;
};

TEST_F(SceneContentTest, EveryFieldKindHierarchyAndActiveFlagsLoadAsStored) {
  // References point forward on purpose: the first Probe names hidden and second, which are
  // declared further down, so they cannot be resolved while the objects are read in order.
  auto result = Load(R"({"sceneContent": 1, "objects": [
    {"name": "Root", "id": "root", "layer": 5, "tag": "Screen", "components": [
      {"type": "Probe", "id": "first", "fields": {
        "count": -3, "speed": 0.25, "flag": true, "mode": 1, "oldLabel": "hello", "note": null,
        "tint": [1, 0.5, 0], "size": [10, 20], "offset": [1, 2, 3],
        "other": {"ref": "hidden"}, "otherTransform": {"ref": "hidden"}, "peer": {"ref": "second"},
        "entries": [{"key": "a", "value": 1}, {"key": "b", "value": 2}],
        "onHit": [{"target": "second", "method": "Hit"}]}}],
     "children": [
       {"name": "Hidden", "id": "hidden", "active": false, "children": [
         {"name": "Deep", "components": [{"type": "Probe", "id": "second", "fields": {"label": "inner"}}]}]}]},
    {"name": "Off", "active": false}]})");

  ASSERT_TRUE(result.loaded);
  EXPECT_EQ(result.errorCount, 0);
  EXPECT_TRUE(Errors().empty());
  ASSERT_EQ(result.roots.size(), 2u);
  auto root = result.roots[0];
  EXPECT_EQ(root->name(), "Root");
  EXPECT_TRUE(root->activeSelf());
  EXPECT_EQ(root->layer(), 5);
  EXPECT_EQ(root->tag(), "Screen");
  EXPECT_FALSE(result.roots[1]->activeSelf());

  auto deep = root->transform()->Find("Hidden/Deep");
  ASSERT_TRUE(deep);
  EXPECT_EQ(deep->parent()->name(), "Hidden");
  // The stored flag is each object's own: Hidden is off, while Deep below it stays on by itself
  // even though it is not active in the hierarchy.
  EXPECT_FALSE(deep->parent()->gameObject()->activeSelf());
  EXPECT_TRUE(deep->gameObject()->activeSelf());

  auto probe = root->GetComponent<Probe>();
  ASSERT_TRUE(probe);
  EXPECT_EQ(probe->count, -3);
  EXPECT_EQ(probe->speed, 0.25f);
  EXPECT_TRUE(probe->flag);
  EXPECT_EQ(probe->mode, Mode::On);
  EXPECT_EQ(probe->label, "hello");
  EXPECT_EQ(probe->note, std::nullopt);
  // Three numbers make an opaque colour, the missing alpha being 1; two numbers are an error, as
  // the ShortColour case shows.
  EXPECT_EQ(probe->tint, Color(1, 0.5f, 0, 1));
  EXPECT_EQ(probe->size, Vector2(10, 20));
  EXPECT_EQ(probe->offset, Vector3(1, 2, 3));
  EXPECT_TRUE(probe->other.SameAs(root->transform()->Find("Hidden")->gameObject()));
  EXPECT_TRUE(probe->otherTransform.SameAs(root->transform()->Find("Hidden")));
  auto second = deep->gameObject()->GetComponent<Probe>();
  EXPECT_TRUE(probe->peer.SameAs(second));
  ASSERT_EQ(probe->entries.size(), 2u);
  EXPECT_EQ(probe->entries[1].key, "b");
  EXPECT_EQ(probe->entries[1].value, 2);

  // Awake ran with the stored values and a reference to an object made later in the file.
  EXPECT_EQ(probe->labelAtAwake, "hello");
  EXPECT_TRUE(probe->peerAtAwake);
  // The component under the inactive object has not woken.
  EXPECT_EQ(second->labelAtAwake, "");

  ASSERT_EQ(probe->onHit.calls.size(), 1u);
  probe->onHit.calls[0](7);
  // The 7 arrives at the component under the inactive object, so a call does not need its target
  // to be awake.
  EXPECT_EQ(second->hits, std::vector<int>{7});
  Object::DestroyImmediate(deep->gameObject());
  probe->onHit.calls[0](8);  // its target is gone: nothing happens
}

// One faulty field and the single line it must cause. The path starts at the top of the content;
// the message need only occur somewhere in the line.
struct ErrorCase {
  const char* name;
  std::string fields;
  std::string path;     // of the one error line
  std::string message;  // part of it
};
// GoogleTest finds this overload by argument lookup and prints the case's name in place of a dump
// of its bytes.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class SceneContentErrorTest : public SceneContentTest, public ::testing::WithParamInterface<ErrorCase> {};

// One error line naming the file and the path; the rest of the content loads.
TEST_P(SceneContentErrorTest, OneLineNamesTheFileAndPathAndTheEntryIsSkipped) {
  const ErrorCase& c = GetParam();
  // The valid count goes in along with the faulty field; finding 4 afterwards shows that one bad
  // field does not cost the component its others.
  auto result = Load(OneProbe(R"("count": 4, )" + c.fields));
  ASSERT_TRUE(result.loaded);
  auto errors = Errors();
  ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors[0]);
  // Searching backwards from position 0 can match at the start alone, so this tests the prefix,
  // such as "Scene content bundle_a: objects[0].components[0].fields.speeed: ".
  EXPECT_EQ(errors[0].rfind("Scene content bundle_a: " + c.path + ": ", 0), 0u) << errors[0];
  EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
  auto probe = result.roots[0]->GetComponent<Probe>();
  ASSERT_TRUE(probe);
  EXPECT_EQ(probe->count, 4);
}

// Follows the layout built by OneProbe, where the Probe is the first component of the first
// object; a change there must be made here too.
const std::string kFields = "objects[0].components[0].fields";
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneContentErrorTest,
    ::testing::Values(
        ErrorCase{"UnknownField", R"("speeed": 1)", kFields + ".speeed", "Probe has no stored field speeed"},
        ErrorCase{"TextForNumber", R"("speed": "fast")", kFields + ".speed", "expected a number, found a text"},
        ErrorCase{"FractionForWholeNumber", R"("mode": 1.5)", kFields + ".mode", "expected a whole number"},
        ErrorCase{"OutOfRange", R"("mode": 99999999999)", kFields + ".mode", "in range"},
        ErrorCase{"ShortColour", R"("tint": [1, 0])", kFields + ".tint", "expected a colour"},
        ErrorCase{"DanglingReference", R"("peer": {"ref": "nobody"})", kFields + ".peer", "\"nobody\" names nothing"},
        ErrorCase{"ReferenceOfAnotherType", R"("peer": {"ref": "other"})", kFields + ".peer", "not of the field's type"},
        ErrorCase{"BadListEntry", R"("entries": [{"key": "a"}, 3])", kFields + ".entries[1]", "expected a record"},
        ErrorCase{"UnknownMethod", R"("onHit": [{"target": "probe", "method": "Miss"}])", kFields + ".onHit[0]",
                  "Probe has no method Miss"}));

TEST_F(SceneContentTest, AnUnknownComponentTypeIsSkippedAndTheObjectStays) {
  auto result = Load(R"({"sceneContent": 1, "objects": [{"name": "A", "components": [
    {"type": "Nope"}, {"type": "Plain"}], "colour": 3}]})");
  ASSERT_TRUE(result.loaded);
  auto errors = Errors();
  ASSERT_EQ(errors.size(), 2u);
  // The object's own unknown entry is reported before its components, although colour is written
  // after them in the text.
  EXPECT_EQ(errors[0], "Scene content bundle_a: objects[0].colour: a scene object has no entry colour");
  EXPECT_EQ(errors[1],
            "Scene content bundle_a: objects[0].components[0].type: no component type is named \"Nope\"; the "
            "component is skipped");
  EXPECT_TRUE(result.roots[0]->GetComponent<Plain>());
}

TEST_F(SceneContentTest, AMalformedFileLoadsNothing) {
  std::string deep;
  // These brackets are never closed, so the text is not valid JSON either; the expected reason is
  // the depth, which means the nesting limit is applied before the parse could reach the end.
  for (int i = 0; i < 70; ++i) deep += "[";
  // Each text is paired with a piece of its one error line. The last text is one byte over the
  // limit and all spaces, and must be refused for its size, not as bad JSON. Ids must differ
  // across the whole file, so a child may not reuse its parent's.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"{\"sceneContent\": 1, \"objects\": [", "not JSON text"},
      {R"({"objects": []})", "format 1"},
      {R"({"sceneContent": 1, "objects": {}})", "a list of objects"},
      {R"({"sceneContent": 1, "objects": [{"name": "A"}, {"components": []}]})", "objects[1].name"},
      {R"({"sceneContent": 1, "objects": [{"name": "A", "components": [{"fields": {}}]}]})", "components[0].type"},
      {R"({"sceneContent": 1, "objects": [{"name": "A", "id": "x", "children": [{"name": "B", "id": "x"}]}]})",
       "used twice"},
      {R"({"sceneContent": 1, "objects": [{"name": "A", "children": 3}]})", "children must be a list"},
      {R"({"sceneContent": 1, "objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"label": )" + deep +
           "]}}]}]}",
       "nested deeper"},
      {std::string(kMaxContentBytes + 1, ' '), "larger than"},
  };
  for (const auto& [text, reason] : cases) {
    // Without this the errors of earlier cases would be counted again and the check for exactly
    // one would fail.
    log->Clear();
    // The scene must end with as many objects as before, even where a good object precedes the bad
    // one: in the objects[1].name case the first object, A, must not stay behind.
    const auto before = player->scene().objects().size();
    auto result = Load(text);
    EXPECT_FALSE(result.loaded) << reason;
    EXPECT_TRUE(result.roots.empty());
    EXPECT_EQ(player->scene().objects().size(), before) << reason;
    auto errors = Errors();
    ASSERT_EQ(errors.size(), 1u) << reason;
    EXPECT_EQ(errors[0].rfind("Scene content bundle_a is malformed and was not loaded: ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find(reason), std::string::npos) << errors[0];
  }
}

// 1.5 MB of empty objects in one list: the parse is linear in the file (bench/scene_bench
// measures it); a depth guard that rescanned the parent list at each close took minutes.
TEST_F(SceneContentTest, ALongListOfEmptyObjectsLoads) {
  std::string padding;
  // The first element has no comma, so the list is 2 + 499999 x 3 = 1499999 bytes. It sits under
  // an entry the loader does not know, which costs one error line while Root still loads.
  for (int i = 0; i < 500000; ++i) padding += i ? ",{}" : "{}";
  auto result = Load(R"({"sceneContent": 1, "objects": [{"name": "Root"}], "padding": [)" + padding + "]}");
  ASSERT_TRUE(result.loaded);
  ASSERT_EQ(result.roots.size(), 1u);
  EXPECT_EQ(Errors(), std::vector<std::string>{"Scene content bundle_a: padding: scene content has no entry padding"});
}

TEST_F(SceneContentTest, ComponentsByTypeNameFindDerivedTypesAndRefuseUnknownNames) {
  auto go = GameObject::Create("A");
  auto added = types.AddComponent(*go.Lock(), "Probe");
  EXPECT_TRUE(added.As<Probe>());
  // Registering the base class makes it a name to search by, and the search then finds the Probe
  // because it derives from it.
  types.Type<Component>("Component");
  EXPECT_TRUE(types.GetComponent(*go.Lock(), "Component").SameAs(added));
  // A known type that the object lacks gives an empty handle, whereas a name that cannot be added
  // throws. The base class is among those: it can be looked up but not added.
  EXPECT_FALSE(types.GetComponent(*go.Lock(), "Plain"));
  EXPECT_THROW(types.AddComponent(*go.Lock(), "Nope"), std::invalid_argument);
  EXPECT_THROW(types.AddComponent(*go.Lock(), "Component"), std::invalid_argument);
}

TEST_F(SceneContentTest, ATransformReadsAsGoneWithItsObject) {
  auto root = GameObject::Create("Root");
  auto child = GameObject::Create("Child", root);
  Handle<Transform> t = child->transform();
  EXPECT_TRUE(t->parent().SameAs(root->transform()));
  EXPECT_EQ(root->transform()->childCount(), 1);
  EXPECT_TRUE(root->transform()->GetChild(0).SameAs(t));
  // A bad index throws, while a path that leads nowhere gives an empty handle.
  EXPECT_THROW(root->transform()->GetChild(1), std::out_of_range);
  EXPECT_FALSE(root->transform()->Find("Child/None"));
  Object::DestroyImmediate(child);
  // Only the object was destroyed, yet the transform handle taken earlier reads as empty too, and
  // the parent no longer counts the child.
  EXPECT_FALSE(t);
  EXPECT_EQ(root->transform()->childCount(), 0);
}

}  // namespace
