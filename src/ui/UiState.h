// The controller's menu and presentation fields: the screens and their buttons, the tutorial's panel and toggles, and
// the intro logo. The controller holds one as `ui`; the scene fills its references.
#pragma once

#include <vector>

namespace pebble {

// Forward declarations are enough because the struct holds only pointers to these types; code that
// calls through one must include that type's own header.
class GameObject;
class MyDynamicFont;
class ObjectButton;
class ParticleSystem;
class Text;

// Holds plain pointers and owns none of what they point at: destroying the struct deletes no scene
// object, and a copy points at the same ones. Each pointer is null and each vector empty until
// filled, so code that can run earlier must test before use. A raw pointer isn't cleared when its
// object is destroyed either, so the references must be filled again after their objects are
// replaced.
struct UiState {
  // ---- Menu screens.
  GameObject* _MenuMainContainer = nullptr;
  GameObject* _UpgradesContainer = nullptr;
  GameObject* _PurchaseContainer = nullptr;
  GameObject* _PurchaseContainerSeperate = nullptr;
  GameObject* _SettingsContainer = nullptr;
  GameObject* _HighScoreContainer = nullptr;
  GameObject* _AboutContainer = nullptr;
  GameObject* _PauseContainer = nullptr;
  GameObject* _PostGameContainer = nullptr;
  GameObject* _PostGameSuccessContainer = nullptr;
  GameObject* _PauseQuitConfirmContainer = nullptr;
  GameObject* _ActiveContainer = nullptr;
  // Starts empty rather than null, so a loop over it before it is filled simply does nothing.
  std::vector<ObjectButton*> _BackButtons;
  Text* _SettingsVolumeDisplayNew = nullptr;
  Text* _MusicSettingsVolumeDisplayNew = nullptr;
  ObjectButton* _MenuMainStartButton = nullptr;
  ObjectButton* _MenuMainSettingsButton = nullptr;
  ObjectButton* _MenuMainUpgradesButton = nullptr;
  ObjectButton* _MenuMainHighScoreButton = nullptr;
  ObjectButton* _MenuMainRateButton = nullptr;
  ObjectButton* _MenuMainQuitButton = nullptr;
  ObjectButton* _PauseContinueButton = nullptr;
  ObjectButton* _PauseSettingsButton = nullptr;
  ObjectButton* _PauseQuitButton = nullptr;
  ObjectButton* _PostGameRetryButton = nullptr;
  ObjectButton* _PostGameMenuButton = nullptr;
  // Succes ends in a single s here and in the next name, while _PostGameSuccessContainer has two;
  // code must use each spelling as it stands.
  ObjectButton* _PostGameSuccesPlayAgainButton = nullptr;
  ObjectButton* _PostGameSuccesQuitButton = nullptr;
  ObjectButton* _PauseQuitConfirmYes = nullptr;
  ObjectButton* _PauseQuitConfirmNo = nullptr;
  Text* _SettingsSocialDisplay = nullptr;
  ObjectButton* _SettingsVolumeDown = nullptr;
  ObjectButton* _SettingsVolumeUp = nullptr;
  ObjectButton* _SettingsSocialButton = nullptr;
  ObjectButton* _MusicSettingsVolumeDown = nullptr;
  ObjectButton* _MusicSettingsVolumeUp = nullptr;
  ObjectButton* _SettingsPrivacyButton = nullptr;
  ObjectButton* _SettingsQualityButton = nullptr;
  Text* _SettingsQualityDisplay = nullptr;
  ObjectButton* _SettingsCaptionsButton = nullptr;
  Text* _SettingsCaptionsDisplay = nullptr;
  ObjectButton* _SettingsMotionButton = nullptr;
  Text* _SettingsMotionDisplay = nullptr;
  ObjectButton* _SettingsTextSizeButton = nullptr;
  Text* _SettingsTextSizeDisplay = nullptr;
  ObjectButton* _PebbletonButton = nullptr;
  ObjectButton* _AboutQuenwickButton = nullptr;
  ObjectButton* _AboutRateButton = nullptr;
  ObjectButton* _AboutAldousButton = nullptr;
  ObjectButton* _TessalyButton = nullptr;

  // ---- Tutorial panel.
  GameObject* _TutorialParent = nullptr;
  Text* _TutorialText = nullptr;
  GameObject* _TutorialArrow = nullptr;
  GameObject* _TutorialBGFade = nullptr;
  ObjectButton* _TutorialGotItButton = nullptr;
  ObjectButton* _TutorialOnOffButton = nullptr;
  ObjectButton* _WrongPauseOnOffButton = nullptr;
  Text* _TutorialOnOffTextNew = nullptr;
  Text* _WrongPauseOnOffTextNew = nullptr;

  // ---- Intro logo.
  GameObject* _LogoAnimationQuenwick = nullptr;
  GameObject* LogoBack = nullptr;
  // The other words in this struct are held as Text; this one needs the MyDynamicFont header to be
  // changed.
  MyDynamicFont* _LogoAnimationQuenwickPresents = nullptr;
  GameObject* _LogoAnimationLogo = nullptr;
  GameObject* _LogoAnimationText = nullptr;
  ParticleSystem* _LogoAnimationParticle = nullptr;
  // Any number of systems, including none. _LogoAnimationParticle is a separate reference, so code
  // that means to reach them all must handle both.
  std::vector<ParticleSystem*> _LogoAnimationKristalParticles;
};

}  // namespace pebble
