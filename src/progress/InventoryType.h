// The kinds of booster the player owns, and the click signature of an inventory button.
#pragma once

#include <cstdint>
#include <functional>

namespace pebble {

enum class INVENTORYTYPE : int32_t { CLOCK = 0, FERTILIZER = 1, VITAMIN = 2, STORM = 3, PURCHASE = 4 };

using OnInventoryEventHandler = std::function<void(INVENTORYTYPE pType, int32_t pAmount)>;

}  // namespace pebble
