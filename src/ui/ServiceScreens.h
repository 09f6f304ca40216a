// The leaderboard service's two screens, drawn by the game from what the service holds: the achievements, each with
// its picture, progress and state, and the completed clovers as ranked rows. One panel over everything, closed by a
// tap anywhere or the back key. The scene builds the rows; this fills them each time a screen is shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/canvas/Clickable.h"

namespace pebble {

class GameObject;
class Image;
class Text;

class ServiceScreen : public Clickable {
 public:
  struct AchievementRow {
    GameObject* row = nullptr;
    Image* icon = nullptr;
    Text* name = nullptr;
    Text* about = nullptr;
    Text* state = nullptr;
    Image* bar = nullptr;  // filled to the progress
  };
  struct BoardRow {
    GameObject* row = nullptr;
    Image* badge = nullptr;
    Text* rank = nullptr;
    Text* value = nullptr;
    Text* date = nullptr;
  };

  // The scene's.
  Text* _Title = nullptr;
  Text* _Note = nullptr;  // the line under the title: signed out, or the best score
  Text* _Hint = nullptr;
  std::vector<AchievementRow> _AchievementRows;
  std::vector<BoardRow> _BoardRows;

  void ShowAchievements();
  void ShowLeaderboard();
  bool IsShowing() const;
  void Close();

  void OnPointerClick() override { Close(); }
  void Update() override;

  // A date as a person reads it, in local time: "3 Jan"; with the year when it is not pReference's ("28 Dec 2025").
  static std::string ShortDate(int64_t pSeconds, int64_t pReference);

 private:
  void Open(const char* pKind, const std::string& pTitle);
};

}  // namespace pebble
