/*
 * Runs small scenes and loose objects through a HeadlessHost and checks what the engine did to
 * them. Each test builds objects, advances time with Step or RunFor, then compares side effects:
 * strings in gLog where the order of calls matters, or counters and recorded times elsewhere. One
 * Step advances scaled time by 1/64 s at time scale 1, an exact binary fraction, which is why
 * times can be compared for equality.
 */
#include "engine/core/object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/headless_host.h"
#include "engine/core/frame.h"
#include "engine/core/routine.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scheduler.h"
#include "engine/core/time.h"

using namespace engine;

namespace {

// Outlives the individual tests, so SetUp clears it; tests that compare the whole vector would
// otherwise see entries left by earlier ones.
std::vector<std::string> gLog;

// Records every lifecycle call as "<name>.<hook>".
class Recorder : public Component {
 public:
  explicit Recorder(std::string name) : name_(std::move(name)) {}
  void Awake() override {
    // Awake sees the whole tree that was built with it.
    std::string seen = gameObject()->childCount() ? "+kids" : "";
    gLog.push_back(name_ + ".Awake" + seen);
    // Runs after the log entry, so the Awake itself is still recorded.
    if (destroySelfInAwake) Destroy(gameObject());
  }
  void OnEnable() override { gLog.push_back(name_ + ".OnEnable"); }
  void Start() override { gLog.push_back(name_ + ".Start"); }
  void Update() override {
    if (logUpdates) gLog.push_back(name_ + ".Update");
  }
  void LateUpdate() override {
    if (logUpdates) gLog.push_back(name_ + ".LateUpdate");
  }
  void OnDisable() override { gLog.push_back(name_ + ".OnDisable"); }
  void OnDestroy() override { gLog.push_back(name_ + ".OnDestroy"); }
  bool destroySelfInAwake = false;
  // Off by default, so lists expected by the other tests hold no per-frame entries.
  bool logUpdates = false;

 private:
  std::string name_;
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { gLog.clear(); }
  // GoogleTest constructs the fixture anew for every test, so each one starts with its own host.
  HeadlessHost host;
};

}  // namespace

TEST_F(EngineTest, AwakeRunsAfterTheWholeTreeIsBuiltInTreeOrder) {
  SceneManager::Register("Tree", [] {
    GameObject* root = GameObject::Create("Root");
    root->AddComponent<Recorder>("root");
    GameObject* child = GameObject::Create("Child", root);
    child->AddComponent<Recorder>("child");
    gLog.push_back("built");
  });
  host.Boot("Tree");
  // Boot alone wakes the tree. Each object gets Awake and OnEnable together before the next object
  // is visited, while Start waits for the first frame.
  EXPECT_EQ(gLog, (std::vector<std::string>{"built", "root.Awake+kids", "root.OnEnable",
                                            "child.Awake", "child.OnEnable"}));
  gLog.clear();
  host.Step();
  EXPECT_EQ(gLog, (std::vector<std::string>{"root.Start", "child.Start"}));
}

TEST_F(EngineTest, ObjectDestroyedInItsOwnAwakeGetsNothingMore) {
  SceneManager::Register("Dup", [] {
    GameObject::Create("First")->AddComponent<Recorder>("first");
    auto* second = GameObject::Create("Second")->AddComponent<Recorder>("second");
    // Setting the flag after AddComponent is early enough only because components made in a scene
    // builder are not woken until the builder has returned.
    second->destroySelfInAwake = true;
    second->logUpdates = true;
  });
  host.Boot("Dup");
  host.RunFor(0.1);
  // Covers several frames with logUpdates on, so the absence of second.Update shows that no update
  // reached the object. There is no second.OnDisable either, because OnEnable never ran. OnDestroy
  // follows first.Start because the destruction waits for the end of the frame.
  EXPECT_EQ(gLog, (std::vector<std::string>{"first.Awake", "first.OnEnable", "second.Awake",
                                            "first.Start", "second.OnDestroy"}));
  EXPECT_EQ(HeadlessHost::Find("Second"), nullptr);
}

