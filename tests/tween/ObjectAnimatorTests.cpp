// Tests of the tween animators through ObjectExtender: stepping, repeat rules, time scale, aborts and reuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/time/Time.h"
#include "support/EngineFixture.h"
#include "tween/ObjectExtender.h"

namespace pebble {
namespace {

using test::EngineFixture;

// A quarter-second frame makes a 1 s linear pass step through exact values: 0.25, 0.5, 0.75, 1.
constexpr double kQuarter = 0.25;

// Tests here count frames. With a delta of 0.25 s, a 1 s pass takes four steps: one inside the
// Play call when there is no delay, then one in each of three frames. One more frame ends the
// tween.
class ObjectAnimatorTest : public EngineFixture {
 protected:
  ObjectAnimatorTest() {
    Step(1, kQuarter);  // the Play calls below see this frame's delta
  }
  // Puts the time scale back to normal even when a failed ASSERT has left the test early with the
  // clock slowed or stopped.
  ~ObjectAnimatorTest() override { engine->clock().SetTimeScale(1.0f); }

  // The local x after the Play call and after every following frame, until the tween is over.
  std::vector<float> RecordX(GameObject& pObject, ObjectAnimator* pAnimator, int pMaxFrames = 100) {
    // The first entry is taken before any frame runs, so it shows the step made by the Play call
    // itself. A plain 1 s tween from 0 to 4 gives five entries: 1, 2, 3, 4 and 4 again, the last
    // from the frame that only ends it.
    std::vector<float> xs{pObject.transform().localPosition().x};
    // The frame limit turns a tween that never ends into a failed comparison instead of a hang.
    for (int i = 0; i < pMaxFrames && pAnimator->IsRunning; ++i) {
      Step(1, kQuarter);
      xs.push_back(pObject.transform().localPosition().x);
    }
    return xs;
  }

