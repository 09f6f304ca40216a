// The controller's rewards fields: the streak's milestones and the two reward wheels, the boosters' buttons and the
// crop duster, the results and progress screens, sharing and the shop. The controller holds one as `progress`; the
// scene fills its references.
#pragma once

#include <vector>

#include "platform/core/Math.h"

namespace pebble {

class Camera;
class GameObject;
class InventoryButton;
class ObjectButton;
class ParticleSystem;
class ServiceScreen;
class Text;

struct ProgressState {
  // ---- Streaks and reward wheels.
  std::vector<int> _StreakArray{50, 100, 150, 200, 250, 300, 350, 400};
  std::vector<int> _WheelWeights{1, 1, 1, 1, 1, 1, 1, 1, 1};
  static inline const std::vector<int> kWheelPrizeKinds{0, 4, 1, 2, 3, 0, 1, 5, 2};  // painted ahead of the scene
  std::vector<int> _WheelPrizeIndexes = kWheelPrizeKinds;
  std::vector<int> _WheelIndexes;
  std::vector<Vector3> _WheelRotations;
  GameObject* _StreakWheelParent = nullptr;
  GameObject* _StreakWheel = nullptr;
  std::vector<GameObject*> _StreakImages;  // clock, crop duster, good weather
  GameObject* _SuperRewardParent = nullptr;
  GameObject* _SuperRewardWheel = nullptr;
  std::vector<GameObject*> _SuperRewardImages;
  Text* _SuperRewardText = nullptr;
  float _LastWheelAngle = 0.0f;  // where the last spin stopped, turns included (the trace reports it)

  // ---- Inventory and boosters.
  InventoryButton* _I_Clock = nullptr;
  InventoryButton* _I_Fertilizer = nullptr;
  InventoryButton* _I_Vitamin = nullptr;
  InventoryButton* _I_Storm = nullptr;
  InventoryButton* _PostGameInventoryButton = nullptr;
  bool _IsFertilizing = false;
  bool _IsVitamining = false;
  GameObject* _AirPlane = nullptr;
  Vector3 _AirPlaneLocalPos{0, 0, 0};
  Vector3 _AirPlaneLocalRot{0, 0, 0};
  std::vector<ParticleSystem*> _AirPlaneParticles;
  Camera* _AirPlaneCamera = nullptr;

  // ---- Levels and results screens.
  Text* _HighScoreInfoNew = nullptr;
  std::vector<GameObject*> _HighScoreClovers, _HighScoreCloverFlowers;
  std::vector<Text*> _HighScoreCloverTextsNew;
  std::vector<GameObject*> _PostGameClovers, _PostGameCloverFlowers;
  std::vector<Text*> _PostGameCloverTextsNew;
  ParticleSystem* _PostGameCloverParticle = nullptr;
  Text* _PostGameLevelUpTextNew = nullptr;
  ObjectButton* _HighScoreTrophysButton = nullptr;
  ObjectButton* _HighScoreLeaderboardsButton = nullptr;
  ServiceScreen* _ServiceScreen = nullptr;  // the leaderboard service's screens

  // ---- Sharing and shop.
  ObjectButton* _PostGameFBShareButton = nullptr;
  std::vector<ObjectButton*> _UpgradesPackageButtons;  // packages 1 to 4
  ObjectButton* _PurchaseBuyButton = nullptr;
  ObjectButton *_PurchaseSeperateBuyButton1 = nullptr, *_PurchaseSeperateBuyButton2 = nullptr,
               *_PurchaseSeperateBuyButton3 = nullptr;
  Text* _PurchaseBuyInfoNew = nullptr;
  Text *_PurchaseSeperateBuyInfo1New = nullptr, *_PurchaseSeperateBuyInfo2New = nullptr,
       *_PurchaseSeperateBuyInfo3New = nullptr;
  InventoryButton *_PurchaseInventory1 = nullptr, *_PurchaseInventory2 = nullptr, *_PurchaseInventory4 = nullptr;
  InventoryButton *_PurchaseSeperateInventory1 = nullptr, *_PurchaseSeperateInventory2 = nullptr,
                  *_PurchaseSeperateInventory3 = nullptr;
};

}  // namespace pebble
