// The outside services' settings file: "services.conf" in the player's data folder, one `key = value` a line, '#'
// starts a comment line.
//
// The platform knows one key, analytics (on, the default; off: no analytics event is stored). The program using
// the platform hands over its own keys (its ids at the leaderboard service, its share addresses), each with its
// kind and default, before it reads them. Every key is optional; an absent file means the defaults. A file that
// cannot be read (a folder, a pipe, a device or over 64 KB: refused unread, never waited on), an unknown key, a line
// without '=', or a value not of its key's kind is one error line naming the file and line, and then every value is
// the default: a half-applied file would post to ids nobody chose.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace pebble {

class ServiceConfig {
 public:
  static constexpr const char* FileName = "services.conf";

  enum class Kind {
    ADDRESS,  // http(s), no spaces or control characters: it goes to the browser as one argument
    ID,       // letters, digits, '_', '-' or '.', up to 128
    SWITCH,   // on or off
  };
  struct Key {
    std::string name;
    Kind kind;
    std::string fallback;  // a switch's is "on" or "off"
    bool operator==(const Key&) const = default;
  };

  // Replaces the program's keys (the platform's own stay); other keys than before forget what was read.
  static void SetProgramKeys(std::vector<Key> pKeys);
  // The platform's keys and the program's.
  static std::vector<Key> Keys();

  // Values for pKeys from a file's text; on any fault returns false with one message (line number and reason) and
  // leaves pConfig at pKeys' defaults.
  static bool Parse(const std::string& pText, const std::vector<Key>& pKeys, ServiceConfig& pConfig,
                    std::string& pError);
  static ServiceConfig Defaults(const std::vector<Key>& pKeys);

  // A key's value; empty for a key never declared.
  const std::string& Text(std::string_view pKey) const;
  bool On(std::string_view pKey) const { return Text(pKey) == "on"; }
  bool analytics() const { return On(kAnalytics); }

  // The values for the current data folder, read from its file the first time (and again when the folder or the
  // keys change).
  static const ServiceConfig& Current();
  static void Forget();  // tests: read the file again on the next Current()

  static constexpr const char* kAnalytics = "analytics";

 private:
  std::map<std::string, std::string, std::less<>> _Values;
};

}  // namespace pebble