TEST_F(EngineTest, RefReadsEmptyOnceTheObjectIsDestroyedAtTheEndOfTheFrame) {
  GameObject* go = GameObject::Create("Thing");
  auto* rec = go->AddComponent<Recorder>("thing");
  Ref<GameObject> ref(go);
  Ref<Recorder> cref(rec);
  // A Ref to a base class made from a Ref to a derived one must empty together with it.
  Ref<Component> baseRef = cref;
  Destroy(go);
  EXPECT_TRUE(ref);  // deferred: still there during the frame
  host.Step();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(cref);
  EXPECT_FALSE(baseRef);
  EXPECT_EQ(gLog.back(), "thing.OnDestroy");
}

TEST_F(EngineTest, DeactivationCallsOnDisableAndReactivationDoesNotAwakeAgain) {
  GameObject* parent = GameObject::Create("P");
  GameObject* child = GameObject::Create("C", parent);
  child->AddComponent<Recorder>("c");
  // The hooks must reach the child through its parent; the child's own SetActive is never called.
  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  parent->SetActive(true);
  EXPECT_EQ(gLog, (std::vector<std::string>{"c.Awake", "c.OnEnable", "c.OnDisable", "c.OnEnable"}));
  // An object made inactive is woken only when first activated.
  gLog.clear();
  GameObject* hidden = GameObject::Create("H");
  hidden->SetActive(false);
  // Outside a builder no frame is needed for Awake, so the empty log here is due to the object
  // being inactive and not to a pending wake.
  hidden->AddComponent<Recorder>("h");
  EXPECT_TRUE(gLog.empty());
  hidden->SetActive(true);
  EXPECT_EQ(gLog, (std::vector<std::string>{"h.Awake", "h.OnEnable"}));
}

TEST_F(EngineTest, FrameOrderIsFixed) {
  struct Probe : Component {
    void Start() override {
      // The body runs at once up to its NextFrame, so its log entry falls in the second frame, the
      // same one as the two zero-delay calls below.
      StartCoroutine(Body());
      Invoke("named", 0, [] { gLog.push_back("named"); });
      DelayedCall(0, [] { gLog.push_back("delayed"); });
    }
    Routine Body() {
      co_await NextFrame();
      gLog.push_back("routine");
    }
    void Update() override { gLog.push_back("update"); }
    void LateUpdate() override { gLog.push_back("late"); }
  };
  // The hook belongs to no object, so the test has to remove it by its id.
  std::uint64_t hook = Frame::AddHook(FramePhase::Tweens, [] { gLog.push_back("tweens"); });
  GameObject::Create("Probe")->AddComponent<Probe>();
  host.Step();  // Start schedules everything for the next frame
  // Drops what the first frame logged, leaving exactly one frame to compare.
  gLog.clear();
  host.Step();
  Frame::RemoveHook(hook);
  EXPECT_EQ(gLog,
            (std::vector<std::string>{"update", "routine", "named", "delayed", "tweens", "late"}));
}

TEST_F(EngineTest, RoutineBodyRunsInsideStartUpToItsFirstWait) {
  struct Owner : Component {
    Routine Body() {
      gLog.push_back("body-start");
      // Even a wait of zero suspends, because Seconds is never ready at once.
      co_await Seconds(0);
      gLog.push_back("after-wait");
    }
  };
  auto* owner = GameObject::Create("O")->AddComponent<Owner>();
  owner->StartCoroutine(owner->Body());
  gLog.push_back("returned");
  EXPECT_EQ(gLog, (std::vector<std::string>{"body-start", "returned"}));
  host.Step();
  EXPECT_EQ(gLog.back(), "after-wait");
}

