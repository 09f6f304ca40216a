/*
 * Remembers the selected booster and writes its item's picture and words into the page. While the
 * page is hidden, Select only stores the type, and the write happens through Apply at the next
 * enable. The owned count is read from the save data at each write, so it does not follow a
 * purchase or use by itself.
 */
#include "ui/ShopPage.h"

#include <algorithm>
#include <string>

#include "platform/canvas/Graphic.h"
#include "platform/scene/GameObject.h"
#include "progress/SaveDataHandler.h"

namespace pebble {

namespace {

int Owned(INVENTORYTYPE pType) {
  // Without loaded save data the count reads as zero.
  if (!SaveDataHandler::Data) return 0;
  const SaveDataInfo& data = *SaveDataHandler::Data;
  switch (pType) {
    case INVENTORYTYPE::CLOCK:
      return data.I_Clocks;
    case INVENTORYTYPE::FERTILIZER:
      return data.I_Fertilizers;
    case INVENTORYTYPE::STORM:
      return data.I_Storms;
    default:
      return 0;
  }
}

}  // namespace

void ShopPage::Select(INVENTORYTYPE pType) {
  for (const Item& item : _Items) {
    if (item.type == pType) _Selected = pType;
  }
  if (gameObject().activeInHierarchy()) Apply();
}

// Written only when the page shows, so a run that never opens it traces none of its texts.
void ShopPage::Apply() {
  for (const Item& item : _Items) {
    if (item.type != _Selected) continue;
    for (Image* picture : _Pictures) {
      if (picture) picture->sprite = item.picture;
    }
    if (_Title) _Title->SetText(item.title);
    if (_Does) _Does->SetText(item.does);
    if (_Owned) _Owned->SetText("YOU HAVE " + std::to_string(std::max(0, Owned(_Selected))));
    return;
  }
}

}  // namespace pebble
