#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Event.h"

namespace pebble {
namespace {

TEST(SimpleEventTest, HandlersRunInOrderOnceEachSubscriptionAndStopWhenUnsubscribed) {
  SimpleEvent e;
  std::string order;
  auto a = [&] { order += "a"; };
  e.Subscribe(a);
  const int b = e.Subscribe([&] { order += "b"; });
  e.Subscribe(a);
  e.Raise();
  EXPECT_EQ(order, "aba");
  e.Unsubscribe(b);
  e.Unsubscribe(12345);  // unknown numbers are ignored
  e.Raise();
  EXPECT_EQ(order, "abaaa");
  e.Unsubscribe(b);  // a second unsubscribe of the same number takes nothing else with it
  e.Raise();
  EXPECT_EQ(order, "abaaaaa");
}

TEST(SimpleEventTest, ArgumentsReachEveryHandler) {
  Event<int, std::string> e;
  std::string seen;
  e.Subscribe([&](int pCount, std::string pName) { seen += pName + std::to_string(pCount); });
  e.Subscribe([&](int pCount, std::string) { seen += "/" + std::to_string(pCount * 2); });
  e.Raise(3, "clock");
  EXPECT_EQ(seen, "clock3/6");
}

TEST(SimpleEventTest, ARaiseRunsTheHandlersItBeganWithEvenWhenOneDestroysTheEvent) {
  auto e = std::make_unique<SimpleEvent>();
  std::string order;
  int later = 0;
  e->Subscribe([&] {
    order += "a";
    later = e->Subscribe([&] { order += "late"; });
  });
  e->Subscribe([&] {
    order += "b";
    // The event dies while its Raise is still running, yet "c" must follow, so Raise cannot depend
    // on the event's own members after this call.
    e.reset();  // an owner reloading the scene from its own handler
  });
  e->Subscribe([&] { order += "c"; });
  e->Raise();
  EXPECT_EQ(order, "abc");
  EXPECT_NE(later, 0);
  EXPECT_EQ(e, nullptr);
}

}  // namespace
}  // namespace pebble