  // Counts animators of every kind on the object, running or idle, so reuse shows as a number that
  // stays the same.
  static size_t AnimatorCount(const GameObject& pObject) { return pObject.GetComponents<ObjectAnimator>().size(); }
};

TEST_F(ObjectAnimatorTest, FirstStepHappensInsideThePlayCallAndThePassEndsAFrameAfterReachingTheEnd) {
  GameObject& obj = Make("drop");
  MoveAnimatorHandler* move =
      ObjectExtender::PlayLocalMoveAnimation(obj, {0, 0, 0}, {4, 0, 8}, 1.0f, 0.0f, ANIMATIONTYPE::linear);
  ASSERT_NE(move, nullptr);
  EXPECT_EQ(obj.transform().localPosition(), Vector3(1, 0, 2));  // one frame's delta of progress, no frame run
  EXPECT_TRUE(ObjectExtender::IsPlayingObjectAnimations(obj));
  // Three more quarter steps take the progress from 0.25 to exactly 1, which is why the position
  // can be compared without a tolerance.
  Step(3, kQuarter);
  EXPECT_EQ(obj.transform().localPosition(), Vector3(4, 0, 8));
  EXPECT_TRUE(move->IsRunning) << "the pass ends one frame after the step that reached the end";
  Step(1, kQuarter);
  EXPECT_FALSE(move->IsRunning);
  EXPECT_FALSE(ObjectExtender::IsPlayingObjectAnimations(obj));
  EXPECT_EQ(move->SequenceCount(), 0u);
}

// A duration of zero or less leaves no time to divide the progress by, so the end value has to be
// there on return from the call. The tween still counts as running until the next frame, as any
// other finished pass does.
TEST_F(ObjectAnimatorTest, ZeroOrNegativeDurationLandsOnTheEndAtOnceAndFinishesNextFrame) {
  for (float duration : {0.0f, -2.0f}) {
    SCOPED_TRACE(duration);
    GameObject& obj = Make("drop");
    ScaleAnimatorHandler* scale =
        ObjectExtender::PlayScaleAnimation(obj, {2, 3, 4}, duration, 0.0f, ANIMATIONTYPE::easeInQuad);
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(obj.transform().localScale(), Vector3(2, 3, 4));
    EXPECT_TRUE(scale->IsRunning);
    Step();
    EXPECT_FALSE(scale->IsRunning);
    EXPECT_EQ(obj.transform().localScale(), Vector3(2, 3, 4));
  }
}

// One row of the repeat table: how the tween is asked to repeat, and the exact positions that must
// result.
struct RepeatCase {
  const char* name;
  WRAPMODE mode;
  // Seconds held at the end of each pass; 0.5 is two frames here.
  float wrapWait;
  // Number of passes, where PINGPONG counts each direction as one: 2 goes out and back. ONCE and
  // END play a single pass whatever stands here, and PINGPONG also plays one for zero or a
  // negative number.
  int32_t loops;
  std::vector<float> xs;  // local x after the call and after each frame, 0 to 4 in 1 s
};

TEST_F(ObjectAnimatorTest, RepeatRulesPlayTheRightPassesAndEndOnTheLastPassEnd) {
  // A wait adds frames that repeat the pass end. For LOOP 2 with 0.5 s, the 4 of the last step is
  // followed by two waiting 4s before the next pass shows 1. After the final pass the same two
  // come again, then one more 4 from the frame that ends the tween.
  const std::vector<RepeatCase> cases = {
      {"ONCE", WRAPMODE::ONCE, 0, 5, {1, 2, 3, 4, 4}},
      {"END behaves as ONCE", WRAPMODE::END, 0, 5, {1, 2, 3, 4, 4}},
      {"out of range behaves as ONCE", static_cast<WRAPMODE>(9), 0, 5, {1, 2, 3, 4, 4}},
      {"LOOP 3 restarts from _From", WRAPMODE::LOOP, 0, 3, {1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 4}},
      {"LOOP 1 plays one", WRAPMODE::LOOP, 0, 1, {1, 2, 3, 4, 4}},
      {"PINGPONG 2 ends on its start", WRAPMODE::PINGPONG, 0, 2, {1, 2, 3, 4, 3, 2, 1, 0, 0}},
      {"PINGPONG 1 plays one", WRAPMODE::PINGPONG, 0, 1, {1, 2, 3, 4, 4}},
      {"PINGPONG 0 plays one", WRAPMODE::PINGPONG, 0, 0, {1, 2, 3, 4, 4}},
      {"PINGPONG -3 plays one", WRAPMODE::PINGPONG, 0, -3, {1, 2, 3, 4, 4}},
      {"LOOP 2 waits after each pass, the last one too",
       WRAPMODE::LOOP,
       0.5f,
       2,
       {1, 2, 3, 4, 4, 4, 1, 2, 3, 4, 4, 4, 4}},
      {"PINGPONG 3 with a wait", WRAPMODE::PINGPONG, 0.25f, 3, {1, 2, 3, 4, 4, 3, 2, 1, 0, 0, 1, 2, 3, 4, 4, 4}},
  };
  for (const RepeatCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& obj = Make(c.name);
    MoveAnimatorHandler* move = ObjectExtender::PlayLocalMoveAnimation(
        obj, {0, 0, 0}, {4, 0, 0}, 1.0f, 0.0f, ANIMATIONTYPE::linear, c.mode, c.wrapWait, c.loops);
    ASSERT_NE(move, nullptr);
    // Exact comparison works because steps of 0.25 over a distance of 4 give whole numbers. The
    // length counts as well: a tween that ends a frame early or late fails even if it stops in the
    // right place.
    EXPECT_EQ(RecordX(obj, move), c.xs);
    EXPECT_FALSE(move->IsRunning);
  }
}

TEST_F(ObjectAnimatorTest, ForeverModesRunUntilAborted) {
  GameObject& loop = Make("loop");
  GameObject& pingpong = Make("pingpong");
  // The loop count of 0 has no say in the forever modes.
  auto* a = ObjectExtender::PlayLocalMoveAnimation(loop, {0, 0, 0}, {4, 0, 0}, 1.0f, 0.0f, ANIMATIONTYPE::linear,
                                                   WRAPMODE::LOOPFOREVER, 0.0f, 0);
  auto* b = ObjectExtender::PlayLocalMoveAnimation(pingpong, {0, 0, 0}, {4, 0, 0}, 1.0f, 0.0f, ANIMATIONTYPE::linear,
                                                   WRAPMODE::PINGPONGFOREVER, 0.0f, 0);
  // With the step made in the Play call, these 101 frames give 102 steps: 25 passes of four, and
  // two steps into the 26th. Half way through a pass x is 2 in either direction, so b's from() is
  // checked too, to tell that its pass is reversed.
  Step(4 * 25 + 1, kQuarter);  // 25 passes and one step
  EXPECT_TRUE(a->IsRunning);
  EXPECT_TRUE(b->IsRunning);
  EXPECT_EQ(loop.transform().localPosition().x, 2.0f);
  EXPECT_EQ(pingpong.transform().localPosition().x, 2.0f);  // reversing: the 26th pass runs 4 to 0
  EXPECT_EQ(b->from(), Vector3(4, 0, 0));
  // The animators are stopped but not destroyed by this, so a and b can still be asked whether
  // they run.
  ObjectExtender::ClearComponents(loop);
  ObjectExtender::ClearComponents(pingpong);
  EXPECT_FALSE(a->IsRunning);
  EXPECT_FALSE(b->IsRunning);
}

TEST_F(ObjectAnimatorTest, TimeScaleZeroHoldsDelayPassAndWrapWait) {
  GameObject& obj = Make("drop");
  auto* move = ObjectExtender::PlayLocalMoveAnimation(obj, {0, 0, 0}, {4, 0, 0}, 1.0f, 0.5f, ANIMATIONTYPE::linear,
                                                      WRAPMODE::LOOP, 0.5f, 2);
  // Runs 40 frames, 10 s of real time, with the clock stopped. That is far longer than the delay,
  // the pass or the wait, so any of them that counted real time would run out here. The scale goes
  // back to 1 at the end, so the next Step counts again.
  auto frozen = [&](const char* pWhere) {
    SCOPED_TRACE(pWhere);
    const float x = obj.transform().localPosition().x;
    engine->clock().SetTimeScale(0.0f);
    Step(40, kQuarter);
    EXPECT_EQ(obj.transform().localPosition().x, x);
    EXPECT_TRUE(move->IsRunning);
    engine->clock().SetTimeScale(1.0f);
  };
  frozen("in the delay");
  // The 0.5 s delay needs two running frames: the first leaves x at 0, and the second ends the
  // delay and makes the first step, to 1.
  Step(1, kQuarter);
  EXPECT_EQ(obj.transform().localPosition().x, 0.0f) << "the delay lost its frozen frames";
  Step(1, kQuarter);
  EXPECT_EQ(obj.transform().localPosition().x, 1.0f);
  frozen("in the pass");
  // Three of these frames take x from 1 to 4, and the fourth uses up the first half of the 0.5 s
  // wait. One waiting frame is then left before the second pass starts.
  Step(4, kQuarter);
  EXPECT_EQ(obj.transform().localPosition().x, 4.0f);  // pass end; the wrap wait begins
  frozen("in the wrap wait");
  Step(1, kQuarter);
  EXPECT_EQ(obj.transform().localPosition().x, 4.0f);
  Step(1, kQuarter);
  EXPECT_EQ(obj.transform().localPosition().x, 1.0f);  // the second pass
}

TEST_F(ObjectAnimatorTest, TimeScaleOfTwoHundredthsSlowsDelayAndPassFiftyFold) {
  GameObject& obj = Make("drop");
  Step();  // 1/60 s frames from here
  engine->clock().SetTimeScale(0.02f);
  // 0.1 s of delay is 5 s of real time: 300 frames.
  ObjectExtender::PlayLocalMoveAnimation(obj, {0, 0, 0}, {1, 0, 0}, 1.0f, 0.1f, ANIMATIONTYPE::linear);
  // 295 frames of 1/60 s at a scale of 0.02 make about 0.098 s, just short of the 0.1 s delay.
  Step(295);
  EXPECT_EQ(obj.transform().localPosition().x, 0.0f);
  Step(5);
  // 500 frames of the pass move it as 10 frames at full speed would.
  Step(500);
  // One frame moves x by only about 0.00033, so the tolerance allows for some 30 frames of
  // difference in where the delay ends.
  EXPECT_NEAR(obj.transform().localPosition().x, 10.0f / 60.0f, 0.01f);
}

// One way to stop a running tween. The callback gets both the object and its animator, since some
// ways act on the one and some on the other.
struct AbortCase {
  const char* name;
  std::function<void(GameObject&, ObjectAnimator&)> abort;
  // True when the abort writes the end value; otherwise the property stays where the last step
  // left it.
  bool landsOnEnd;
};

TEST_F(ObjectAnimatorTest, AbortingMidPassFreesTheAnimatorAndLeavesOrFinalizesTheProperty) {
  const std::vector<AbortCase> cases = {
      {"object deactivated", [](GameObject& o, ObjectAnimator&) { o.SetActive(false); }, false},
      {"parent deactivated", [](GameObject& o, ObjectAnimator&) { o.parent()->SetActive(false); }, false},
      {"animator disabled", [](GameObject&, ObjectAnimator& a) { a.SetEnabled(false); }, false},
      {"ClearComponents", [](GameObject& o, ObjectAnimator&) { ObjectExtender::ClearComponents(o); }, false},
      {"Abort(true)", [](GameObject&, ObjectAnimator& a) { a.Abort(true); }, true},
  };
  for (const AbortCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& parent = Make("holder");
    GameObject& obj = Make("leaf", &parent);
    // The delay of one frame keeps the Play call from making a step, so the three frames below
    // give 1, 2 and 3. The endless mode makes sure that the tween could not have ended by itself.
    auto* move = ObjectExtender::PlayLocalMoveAnimation(obj, {0, 0, 0}, {4, 0, 0}, 1.0f, 0.25f, ANIMATIONTYPE::linear,
                                                        WRAPMODE::PINGPONGFOREVER, 0.0f, 0);
    Step(3, kQuarter);
    ASSERT_EQ(obj.transform().localPosition().x, 3.0f);
    c.abort(obj, *move);
    EXPECT_FALSE(move->IsRunning);
    EXPECT_EQ(move->SequenceCount(), 0u);
    // Turns everything back on, whichever of the three the case had switched off, to show that a
    // stopped tween stays stopped.
    parent.SetActive(true);
    obj.SetActive(true);
    move->SetEnabled(true);
    // Had the tween resumed, these frames would take x through 4, 3 and 2 to 1, which matches
    // neither expected value.
    Step(4, kQuarter);
    EXPECT_EQ(obj.transform().localPosition().x, c.landsOnEnd ? 4.0f : 3.0f) << "reactivation resumed the tween";
    // Getting the same animator back proves that the abort freed it; otherwise a second one would
    // be attached.
    EXPECT_EQ(ObjectExtender::PlayLocalMoveAnimation(obj, {9, 0, 0}, 1.0f, 0.0f, ANIMATIONTYPE::linear), move);
    EXPECT_EQ(AnimatorCount(obj), 1u);
  }
}

TEST_F(ObjectAnimatorTest, OverlappingTweensOfOneKindGetTheirOwnAnimatorAndTheFirstFreeOneIsReused) {
  GameObject& obj = Make("drop");
  ScaleAnimatorHandler* first = ObjectExtender::PlayScaleAnimation(obj, {2, 2, 2}, 2.0f, 0.0f, ANIMATIONTYPE::linear);
  // The first scale tween is still running, so this one needs an animator of its own. At 0.25 s it
  // reaches its end inside the call and is free after one frame, while the first goes on.
  ScaleAnimatorHandler* second = ObjectExtender::PlayScaleAnimation(obj, {3, 3, 3}, 0.25f, 0.0f, ANIMATIONTYPE::linear);
  ASSERT_NE(first, second);
  MoveAnimatorHandler* move = ObjectExtender::PlayMoveAnimation(obj, {1, 0, 0}, 0.25f, 0.0f, ANIMATIONTYPE::linear);
  EXPECT_EQ(AnimatorCount(obj), 3u);
  Step(1, kQuarter);
  ASSERT_TRUE(first->IsRunning);
  ASSERT_FALSE(second->IsRunning);
  EXPECT_EQ(ObjectExtender::GetFreeAnimatorObject<ScaleAnimatorHandler>(obj), second) << "the free one, not a new one";
  // The 2 s tween needs eight steps, the first made in its call, and one frame more to end. One
  // frame has run already, so these eight are enough to free it.
  Step(8, kQuarter);
  EXPECT_FALSE(ObjectExtender::IsPlayingObjectAnimations(obj));
  // With both scale animators free, they are handed out in the order they were attached. The move
  // request passes over them, because only an animator of its own kind will do.
  EXPECT_EQ(ObjectExtender::PlayScaleAnimation(obj, {1, 1, 1}, 1.0f, 0.0f, ANIMATIONTYPE::linear), first);
  EXPECT_EQ(ObjectExtender::PlayScaleAnimation(obj, {1, 1, 1}, 1.0f, 0.0f, ANIMATIONTYPE::linear), second);
  EXPECT_EQ(ObjectExtender::PlayMoveAnimation(obj, {1, 0, 0}, 1.0f, 0.0f, ANIMATIONTYPE::linear), move);
  EXPECT_EQ(AnimatorCount(obj), 3u);
}

TEST_F(ObjectAnimatorTest, RotationBlendsEulerAnglesAsPlainNumbers) {
  GameObject& obj = Make("leaf");
  ObjectExtender::PlayLocalRotateAnimation(obj, {0, 350, 0}, {0, 10, 0}, 1.0f, 0.0f, ANIMATIONTYPE::linear);
  // A quarter of the way from 350 down to 10 is 350 - 85 = 265. The short way round, through 360,
  // would give 355.
  EXPECT_NEAR(obj.transform().localEulerAngles().y, 265.0f, 1e-3f) << "took the short way round";
  Step(1, kQuarter);
  EXPECT_NEAR(obj.transform().localEulerAngles().y, 180.0f, 1e-3f);
  // Two frames reach the end and the third finishes the tween, which must leave exactly the
  // rotation built from the end angles.
  Step(3, kQuarter);
  EXPECT_EQ(obj.transform().localRotation(), EulerToQuaternion({0, 10, 0}));
}

TEST_F(ObjectAnimatorTest, WorldOperationsReadAndWriteWorldValuesUnderAMovedParent) {
  GameObject& parent = Make("holder");
  parent.transform().SetLocalPosition({10, 0, 0});
  parent.transform().SetLocalEulerAngles({0, 90, 0});
  GameObject& child = Make("leaf", &parent);

  // No start is given, so it is read from the child's world position, x = 10 through its parent. A
  // quarter of the way to 14 is 11; starting from the local 0 would give 3.5.
  ObjectExtender::PlayMoveAnimation(child, {14, 0, 0}, 1.0f, 0.0f, ANIMATIONTYPE::linear);
  EXPECT_NEAR(child.transform().position().x, 11.0f, 1e-4f);
  ObjectExtender::PlayRotateAnimation(child, {0, 180, 0}, 1.0f, 0.0f, ANIMATIONTYPE::linear);
  // The world angle starts at the parent's 90, and a quarter of the way to 180 is 112.5. What
  // remains as the local angle is 112.5 - 90 = 22.5.
  EXPECT_NEAR(child.transform().eulerAngles().y, 112.5f, 1e-3f);
  EXPECT_NEAR(child.transform().localEulerAngles().y, 22.5f, 1e-3f);

  // A second child under the same parent shows the contrast: the local operations start from 0 and
  // take no account of the parent's position or turn.
  GameObject& other = Make("other", &parent);
  ObjectExtender::PlayLocalMoveAnimation(other, {4, 0, 0}, 1.0f, 0.0f, ANIMATIONTYPE::linear);
  EXPECT_EQ(other.transform().localPosition(), Vector3(1, 0, 0));
  ObjectExtender::PlayLocalRotateAnimation(other, {0, 40, 0}, 1.0f, 0.0f, ANIMATIONTYPE::linear);
  EXPECT_NEAR(other.transform().localEulerAngles().y, 10.0f, 1e-3f);
}

TEST_F(ObjectAnimatorTest, DelayedTweenWithoutFromStartsFromTheValueReadAtTheCall) {
  GameObject& obj = Make("drop");
  obj.transform().SetLocalPosition({1, 0, 0});
  ObjectExtender::PlayLocalMoveAnimation(obj, {5, 0, 0}, 1.0f, 0.5f, ANIMATIONTYPE::linear);
  EXPECT_EQ(obj.transform().localPosition().x, 1.0f);
  // During the delay the tween writes nothing, so this value stands until the first step
  // overwrites it.
  obj.transform().SetLocalPosition({9, 0, 0});
  Step(1, kQuarter);
  EXPECT_EQ(obj.transform().localPosition().x, 9.0f) << "moved during the delay";
  Step(1, kQuarter);
  // A quarter of the way from the remembered 1 to 5 is 2. Had the start been read when the delay
  // ended, it would be 9 and the result 8.
  EXPECT_EQ(obj.transform().localPosition().x, 2.0f);
}

TEST_F(ObjectAnimatorTest, OvershootingCurvesPassTheEndAndFinishExactlyOnIt) {
  for (ANIMATIONTYPE curve : {ANIMATIONTYPE::easeOutBack, ANIMATIONTYPE::easeOutElastic}) {
    SCOPED_TRACE(static_cast<int>(curve));
    GameObject& obj = Make("drop");
    // Fractions that a float cannot hold exactly, so the equality check below would show any
    // rounding left over from a blend.
    const Vector3 end(1.3f, 0.7f, 2.1f);
    ScaleAnimatorHandler* scale = ObjectExtender::PlayScaleAnimation(obj, {0, 0, 0}, end, 0.5f, 0.0f, curve);
    float peak = 0;
    // The scale is read before each frame, so the value written by the Play call counts towards
    // the peak as well.
    while (scale->IsRunning) {
      peak = std::max(peak, obj.transform().localScale().x);
      Step();
    }
    EXPECT_GT(peak, end.x * 1.01f);
    EXPECT_EQ(obj.transform().localScale(), end);
  }
}

TEST_F(ObjectAnimatorTest, ColourTweenWritesTheNamedPropertyOfTheRenderersOwnMaterial) {
  GameObject& obj = Make("drop");
  auto& renderer = obj.AddComponent<MeshRenderer>();
  renderer.sharedMaterial = std::make_shared<Material>();
  // This is the colour the tween starts from, as none is passed. A quarter of the way to the
  // target, red goes from 0 to 0.25 and alpha from 1 down to 0.75.
  renderer.sharedMaterial->SetColor("_TintColor", Color(0, 0, 0, 1));
  ColorAnimatorHandler* colour =
      ObjectExtender::PlayColorAnimation(obj, Color(1, 0.5f, 1, 0), "_TintColor", 1.0f, 0.0f, ANIMATIONTYPE::linear);
  ASSERT_NE(colour, nullptr);
  EXPECT_EQ(renderer.material().GetColor("_TintColor"), Color(0.25f, 0.125f, 0.25f, 0.75f));
  // Other renderers may use the shared material, so the tween must leave it as it was.
  EXPECT_EQ(renderer.sharedMaterial->GetColor("_TintColor"), Color(0, 0, 0, 1));
  // The main colour stays white, since only the property named in the call is animated.
  EXPECT_EQ(renderer.material().color(), Color::White());
  Step(4, kQuarter);
  EXPECT_FALSE(colour->IsRunning);
  EXPECT_EQ(renderer.material().GetColor("_TintColor"), Color(1, 0.5f, 1, 0));
}

TEST_F(ObjectAnimatorTest, RefusedRequestsWarnAttachNothingAndReturnNull) {
  // setup brings the object into the state to be refused, and play makes the request. Cases
  // refused for their arguments alone have an empty setup.
  struct Refusal {
    const char* name;
    std::function<void(GameObject&)> setup;
    std::function<ObjectAnimator*(GameObject&)> play;
  };
  const auto bad = static_cast<ANIMATIONTYPE>(33);
  const std::vector<Refusal> cases = {
      {"inactive object", [](GameObject& o) { o.SetActive(false); },
       [](GameObject& o) -> ObjectAnimator* {
         return ObjectExtender::PlayMoveAnimation(o, {1, 1, 1}, 1.0f, 0.0f, ANIMATIONTYPE::linear);
       }},
      {"inactive parent", [](GameObject& o) { o.parent()->SetActive(false); },
       [](GameObject& o) -> ObjectAnimator* {
         return ObjectExtender::PlayLocalRotateAnimation(o, {0, 0, 0}, {1, 1, 1}, 1.0f, 0.0f, ANIMATIONTYPE::linear);
       }},
      {"curve 33", [](GameObject&) {},
       [](GameObject& o) -> ObjectAnimator* {
         return ObjectExtender::PlayScaleAnimation(o, {1, 1, 1}, 1.0f, 0.0f, bad);
       }},
      {"curve -1", [](GameObject&) {},
       [](GameObject& o) -> ObjectAnimator* {
         return ObjectExtender::PlayLocalMoveAnimation(o, {1, 1, 1}, 1.0f, 0.0f, static_cast<ANIMATIONTYPE>(-1));
       }},
      {"colour without a renderer", [](GameObject&) {},
       [](GameObject& o) -> ObjectAnimator* {
         return ObjectExtender::PlayColorAnimation(o, Color::White(), "_Color", 1.0f, 0.0f, ANIMATIONTYPE::linear);
       }},
  };
  std::vector<std::string>& log = CaptureLog();
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied for each case, so that the single entry expected below can only come from this one,
    // with its setup included.
    log.clear();
    GameObject& parent = Make("holder");
    GameObject& obj = Make("leaf", &parent);
    c.setup(obj);
    EXPECT_EQ(c.play(obj), nullptr);
    // The refusal has to come before an animator is attached, or the object would be left with an
    // idle one.
    EXPECT_EQ(AnimatorCount(obj), 0u);
    ASSERT_EQ(log.size(), 1u);
    // rfind with position 0 can match only at the very start, so this checks the prefix of the
    // entry.
    EXPECT_EQ(log[0].rfind("warning: ", 0), 0u) << log[0];
  }
}

}  // namespace
}  // namespace pebble