TEST_F(EngineTest, SecondsWaitsOnScaledTimeAndChildRoutinesRunToTheirEnd) {
  struct Owner : Component {
    Routine Child() {
      co_await Seconds(0.5);
      times.push_back(Time::time());
    }
    Routine Parent() {
      co_await Seconds(0.25);
      times.push_back(Time::time());
      // The parent goes on in the same frame in which the child ends, so the second and third
      // times are both 0.25 + 0.5 = 0.75.
      co_await Child();
      times.push_back(Time::time());
      // The flag is set after the clock has reached 1.0, so the predicate first holds in the
      // following frame, at 1.0 + 1/64.
      co_await Until([this] { return go; });
      times.push_back(Time::time());
    }
    std::vector<double> times;
    bool go = false;
  };
  auto* owner = GameObject::Create("O")->AddComponent<Owner>();
  owner->StartCoroutine(owner->Parent());
  host.RunFor(1.0);
  owner->go = true;
  host.Step();
  ASSERT_EQ(owner->times.size(), 4u);
  EXPECT_DOUBLE_EQ(owner->times[0], 0.25);
  EXPECT_DOUBLE_EQ(owner->times[1], 0.75);
  EXPECT_DOUBLE_EQ(owner->times[2], 0.75);
  EXPECT_DOUBLE_EQ(owner->times[3], 1.0 + 1.0 / 64);

  // A paused time scale holds a scaled wait.
  owner->times.clear();
  struct Waiter : Component {
    Routine W() {
      co_await Seconds(0.1);
      done = true;
    }
    bool done = false;
  };
  auto* w = GameObject::Create("W")->AddComponent<Waiter>();
  w->StartCoroutine(w->W());
  // Frames still run at scale 0 but scaled time stands still, so the 0.1 s wait must be pending
  // after a whole second of them.
  Time::SetTimeScale(0);
  host.RunFor(1.0);
  EXPECT_FALSE(w->done);
  Time::SetTimeScale(1);
  host.RunFor(0.2);
  EXPECT_TRUE(w->done);
}

TEST_F(EngineTest, RoutinesDieWithTheirObjectAndNeverStartOnAnInactiveOne) {
  struct Owner : Component {
    Routine Loop() {
      for (;;) {
        // Counts before waiting, so the first tick happens inside StartCoroutine. A count above 1
        // therefore proves that later frames resumed the loop.
        ++ticks;
        co_await NextFrame();
      }
    }
    int ticks = 0;
  };
  GameObject* go = GameObject::Create("O");
  auto* owner = go->AddComponent<Owner>();
  owner->StartCoroutine(owner->Loop());
  host.RunFor(5.0 / 64);
  int before = owner->ticks;
  EXPECT_GT(before, 1);
  go->SetActive(false);
  host.RunFor(5.0 / 64);
  EXPECT_EQ(owner->ticks, before);
  go->SetActive(true);  // reactivation does not revive it
  host.RunFor(5.0 / 64);
  EXPECT_EQ(owner->ticks, before);

  go->SetActive(false);
  // On an inactive owner the returned handle tests false and the body is not entered at all, not
  // even up to its first wait.
  EXPECT_FALSE(owner->StartCoroutine(owner->Loop()));
  EXPECT_EQ(owner->ticks, before);

  go->SetActive(true);
  // Leaves a live loop on the object when it is destroyed, and the frames after that must run
  // without resuming it.
  owner->StartCoroutine(owner->Loop());
  Ref<Owner> ref(owner);
  Destroy(go);
  host.RunFor(3.0 / 64);
  EXPECT_FALSE(ref);
}

TEST_F(EngineTest, RoutineStoppedByNameOrHandleAndFromInsideItself) {
  struct Owner : Component {
    // Takes the counter by pointer so two routines with the same body can be told apart.
    Routine Tick(int* counter) {
      for (;;) {
        ++*counter;
        co_await NextFrame();
      }
    }
    // SetActive returns into the running body, which continues to its next wait. The second
    // increment would be reached only by a resume, so selfRuns must stay 1.
    Routine SelfStop() {
      ++selfRuns;
      gameObject()->SetActive(false);  // stops this routine while it runs
      co_await NextFrame();
      ++selfRuns;
    }
    int a = 0, b = 0, selfRuns = 0;
  };
  GameObject* go = GameObject::Create("O");
  auto* o = go->AddComponent<Owner>();
  RoutineHandle ha = o->StartCoroutine(o->Tick(&o->a));
  o->StartCoroutine(o->Tick(&o->b), "b");
  host.Step();
  o->StopCoroutine(ha);
  o->StopCoroutine("b");
  // Taken after both stops, so the check is for no further growth, whatever the counts had
  // reached.
  int a = o->a, b = o->b;
  host.RunFor(0.1);
  EXPECT_EQ(o->a, a);
  EXPECT_EQ(o->b, b);
  o->StartCoroutine(o->SelfStop());
  host.RunFor(0.1);
  EXPECT_EQ(o->selfRuns, 1);
}

