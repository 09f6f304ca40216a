/*
 * Steps an Animator frame by frame and checks that a trigger set in another component's update
 * stays pending through that frame, is gone after the next, and reaches both the callback and the
 * trace.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/canvas/Animator.h"
#include "platform/core/Trace.h"
#include "support/EngineFixture.h"

namespace pebble {
namespace {

using test::EngineFixture;

// Sets the trigger in its update, as the burst labels' owner does, so it lands mid-frame.
class Burster : public Component {
 public:
  void Update() override {
    if (fire) target->SetTrigger("Brust");
    // Cleared every update, so one request sets the trigger in a single frame.
    fire = false;
  }
  Animator* target = nullptr;
  bool fire = false;
};

using AnimatorTest = EngineFixture;

TEST_F(AnimatorTest, TriggerStaysPendingThroughItsFrameAndIsRecorded) {
  GameObject& holder = Make("BurstHolder");
  Animator& animator = holder.AddComponent<Animator>();
  Burster& burster = Make("burster").AddComponent<Burster>();  // updates after the animator
  burster.target = &animator;
  std::vector<std::string> seen;
  animator.onTrigger = [&](Animator&, const std::string& pName) { seen.push_back(pName); };
  std::vector<std::string> lines;
  Trace::SetListener([&](std::string_view pLine) {
    if (pLine.find("\"trigger\"") != std::string_view::npos) lines.emplace_back(pLine);
  });

  Step(30);
  burster.fire = true;
  Step();
  EXPECT_TRUE(animator.IsTriggerPending("Brust"));  // the renderer of this frame still sees it
  EXPECT_EQ(animator.lastTrigger(), "Brust");
  // Thirty idle steps and the one that fired make 31 frames of 1/60 s.
  EXPECT_NEAR(animator.triggerTime(), 31.0f / 60.0f, 1e-4f);
  Step();
  EXPECT_TRUE(animator.pendingTriggers().empty());
  EXPECT_NEAR(animator.TimeSinceTrigger(), 1.0f / 60.0f, 1e-4f);

  animator.SetTrigger("Brust");
  animator.SetTrigger("Brust");  // a flag, not a queue
  EXPECT_EQ(animator.pendingTriggers().size(), 1u);
  animator.ResetTrigger("Brust");
  EXPECT_FALSE(animator.IsTriggerPending("Brust"));
  animator.SetTrigger("Brust");
  // Deactivating the object drops what is pending without waiting for the next frame.
  holder.SetActive(false);
  EXPECT_TRUE(animator.pendingTriggers().empty());

  Trace::SetListener(nullptr);
  // One set by the burster and three by direct calls: a repeat while pending still counts, and
  // neither a reset nor deactivation takes one back.
  EXPECT_EQ(animator.triggerCount(), 4);
  EXPECT_EQ(seen.size(), 4u);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_NE(lines[0].find(R"("object":"BurstHolder","trigger":"Brust")"), std::string::npos);
}

}  // namespace
}  // namespace pebble
