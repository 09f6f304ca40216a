/*
 * Posts texts from two threads into one shared notice queue and checks order, repeats, dismissal
 * and reset.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/core/Notices.h"

namespace pebble {
namespace {

TEST(NoticesTest, EachTextIsToldOnceInOrderUntilDismissed) {
  Notices::Reset();
  EXPECT_FALSE(Notices::Front());
  Notices::Post("first");
  std::thread([] {
    Notices::Post("second");
    Notices::Post("first");  // a fault that repeats is not told again
  }).join();
  // An empty text queues nothing: after two dismissals Front() is empty.
  Notices::Post("");
  ASSERT_TRUE(Notices::Front());
  EXPECT_EQ(*Notices::Front(), "first");
  Notices::Dismiss();
  EXPECT_EQ(Notices::Front().value_or(""), "second");
  Notices::Dismiss();
  EXPECT_FALSE(Notices::Front());
  Notices::Post("second");
  EXPECT_FALSE(Notices::Front()) << "dismissed is still told";
  Notices::Reset();
  Notices::Post("second");
  EXPECT_TRUE(Notices::Front()) << "a new run tells it again";
  // Notices outlive the test body, so "second" would otherwise still be queued for later tests in
  // this process.
  Notices::Reset();
}

}  // namespace
}  // namespace pebble