TEST_F(EngineTest, NamedCallsRunOnceCancelByNameRepeatAndDieWithTheirComponent) {
  struct Owner : Component {};
  GameObject* go = GameObject::Create("O");
  auto* o = go->AddComponent<Owner>();
  std::vector<double> fired;
  int repeats = 0, cancelled = 0;
  // These lambdas hold references to locals of the test, so the locals must outlive every call
  // that can still fire.
  o->Invoke("once", 0.5, [&] { fired.push_back(Time::time()); });
  o->Invoke("cancelled", 0.5, [&] { ++cancelled; });
  o->InvokeRepeating("repeat", 0.25, 0.25, [&] { ++repeats; });
  EXPECT_TRUE(o->IsInvoking("cancelled"));
  o->CancelInvoke("cancelled");
  EXPECT_FALSE(o->IsInvoking("cancelled"));
  go->SetActive(false);  // named calls go on while the object is inactive
  host.RunFor(1.0);
  EXPECT_EQ(fired, (std::vector<double>{0.5}));
  EXPECT_EQ(cancelled, 0);
  EXPECT_EQ(repeats, 4);  // 0.25, 0.5, 0.75, 1.0
  EXPECT_TRUE(o->IsInvoking("repeat"));
  // The next repeat would be due at 1.25. The object goes at the end of the first frame after 1.0,
  // so the count stays at 4.
  Destroy(go);
  host.RunFor(1.0);
  EXPECT_EQ(repeats, 4);

  // Delay 0 runs on the next frame, never inside the call.
  auto* o2 = GameObject::Create("O2")->AddComponent<Owner>();
  bool ran = false;
  o2->Invoke("now", 0, [&] { ran = true; });
  EXPECT_FALSE(ran);
  host.Step();
  EXPECT_TRUE(ran);
}

TEST_F(EngineTest, GlobalDelayedCallsSurviveSceneLoads) {
  SceneManager::Register("A", [] { GameObject::Create("InA"); });
  SceneManager::Register("B", [] { GameObject::Create("InB"); });
  host.Boot("A");
  bool fired = false;
  // Belongs to no component, so unloading scene A at the end of the first frame leaves it pending
  // until 0.5.
  DelayedCall(0.5, [&] { fired = true; });
  SceneManager::LoadScene("B");
  host.RunFor(0.6);
  EXPECT_TRUE(fired);
  EXPECT_EQ(HeadlessHost::Find("InA"), nullptr);
  EXPECT_NE(HeadlessHost::Find("InB"), nullptr);
}

