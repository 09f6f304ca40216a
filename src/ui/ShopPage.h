// The single-package shop screen shows the booster it was opened for: the booster's picture on every pack, its name,
// what it does, how many the player has, and (the scene's words) how it is earned in play. The scene gives each
// booster's picture and words; a package button or an empty booster's button picks the one shown.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "progress/InventoryType.h"

namespace pebble {

class Image;
class Text;
class Texture;

class ShopPage : public Component {
 public:
  struct Item {
    INVENTORYTYPE type;
    std::shared_ptr<Texture> picture;
    std::string title, does;
  };
  // The scene's.
  std::vector<Item> _Items;
  std::vector<Image*> _Pictures;  // the large one and each pack's
  Text* _Title = nullptr;
  Text* _Does = nullptr;
  Text* _Owned = nullptr;

  // Picks the booster the page shows (at once when it is up, else when it next shows). A type the page has no words
  // for (the vitamin) leaves it as it was.
  void Select(INVENTORYTYPE pType);
  void OnEnable() override { Apply(); }

 private:
  void Apply();
  INVENTORYTYPE _Selected = INVENTORYTYPE::CLOCK;
};

}  // namespace pebble
