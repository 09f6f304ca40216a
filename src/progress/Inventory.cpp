// Inventory buttons and boosters. They arrive with the inventory work.
#include "game/CloverManager.h"

namespace pebble {

void CloverManager::ToggleInventoryButtons(bool) {}

void CloverManager::UpdateInventoryButtonVisibleEnabled(int, bool) {}

void CloverManager::UpdateInventory() {}

}  // namespace pebble