TEST_F(EngineTest, SceneLoadsSingleAdditiveAsyncAndKeptObjects) {
  SceneManager::Register("Menu", [] {
    GameObject::Create("MenuRoot")->AddComponent<Recorder>("menu");
    GameObject* kept = GameObject::Create("Manager");
    // Moves Manager out of Menu while Menu is still being built, so the later Single load does not
    // destroy it.
    DontDestroyOnLoad(kept);
  });
  SceneManager::Register("Game", [] { GameObject::Create("Table"); });
  SceneManager::Register("HUD", [] { GameObject::Create("Hud"); });
  host.Boot("Menu");
  ASSERT_NE(HeadlessHost::Find("MenuRoot"), nullptr);

  // Two loads in one frame take effect at its end, in the order requested.
  SceneManager::LoadScene("Game", LoadSceneMode::Single);
  SceneManager::LoadScene("HUD", LoadSceneMode::Additive);
  EXPECT_NE(HeadlessHost::Find("MenuRoot"), nullptr);
  host.Step();
  EXPECT_EQ(HeadlessHost::Find("MenuRoot"), nullptr);
  EXPECT_NE(HeadlessHost::Find("Table"), nullptr);
  EXPECT_NE(HeadlessHost::Find("Hud"), nullptr);
  EXPECT_NE(HeadlessHost::Find("Manager"), nullptr);
  // The prefix before the colon limits the search to one scene, which proves that Hud went into
  // HUD and not into the active scene.
  EXPECT_NE(HeadlessHost::Find("HUD:Hud"), nullptr);
  EXPECT_EQ(HeadlessHost::Find("Game:Hud"), nullptr);
  // An additive load leaves the active scene as it was.
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Game");
  EXPECT_EQ(gLog.back(), "menu.OnDestroy");

  // An asynchronous load requested in a frame completes at the end of the next one.
  std::shared_ptr<AsyncOperation> op;
  bool completed = false;
  // Requesting from inside a frame makes the load due one frame later, so the first Step must
  // leave it unfinished.
  DelayedCall(0, [&] {
    op = SceneManager::LoadSceneAsync("Menu");
    op->completed.Subscribe([&] { completed = true; });
  });
  host.Step();
  ASSERT_TRUE(op);
  EXPECT_FALSE(op->isDone());
  EXPECT_NE(HeadlessHost::Find("Table"), nullptr);
  host.Step();
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(completed);
  EXPECT_NE(HeadlessHost::Find("MenuRoot"), nullptr);
  // This load replaces every loaded scene, the additive HUD included.
  EXPECT_EQ(HeadlessHost::Find("Hud"), nullptr);
}

TEST_F(EngineTest, TransformsComposeAndReparentKeepsWorldPosition) {
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B", a);
  a->transform()->SetLocalPosition({1, 2, 0});
  a->transform()->SetLocalScale({2, 2, 1});
  b->transform()->SetLocalPosition({1, 0, 0});
  // The parent's scale applies to the child's offset before its position is added: x = 1 + 2 * 1 =
  // 3 and y = 2 + 2 * 0 = 2.
  Vector3 p = b->transform()->position();
  EXPECT_FLOAT_EQ(p.x, 3);
  EXPECT_FLOAT_EQ(p.y, 2);
  GameObject* c = GameObject::Create("C");
  c->transform()->SetLocalPosition({-5, 0, 0});
  // With true the world position is kept, so local x becomes 3 - (-5) = 8. With false, further
  // down, the local 8 is kept and the world position changes instead.
  b->SetParent(c, true);
  EXPECT_NEAR(b->transform()->position().x, 3, 1e-5);
  EXPECT_NEAR(b->transform()->localPosition().x, 8, 1e-5);
  b->SetParent(a, false);
  EXPECT_NEAR(b->transform()->localPosition().x, 8, 1e-5);
  EXPECT_EQ(a->Find("B"), b);
  EXPECT_EQ(b->Path(), "A/B");
  GameObject* d = GameObject::Create("D", a);
  EXPECT_EQ(d->GetSiblingIndex(), 1);
  d->SetAsFirstSibling();
  EXPECT_EQ(a->GetChild(0), d);
  a->SetParent(b);  // a cycle is refused
  EXPECT_EQ(a->parent(), nullptr);
}

TEST_F(EngineTest, InstantiateWakesTheNewTreeAfterBuildingIt) {
  GameObject* parent = GameObject::Create("Parent");
  GameObject* made = Instantiate(
      [](GameObject* p) {
        GameObject* card = GameObject::Create("Card", p);
        card->AddComponent<Recorder>("card");
        // Added after the Recorder, so the "+kids" in the expected log shows that Awake waited for
        // the build function to return.
        GameObject::Create("Face", card);
        gLog.push_back("built");
        return card;
      },
      parent);
  EXPECT_EQ(made->parent(), parent);
  EXPECT_EQ(gLog, (std::vector<std::string>{"built", "card.Awake+kids", "card.OnEnable"}));
}
