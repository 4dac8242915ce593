/*
 * Exercises the player loop by letting components write each callback into a shared trace and
 * comparing that trace with the expected order. The fixture owns the vector and publishes it
 * through a global pointer, which Recorder reads on every callback. Tests usually run a frame to
 * get Awake and Start out of the way, clear the trace, act, and run frames again. Time, scene
 * loads and coroutines are checked directly on their own state instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "support/engine_fixture.h"
#include "platform/engine/object.h"
#include "platform/engine/player.h"

using namespace platform::engine;
using testing_support::EngineTest;

namespace {

// Points at the running test's trace and is null between tests; Note drops its entry when it is
// null.
std::vector<std::string>* gTrace = nullptr;

class Recorder : public Component {
 public:
  explicit Recorder(std::string tag) : tag_(std::move(tag)) {}
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void OnGUI() override { Note("OnGUI"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationPause(bool p) override { Note(p ? "Pause(true)" : "Pause(false)"); }
  void OnApplicationFocus(bool f) override { Note(f ? "Focus(true)" : "Focus(false)"); }
  void OnApplicationQuit() override { Note("Quit"); }
  // Stands for the declared methods of a component: a message with another name, such as
  // Undeclared, must not reach OnMessage.
  bool AcceptsMessage(std::string_view m) const override { return m == "OnNative"; }
  void OnMessage(std::string_view m, const std::string& arg) override { Note(std::string(m) + "(" + arg + ")"); }

 private:
  void Note(const std::string& what) {
    // An empty tag leaves out the prefix, so tag "a" gives "a.Update" and tag "" gives plain
    // "Update".
    if (gTrace) gTrace->push_back(tag_.empty() ? what : tag_ + "." + what);
  }
  std::string tag_;
};

class Thrower : public Component {
 public:
  void Update() override { throw std::runtime_error("boom in update"); }
};

class PlayerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    gTrace = &trace;
  }
  void TearDown() override {
    // The base tears down first, while the pointer still leads to a live vector, so callbacks run
    // during teardown have somewhere to write. The pointer is cleared afterwards because the
    // vector dies with the fixture.
    EngineTest::TearDown();
    gTrace = nullptr;
  }
  std::vector<std::string> trace;
};

TEST_F(PlayerTest, FrameRunsPhasesInFixedOrder) {
  // Equal to the 0.25 s frame run below, so that frame holds exactly one fixed step.
  Time::State().fixedDeltaTime = 0.25;
  auto go = GameObject::Create("a");
  go->AddComponent<Recorder>("a");
  player->SetFrameService(FrameService::Tweens, [&] { trace.push_back("tweens"); });
  player->SetFrameService(FrameService::Http, [&] { trace.push_back("http"); });
  player->SetFrameService(FrameService::Dispatcher, [&] { trace.push_back("dispatcher"); });
  // Lets a get its Start done, so the checked frame shows a Start for b alone.
  Frames(1);
  trace.clear();
  GameObject::Create("b")->AddComponent<Recorder>("b");
  EXPECT_EQ(trace, (std::vector<std::string>{"b.Awake", "b.OnEnable"}));  // at AddComponent
  trace.clear();
  // The message and the pause are held until the next frame, which delivers them ahead of its
  // update phases.
  player->SendMessage("a", "OnNative", "x");
  player->PostApplicationPause(true);
  player->RunFrame(0.25);
  // b has no FixedUpdate here because its Start comes after the fixed step of its first frame.
  // Within a phase a precedes b, the order of creation, and the services run last in their own
  // order, not the order they were set in.
  EXPECT_EQ(trace, (std::vector<std::string>{"a.OnNative(x)", "a.Pause(true)", "b.Pause(true)", "a.FixedUpdate",
                                              "b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate",
                                              "a.OnGUI", "b.OnGUI", "http", "dispatcher", "tweens"}));
}

TEST_F(PlayerTest, DestroyIsDeferredToEndOfFrameAndHandlesReadNull) {
  auto go = GameObject::Create("victim");
  auto rec = go->AddComponent<Recorder>("");
  Frames(1);
  trace.clear();
  Object::Destroy(go);
  EXPECT_TRUE(go);  // still alive until the frame ends
  EXPECT_TRUE(GameObject::Find("victim"));
  Frames(1);
  EXPECT_FALSE(go);
  EXPECT_FALSE(rec);
  EXPECT_FALSE(GameObject::Find("victim"));
  ASSERT_GE(trace.size(), 2u);
  EXPECT_EQ(trace[trace.size() - 3], "OnGUI");  // after the frame's callbacks
  EXPECT_EQ(trace[trace.size() - 2], "OnDisable");
  EXPECT_EQ(trace.back(), "OnDestroy");
  // The handle throws, not the component: Recorder::Update would merely note the call.
  EXPECT_THROW(rec->Update(), MissingReferenceError);
}

TEST_F(PlayerTest, DestroyImmediateActsAtOnceAndTakesChildren) {
  auto parent = GameObject::Create("p");
  auto child = GameObject::Create("c", parent);
  child->AddComponent<Recorder>("c");
  Object::DestroyImmediate(parent);
  EXPECT_FALSE(parent);
  EXPECT_FALSE(child);
  EXPECT_EQ(trace.back(), "c.OnDestroy");
}

TEST_F(PlayerTest, ThrowingComponentIsLoggedAndOthersGoOn) {
  GameObject::Create("bad")->AddComponent<Thrower>();
  GameObject::Create("good")->AddComponent<Recorder>("good");
  // A component that throws is not switched off: two frames give two log entries, and the good
  // component still updates twice.
  Frames(2);
  auto faults = log->Containing("boom in update");
  ASSERT_EQ(faults.size(), 2u);
  EXPECT_EQ(faults[0].type, LogType::Exception);
  EXPECT_NE(faults[0].condition.find("runtime_error"), std::string::npos);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "good.Update"), 2);
}

TEST_F(PlayerTest, InactiveObjectsSleepUntilActivated) {
  auto go = GameObject::Create("idle");
  // Switched off before the component is added, which holds back even Awake; activation then runs
  // Awake and OnEnable, and the frame brings Start and the rest.
  go->SetActive(false);
  go->AddComponent<Recorder>("");
  Frames(1);
  EXPECT_TRUE(trace.empty());
  go->SetActive(true);
  Frames(1);
  EXPECT_EQ(trace, (std::vector<std::string>{"Awake", "OnEnable", "Start", "Update", "LateUpdate", "OnGUI"}));
}

TEST_F(PlayerTest, MessagesFromAnotherThreadArriveNextFrameOnlyForDeclaredMethods) {
  GameObject::Create("NativePlugins")->AddComponent<Recorder>("");
  Frames(1);
  trace.clear();
  // The thread is joined before the trace is read, so the empty trace shows that messages wait for
  // a frame and is not a matter of timing.
  std::thread([&] {
    player->SendMessage("NativePlugins", "OnNative", "from java");
    player->SendMessage("NativePlugins", "Undeclared", "dropped");
    player->SendMessage("Nobody", "OnNative", "dropped");
  }).join();
  EXPECT_TRUE(trace.empty());
  Frames(1);
  EXPECT_EQ(trace.front(), "OnNative(from java)");
  EXPECT_EQ(std::count_if(trace.begin(), trace.end(), [](auto& s) { return s.find("dropped") != std::string::npos; }), 0);
}

TEST_F(PlayerTest, QuitIsDeliveredThenPlayerStops) {
  GameObject::Create("a")->AddComponent<Recorder>("");
  Frames(1);
  trace.clear();
  // Takes effect in the next frame, where the quit callback comes first; frames after that one run
  // no callbacks.
  Application::Quit();
  Frames(1);
  EXPECT_EQ(trace.front(), "Quit");
  EXPECT_TRUE(player->HasQuit());
  trace.clear();
  Frames(1);
  EXPECT_TRUE(trace.empty());
}

TEST_F(PlayerTest, SceneLoadKeepsObjectsMarkedKeptAcrossLoads) {
  player->RegisterScene("Next", [](Player&) { GameObject::Create("fresh"); });
  auto kept = GameObject::Create("kept");
  Object::DontDestroyOnLoad(kept);
  auto dropped = GameObject::Create("dropped");
  // Acts within the call: the checks below see the new scene without a frame being run.
  player->LoadScene("Next");
  EXPECT_TRUE(kept);
  EXPECT_FALSE(dropped);
  EXPECT_TRUE(GameObject::Find("fresh"));
  EXPECT_EQ(player->activeSceneName(), "Next");
}

TEST_F(PlayerTest, TimeIsScaledAndRealTimeIsNot) {
  Time::SetTimeScale(0);
  // Four frames of 0.25 s add up to 1 s of real time, while a scale of 0 keeps scaled time at 0.
  // Quarters are exact in binary, so exact comparison works.
  Frames(4, 0.25);
  EXPECT_EQ(Time::time(), 0.0f);
  EXPECT_EQ(Time::unscaledTime(), 1.0f);
  EXPECT_EQ(Time::realtimeSinceStartup(), 1.0f);
  EXPECT_EQ(Time::frameCount(), 4);
}

// Yielding nullptr waits for the next frame. The vector is held by reference across the waits, so
// it must outlive the routine.
Routine Steps(std::vector<std::string>& out) {
  out.push_back("begin");
  co_yield nullptr;
  out.push_back("next frame");
  co_yield WaitForSeconds{1.0};
  out.push_back("after 1s");
  throw std::runtime_error("routine failed");
}

class RoutineHost : public Component {};

TEST_F(PlayerTest, RoutinesResumeOnTheirWaitsAndFailuresAreLogged) {
  auto host = GameObject::Create("h")->AddComponent<RoutineHost>();
  std::vector<std::string> out;
  auto handle = host->StartCoroutine(Steps(out));
  // The routine runs up to its first yield inside StartCoroutine, before any frame.
  EXPECT_EQ(out, std::vector<std::string>{"begin"});
  Frames(1);
  EXPECT_EQ(out.back(), "next frame");
  Frames(3);  // 0.75 s
  EXPECT_EQ(out.back(), "next frame");
  // The fourth frame after the yield completes the wait, 4 x 0.25 = 1 s. The routine then throws,
  // which ends it and logs one entry.
  Frames(1);
  EXPECT_EQ(out.back(), "after 1s");
  EXPECT_FALSE(handle.Running());
  EXPECT_EQ(log->Containing("routine failed").size(), 1u);
}

TEST_F(PlayerTest, RoutineEndsWithItsOwner) {
  auto host = GameObject::Create("h")->AddComponent<RoutineHost>();
  std::vector<std::string> out;
  auto handle = host->StartCoroutine(Steps(out));
  // The destruction waits for the end of the frame, so the routine is resumed once more and writes
  // "next frame"; the one second wait never finishes.
  Object::Destroy(host);
  Frames(3);
  EXPECT_FALSE(handle.Running());
  EXPECT_EQ(out, (std::vector<std::string>{"begin", "next frame"}));
}

}  // namespace
