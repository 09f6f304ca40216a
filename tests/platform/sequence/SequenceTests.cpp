/*
 * Steps an engine frame by frame and checks when coroutine sequences start, wait, resume, nest,
 * stop and disappear with their object or scene. The tests start Recorder's coroutine members
 * through StartSequence, which runs a body at once up to its first real wait, and then call Step
 * to let the waits elapse. Results are read back from Recorder's counters or, where order matters,
 * from g_Events, a list shared by the whole file that SequenceTest empties before each test. Many
 * expectations count exact frames, so an extra Step or an extra wait in a Recorder coroutine
 * changes them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "support/EngineFixture.h"

namespace pebble {
namespace {

using test::EngineFixture;

std::vector<std::string> g_Events;

// Records which phase each hook and wait runs in.
class Recorder : public Component {
 public:
  void Update() override {
    if (recordHooks) g_Events.push_back("update");
  }
  void LateUpdate() override {
    if (recordHooks) g_Events.push_back("late");
  }

  // One wait of each kind in turn, with an event after each, so the list shows where in the frame
  // that wait resumes. The last wait is far shorter than a frame and so ends in the next one.
  Sequence Phases() {
    g_Events.push_back("first");
    co_await NextFrame();
    g_Events.push_back("next");
    co_await EndOfFrame();
    g_Events.push_back("eof");
    co_await Wait(0.0001f);
    g_Events.push_back("seconds");
  }

  // Adds one tick before each wait and one after the last, so a full run leaves pFrames + 1 ticks:
  // CountFrames(3) has 1 on starting and 4 after three frames.
  Sequence CountFrames(int pFrames) {
    for (int i = 0; i < pFrames; ++i) {
      ++ticks;
      co_await NextFrame();
    }
    ++ticks;
  }

  Sequence WaitSeconds(float pSeconds) {
    co_await Wait(pSeconds);
    resumedAtFrame = static_cast<int>(engine().clock().frameCount());
  }

  Sequence StopSelf() {
    ++ticks;
    StopSequence("self");
    co_return;
  }

  Sequence StopSelfLater() {
    co_await NextFrame();
    ++ticks;
    StopSequence("self");
    co_return;
  }

  // The stop must come before the start: stopping by name ends every instance, so the other order
  // would end the new generation too. The running body survives its own stop until co_return.
  // Started with 1, generations 1, 2 and 3 add one tick each, and the third starts no successor.
  Sequence RestartSelf(int pGeneration) {
    co_await NextFrame();
    ++ticks;
    if (pGeneration < 3) {
      StopSequence("restart");
      StartSequence("restart", RestartSelf(pGeneration + 1));
      co_return;
    }
  }

  Sequence StopOthers() {
    co_await NextFrame();
    StopSequence("victim");
  }

  // Has no end of its own; it runs until it is stopped or its object goes.
  Sequence Victim() {
    while (true) {
      ++ticks;
      co_await NextFrame();
    }
  }

  Sequence Child(int pFrames) {
    for (int i = 0; i < pFrames; ++i) co_await NextFrame();
    g_Events.push_back("child done");
  }

  Sequence Instant() { co_return; }

  // Awaiting Child makes it a sequence of its own, so a waiting Parent counts as two in
  // SequenceCount.
  Sequence Parent(int pFrames) {
    g_Events.push_back("parent start");
    co_await Child(pFrames);
    g_Events.push_back("parent resumed");
  }

  Sequence Grandparent() {
    co_await Parent(1000);
    g_Events.push_back("grandparent resumed");
  }

  // Waits by id for a sequence started elsewhere, which this one doesn't own. The event carries
  // the frame number, so a test can check both who resumed and when.
  Sequence WaitFor(SequenceId pOther, int pTag) {
    co_await WaitForSequence(pOther);
    g_Events.push_back("waiter " + std::to_string(pTag) + " at " + std::to_string(engine().clock().frameCount()));
  }

  Sequence ManyInstantChildren() {
    for (int i = 0; i < 100000; ++i) co_await Instant();
    g_Events.push_back("chain done");
  }

  Sequence DeactivateOwnObject() {
    co_await NextFrame();
    gameObject().SetActive(false);
    ++ticks;  // still runs up to its next wait, then is gone
    co_await NextFrame();
    ++ticks;
  }

  // Destroying the object doesn't cut the body short here; it runs on to the next wait, and the
  // tick after that must never be reached.
  Sequence DestroyOwnObject() {
    co_await NextFrame();
    scene().Destroy(gameObject());
    co_await NextFrame();
    ++ticks;
  }

  // The reload is only requested here and takes effect at the end of the frame, so the coroutine
  // still reaches its one-second wait and is destroyed in it.
  Sequence ReloadFromInside() {
    co_await NextFrame();
    scene().RequestReload();
    co_await Wait(1.0f);
    ++ticks;
  }

  int ticks = 0;
  // Stays -1 until WaitSeconds resumes, which tells "still waiting" from any real frame number.
  int resumedAtFrame = -1;
  // Off by default, so that the hooks add nothing to the event lists of tests that compare them
  // whole.
  bool recordHooks = false;
};

class SequenceTest : public EngineFixture {
 protected:
  SequenceTest() { g_Events.clear(); }
  Recorder& MakeRecorder() { return Make("rec").AddComponent<Recorder>(); }
};

TEST_F(SequenceTest, FramePhasesRunInOrder) {
  Recorder& r = MakeRecorder();
  r.recordHooks = true;
  Step();  // Start, then one update
  // Drops the "update" and "late" of the frame just stepped, leaving only what StartSequence
  // itself runs.
  g_Events.clear();
  r.StartSequence(r.Phases());
  EXPECT_EQ(g_Events, (std::vector<std::string>{"first"}));
  g_Events.clear();
  Step();
  EXPECT_EQ(g_Events, (std::vector<std::string>{"update", "next", "late", "eof"}));
  g_Events.clear();
  Step();
  EXPECT_EQ(g_Events, (std::vector<std::string>{"update", "seconds", "late"}));
}

TEST_F(SequenceTest, NextFrameWaitStartedInUpdateResumesNextFrame) {
  Recorder& r = MakeRecorder();
  r.StartSequence(r.CountFrames(3));
  EXPECT_EQ(r.ticks, 1);
  Step();
  EXPECT_EQ(r.ticks, 2);
  Step(2);
  EXPECT_EQ(r.ticks, 4);
  EXPECT_EQ(r.SequenceCount(), 0u);
}

// A seconds wait resumes in the first frame whose accumulated scaled time reaches its target.
TEST_F(SequenceTest, SecondsWaitsUnderTimeScales) {
  struct Case {
    float scale;
    float seconds;
    int frames;  // frames after the one in which the wait began
  };
  // A frame advances 1/60 s times the scale. At scale 1, 0.4 s is exactly 24 frames, while 0.41 s
  // is 24.6 and rounds up to 25. At scale 0.02, 1/60 s takes 1 / 0.02 = 50 frames.
  const Case cases[] = {{1.0f, 0.4f, 24},          {1.0f, 1.0f / 60.0f, 1}, {1.0f, 0.41f, 25},
                        {0.02f, 1.0f / 60.0f, 50}, {0.02f, 0.02f, 60},      {0.5f, 1.0f, 120}};
  for (const Case& c : cases) {
    Recorder& r = MakeRecorder();
    engine->clock().SetTimeScale(c.scale);
    Step();
    const int begin = static_cast<int>(engine->clock().frameCount());
    r.StartSequence(r.WaitSeconds(c.seconds));
    // Two frames more than expected, so a wait that resumes slightly late reports its real frame
    // instead of -1.
    Step(c.frames + 2);
    EXPECT_EQ(r.resumedAtFrame - begin, c.frames) << "scale " << c.scale << " seconds " << c.seconds;
    scene().Destroy(r.gameObject());
  }
  engine->clock().SetTimeScale(1.0f);
}

TEST_F(SequenceTest, TimeScaleZeroHoldsSecondsButNotFrames) {
  Recorder& r = MakeRecorder();
  engine->clock().SetTimeScale(0.0f);
  r.StartSequence(r.WaitSeconds(0.1f));
  r.StartSequence(r.CountFrames(5));
  Step(100);
  EXPECT_EQ(r.resumedAtFrame, -1);
  // CountFrames(5) has finished with 5 + 1 ticks, as frame waits ignore the time scale.
  EXPECT_EQ(r.ticks, 6);
  engine->clock().SetTimeScale(1.0f);
  // 0.1 s is six frames at full speed; the hundred frames at scale zero added nothing towards it.
  Step(6);
  EXPECT_NE(r.resumedAtFrame, -1);
}

TEST_F(SequenceTest, SelfStopAndRestartByName) {
  Recorder& r = MakeRecorder();
  EXPECT_FALSE(r.StartSequence("self", r.StopSelf()).IsValid());  // stopped during its first run
  EXPECT_EQ(r.ticks, 1);
  r.StartSequence("self", r.StopSelfLater());
  Step(3);
  EXPECT_EQ(r.ticks, 2);
  EXPECT_EQ(r.SequenceCount(), 0u);

  r.ticks = 0;
  r.StartSequence("restart", r.RestartSelf(1));
  Step(5);
  EXPECT_EQ(r.ticks, 3);
  EXPECT_FALSE(r.IsSequenceRunning("restart"));
}

TEST_F(SequenceTest, StopByNameStopsEveryInstanceAndOnlyThose) {
  Recorder& r = MakeRecorder();
  for (int i = 0; i < 5; ++i) r.StartSequence("victim", r.Victim());
  r.StartSequence("other", r.CountFrames(100));
  EXPECT_TRUE(r.IsSequenceRunning("victim"));
  r.StartSequence(r.StopOthers());  // stops them from inside the same resume phase
  Step();
  EXPECT_FALSE(r.IsSequenceRunning("victim"));
  EXPECT_TRUE(r.IsSequenceRunning("other"));
  r.StopSequence("not running");  // nothing happens
  r.StopAllSequences();
  EXPECT_EQ(r.SequenceCount(), 0u);
}

TEST_F(SequenceTest, ParentWaitsForChild) {
  Recorder& r = MakeRecorder();
  r.StartSequence(r.Parent(2));
  EXPECT_EQ(g_Events, (std::vector<std::string>{"parent start"}));
  // The child's two waits end in the second frame, and the parent goes on in that same frame
  // rather than one later.
  Step(2);
  EXPECT_EQ(g_Events, (std::vector<std::string>{"parent start", "child done", "parent resumed"}));

  g_Events.clear();
  r.StartSequence(r.Parent(0));  // the child ends at once: no wait at all
  EXPECT_EQ(g_Events, (std::vector<std::string>{"parent start", "child done", "parent resumed"}));
}

// No Step is needed: all 100000 children end inside StartSequence. If each finished child resumed
// its parent through a nested call, the stack would deepen with every round.
TEST_F(SequenceTest, LongChainOfInstantChildrenDoesNotGrowTheStack) {
  Recorder& r = MakeRecorder();
  r.StartSequence(r.ManyInstantChildren());
  EXPECT_EQ(g_Events, (std::vector<std::string>{"chain done"}));
}

TEST_F(SequenceTest, ChildStoppedFromOutsideEndsParentWait) {
  Recorder& r = MakeRecorder();
  r.StartSequence("parent", r.Parent(1000));
  ASSERT_EQ(r.SequenceCount(), 2u);
  r.StopSequence(SeqName());  // the child is the unnamed one
  EXPECT_TRUE(r.IsSequenceRunning("parent"));
  // The parent isn't resumed by the stop itself but in the next frame. The child was cut off, so
  // it leaves no "child done".
  Step();
  EXPECT_EQ(g_Events.back(), "parent resumed");
  EXPECT_EQ(r.SequenceCount(), 0u);
}

TEST_F(SequenceTest, StoppingAParentStopsTheChildrenItAwaitsButNotASequenceItWaitsFor) {
  Recorder& r = MakeRecorder();
  r.StartSequence("grandparent", r.Grandparent());
  // Grandparent, Parent and Child each count as one sequence, and stopping the outermost takes all
  // three.
  ASSERT_EQ(r.SequenceCount(), 3u);
  Step();
  r.StopSequence("grandparent");
  EXPECT_EQ(r.SequenceCount(), 0u);
  Step(3);
  EXPECT_EQ(g_Events, (std::vector<std::string>{"parent start"}));

  // A sequence waited for by id lives on its own.
  const SequenceId other = r.StartSequence("other", r.CountFrames(5));
  r.StartSequence("waiter", r.WaitFor(other, 1));
  r.StopSequence("waiter");
  EXPECT_TRUE(r.IsSequenceRunning("other"));
  Step(6);
  EXPECT_EQ(r.ticks, 6);
  // Still only "parent start" from the first half: the stopped waiter must not report when the
  // sequence it waited for ends.
  EXPECT_EQ(g_Events.size(), 1u);
}

TEST_F(SequenceTest, EverySequenceWaitingForOneResumesWhenItEnds) {
  Recorder& r = MakeRecorder();
  Step();  // frame 1
  const SequenceId other = r.StartSequence("other", r.CountFrames(3));
  r.StartSequence(r.WaitFor(other, 1));
  r.StartSequence(r.WaitFor(other, 2));
  r.StartSequence(r.WaitFor(other, 3));
  // Started in frame 1, CountFrames(3) resumes in frames 2, 3 and 4, so after two steps it is in
  // its last wait.
  Step(2);
  EXPECT_TRUE(g_Events.empty());  // none gives up early
  Step();                         // frame 4: it ends, and they all go on, first waiter first
  EXPECT_EQ(g_Events, (std::vector<std::string>{"waiter 1 at 4", "waiter 2 at 4", "waiter 3 at 4"}));

  // Stopped from outside, it ends their waits at the next frame; a waiter stopped meanwhile stays stopped.
  g_Events.clear();
  const SequenceId victim = r.StartSequence("victim", r.Victim());
  r.StartSequence(r.WaitFor(victim, 1));
  r.StartSequence("stopped waiter", r.WaitFor(victim, 2));
  r.StopSequence("stopped waiter");
  r.StopSequence("victim");
  EXPECT_TRUE(g_Events.empty());
  Step();
  EXPECT_EQ(g_Events, (std::vector<std::string>{"waiter 1 at 5"}));
  EXPECT_EQ(r.SequenceCount(), 0u);
}

TEST_F(SequenceTest, DeactivatingOrDestroyingOwnObjectMidSequence) {
  Recorder& a = MakeRecorder();
  a.StartSequence(a.DeactivateOwnObject());
  Step(3);
  EXPECT_EQ(a.ticks, 1);
  EXPECT_EQ(a.SequenceCount(), 0u);

  Recorder& b = MakeRecorder();
  WeakRef<Recorder> weak(&b);
  b.StartSequence(b.DestroyOwnObject());
  b.StartSequence(b.CountFrames(100));
  Step(3);
  // The component is gone by now, so b must not be used any more; the weak reference and the
  // scheduler's own count stand in for it.
  EXPECT_FALSE(weak);
  EXPECT_EQ(Scheduler::Current().LiveCount(), 0u);
}

TEST_F(SequenceTest, InactiveComponentStartsNothing) {
  auto& log = CaptureLog();
  Recorder& r = MakeRecorder();
  r.gameObject().SetActive(false);
  EXPECT_FALSE(r.StartSequence(r.CountFrames(3)).IsValid());
  // Calling a coroutine member only creates the sequence; its body, and so its first tick, waits
  // for a successful start.
  EXPECT_EQ(r.ticks, 0);
  EXPECT_EQ(log.size(), 1u);
}

// Counts its scene's loads in a class-wide field, as the controller keeps its first-boot flag.
class LoadCounter : public Component {
 public:
  // Keeps the count from before its own increment: 0 for the first load, 1 for the second.
  void Start() override { loadsBefore = s_Loads++; }
  inline static int s_Loads = 0;
  int loadsBefore = -1;
};

// Runs again on each reload, so every load begins with a new Recorder, a new LoadCounter and two
// live sequences.
void BuildCounterScene(Scene& pScene) {
  Recorder& r = pScene.CreateObject("rec").AddComponent<Recorder>();
  pScene.CreateObject("counter").AddComponent<LoadCounter>();
  // Every load starts the reload from inside; only the first frame of each load is stepped.
  r.StartSequence(r.ReloadFromInside());
  r.StartSequence(r.WaitSeconds(5.0f));
}

TEST_F(SequenceTest, ReloadMidWaitDestroysEverythingAndKeepsStatics) {
  // The field outlives scenes and tests alike, so it is reset by hand before the first load.
  LoadCounter::s_Loads = 0;
  engine->LoadScene(BuildCounterScene);  // the counter starts right after the scene is built
  // Taken as a baseline, because only the increase caused by the reload matters.
  const size_t loads = scene().LoadCount();
  WeakRef<Recorder> weak(scene().FindObjectOfType<Recorder>());
  ASSERT_TRUE(weak);
  ASSERT_EQ(LoadCounter::s_Loads, 1);
  Step();  // the reload is requested in this frame's sequences and happens at its end
  EXPECT_EQ(scene().LoadCount(), loads + 1);
  EXPECT_FALSE(weak);
  EXPECT_EQ(Scheduler::Current().LiveCount(), 2u);  // the new scene's two, and nothing of the old one
  EXPECT_FLOAT_EQ(engine->clock().timeSinceLevelLoad(), 0.0f);
  // The new scene's counter saw the count its predecessor left: the class-wide field outlived the objects.
  EXPECT_EQ(scene().FindObjectOfType<LoadCounter>()->loadsBefore, 1);
  EXPECT_EQ(LoadCounter::s_Loads, 2);
}

// The inner block destroys the sequence without passing it to StartSequence. The body never runs,
// and the dropped sequence leaves one log entry.
TEST_F(SequenceTest, UnstartedSequenceIsReclaimed) {
  auto& log = CaptureLog();
  Recorder& r = MakeRecorder();
  { [[maybe_unused]] Sequence s = r.CountFrames(3); }
  Step();
  EXPECT_EQ(r.ticks, 0);
  ASSERT_EQ(log.size(), 1u);
}

}  // namespace
}  // namespace pebble
