// The tutorial's hint states; END when no hint or message is up.
#pragma once

#include <cstdint>

namespace pebble {

enum class TUTORIALSTATE : int32_t {
  FIRSTMATCH = 0,
  FIRSTNOMATCH = 1,
  FIRSTTIMECLOCK = 2,
  FIRSTCROPDUSTER = 3,
  FIRSTSTORMCHASER = 4,
  FIRSTTIMECRITICAL = 5,
  FIRSTSTREAK = 6,
  WRONGANSWER1 = 99,
  WRONGANSWER2 = 100,
  END = 101
};

}  // namespace pebble
