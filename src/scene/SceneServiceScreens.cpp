#include "scene/SceneServiceScreens.h"

#include <string>

#include "game/CloverManager.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/Graphic.h"
#include "platform/canvas/RectTransform.h"
#include "scene/SceneBuild.h"
#include "scene/SceneRewardTextures.h"
#include "ui/PanelRows.h"
#include "ui/ScreenAppear.h"
#include "ui/ServiceScreens.h"

namespace pebble {

namespace {

using namespace SceneBuild;

constexpr int kSortingOrder = 1000;  // over every canvas of the game
// The game's screens' look: the same dimming and panel, the panel the size of the progress screen's it opens over,
// so nothing of that screen shows round it.
constexpr Color kBackdrop{0.02f, 0.06f, 0.04f, 0.5f};
const Vector2 kPanelSize{960, 1560};
constexpr Color kRowCard{0.14f, 0.29f, 0.17f, 1};
constexpr Color kBarBack{0.06f, 0.12f, 0.07f, 1};
constexpr Color kSoftInk{0.86f, 0.93f, 0.86f, 1};
constexpr int kAchievementRows = 6;
constexpr int kBoardRows = 8;
constexpr float kFirstRowY = -300;  // the first row's middle, from the panel's top

Text& Line(Scene& pScene, const std::string& pName, GameObject& pParent, const Place& pPlace, int pSize, Color pColor,
           TextAnchor pAlignment = TextAnchor::MIDDLE_CENTER) {
  Text& text = FittedText(Ui(pScene, pName, pParent, pPlace), pSize, pColor);
  text.alignment = pAlignment;
  return text;
}

// A card with the achievement's trophy on the left, its name and what it asks over its progress bar, and its state
// (the day it was won, how far along, or locked) on the right.
ServiceScreen::AchievementRow AchievementRow(Scene& pScene, GameObject& pPanel, int pIndex) {
  const std::string n = "ServiceAchievement" + std::to_string(pIndex);
  constexpr float kHeight = 170, kStep = 186;
  GameObject& card =
      Panel(pScene, n, pPanel, At(kTop, {0, kFirstRowY - kStep * pIndex}, {880, kHeight}), kRowCard).gameObject();
  ServiceScreen::AchievementRow row;
  row.row = &card;
  Image& icon = Panel(pScene, n + "Icon", card, At({0, 0.5f}, {85, 0}, {130, 130}), {1, 1, 1, 1});
  icon.sprite = SceneRewardTextures::IconTexture(SceneRewardTextures::Icon::TROPHY);
  icon.preserveAspect = true;
  row.icon = &icon;
  row.name = &Line(pScene, n + "Name", card, At({0, 0.5f}, {405, 38}, {490, 64}), 50, kInk, TextAnchor::MIDDLE_LEFT);
  row.about =
      &Line(pScene, n + "About", card, At({0, 0.5f}, {405, -14}, {490, 44}), 36, kSoftInk, TextAnchor::MIDDLE_LEFT);
  Panel(pScene, n + "BarBack", card, At({0, 0.5f}, {405, -56}, {490, 18}), kBarBack);
  Image& bar = Panel(pScene, n + "Bar", card, At({0, 0.5f}, {405, -56}, {490, 18}), kInk);
  bar.fillMethod = FillMethod::HORIZONTAL;
  bar.fillOrigin = 0;
  bar.SetFillAmount(0.0f);
  row.bar = &bar;
  row.state = &Line(pScene, n + "State", card, At({1, 0.5f}, {-110, 0}, {170, 70}), 42, kInk);
  card.SetActive(false);
  return row;
}

// A ranked score: the place on a medal (gold, silver, bronze, then plain), the clovers, and the day.
ServiceScreen::BoardRow BoardRow(Scene& pScene, GameObject& pPanel, int pIndex) {
  const std::string n = "ServiceScore" + std::to_string(pIndex);
  constexpr float kHeight = 116, kStep = 130;
  GameObject& card =
      Panel(pScene, n, pPanel, At(kTop, {0, kFirstRowY - 20 - kStep * pIndex}, {880, kHeight}), kRowCard).gameObject();
  ServiceScreen::BoardRow row;
  row.row = &card;
  Image& badge = Panel(pScene, n + "Medal", card, At({0, 0.5f}, {75, 0}, {92, 92}), {1, 1, 1, 1});
  row.badge = &badge;
  row.rank = &Line(pScene, n + "Rank", badge.gameObject(), Stretch(), 52, kInk);
  row.value = &Line(pScene, n + "Value", card, At({0, 0.5f}, {370, 0}, {420, 80}), 54, kInk, TextAnchor::MIDDLE_LEFT);
  row.date =
      &Line(pScene, n + "Date", card, At({1, 0.5f}, {-140, 0}, {250, 70}), 46, kSoftInk, TextAnchor::MIDDLE_RIGHT);
  card.SetActive(false);
  return row;
}

}  // namespace

void BuildServiceScreens(Scene& pScene, CloverManager& pManager) {
  GameObject& root = pScene.CreateObject("ServiceScreen");
  root.AddComponent<RectTransform>();
  auto& canvas = root.AddComponent<Canvas>();
  canvas.referenceResolution = {1080, 1920};
  canvas.expand = true;
  canvas.sortingOrder = kSortingOrder;
  auto& screen = root.AddComponent<ServiceScreen>();
  Image& backdrop = Panel(pScene, "ServiceScreenBackdrop", root, Stretch(), kBackdrop, true);
  // Opaque: the progress screen it opens over must not show through.
  GameObject& panel =
      Panel(pScene, "ServiceScreenPanel", root, At(kMiddle, {0, 0}, kPanelSize), {kPanel.r, kPanel.g, kPanel.b, 1})
          .gameObject();
  panel.AddComponent<ScreenAppear>()._Backdrop = &backdrop;
  panel.AddComponent<PanelRows>();  // grows with large text as the progress screen's panel does
  // Texts start empty and are written when a screen shows: a run that never opens one traces none of them.
  screen._Title = &Line(pScene, "ServiceScreenTitle", panel, At(kTop, {0, -110}, {880, 140}), 84, kTitleInk);
  screen._Note = &Line(pScene, "ServiceScreenNote", panel, At(kTop, {0, -205}, {880, 70}), 52, kTitleInk);
  for (int i = 0; i < kAchievementRows; ++i) screen._AchievementRows.push_back(AchievementRow(pScene, panel, i));
  for (int i = 0; i < kBoardRows; ++i) screen._BoardRows.push_back(BoardRow(pScene, panel, i));
  screen._Hint = &Line(pScene, "ServiceScreenHint", panel, At(kBottom, {0, 80}, {880, 80}), 44, kSoftInk);
  root.SetActive(false);
  pManager.progress._ServiceScreen = &screen;
}

}  // namespace pebble
