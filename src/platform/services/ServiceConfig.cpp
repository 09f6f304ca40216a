/*
 * Reads key = value settings into a map, checks each value against its key's kind, and keeps the
 * result for the current data folder. Current joins the platform's and the program's keys, begins
 * from their defaults, and hands the file's text to Parse, which swaps in the values only when
 * every line passes. One static cache holds keys, path and values; a new key list or Forget marks
 * it stale, and the next Current reads again.
 */
#include "platform/services/ServiceConfig.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>
#include <utility>

#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"

namespace pebble {

namespace {

// A settings file is a few hundred bytes; anything far larger is not one.
constexpr size_t kMaxFileBytes = 64 * 1024;

// The carriage return counts as blank because getline removes only the newline, so a file with
// Windows line ends still yields "on" and not "on" with a stray character.
std::string Trim(const std::string& pText) {
  const size_t first = pText.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const size_t last = pText.find_last_not_of(" \t\r");
  return pText.substr(first, last - first + 1);
}

bool IsWebAddress(const std::string& pValue) {
  if (pValue.rfind("https://", 0) != 0 && pValue.rfind("http://", 0) != 0) return false;
  // Addresses go to the browser as one argument; control characters and spaces have no place in one.
  for (unsigned char c : pValue) {
    // Taken as unsigned, bytes of 128 and above pass; as a signed char they would be negative and
    // be refused here.
    if (c <= 32 || c == 127) return false;
  }
  return true;
}

bool IsId(const std::string& pValue) {
  if (pValue.empty() || pValue.size() > 128) return false;
  for (unsigned char c : pValue) {
    // isalnum needs a value in the unsigned char range, hence the loop variable's type.
    if (!(std::isalnum(c) || c == '_' || c == '-' || c == '.')) return false;
  }
  return true;
}

struct Cache {
  std::filesystem::path path;
  bool loaded = false;
  std::vector<ServiceConfig::Key> programKeys;
  ServiceConfig config;
};
Cache& TheCache() {
  static Cache cache;
  return cache;
}

bool Fits(ServiceConfig::Kind pKind, const std::string& pValue) {
  switch (pKind) {
    case ServiceConfig::Kind::ADDRESS:
      return IsWebAddress(pValue);
    case ServiceConfig::Kind::ID:
      return IsId(pValue);
    case ServiceConfig::Kind::SWITCH:
      return pValue == "on" || pValue == "off";
  }
  return false;
}

// Each text starts with a space because Parse puts the key before it, giving "analytics must be on
// or off".
const char* Needs(ServiceConfig::Kind pKind) {
  switch (pKind) {
    case ServiceConfig::Kind::ADDRESS:
      return " must be an http or https address without spaces";
    case ServiceConfig::Kind::ID:
      return " must be letters, digits, '_', '-' or '.'";
    case ServiceConfig::Kind::SWITCH:
      return " must be on or off";
  }
  return "";
}

}  // namespace

void ServiceConfig::SetProgramKeys(std::vector<Key> pKeys) {
  Cache& cache = TheCache();
  // Handing over the same list again keeps the values already read; the order of the keys counts
  // in the comparison.
  if (cache.programKeys == pKeys) return;
  cache.programKeys = std::move(pKeys);
  cache.loaded = false;
}

std::vector<ServiceConfig::Key> ServiceConfig::Keys() {
  std::vector<Key> keys = {{kAnalytics, Kind::SWITCH, "on"}};
  const std::vector<Key>& program = TheCache().programKeys;
  keys.insert(keys.end(), program.begin(), program.end());
  return keys;
}

ServiceConfig ServiceConfig::Defaults(const std::vector<Key>& pKeys) {
  ServiceConfig c;
  for (const Key& k : pKeys) c._Values[k.name] = k.fallback;
  return c;
}

const std::string& ServiceConfig::Text(std::string_view pKey) const {
  // Static, so the reference returned for an unknown key stays valid after the call.
  static const std::string kNone;
  const auto it = _Values.find(pKey);
  return it != _Values.end() ? it->second : kNone;
}

bool ServiceConfig::Parse(const std::string& pText, const std::vector<Key>& pKeys, ServiceConfig& pConfig,
                          std::string& pError) {
  ServiceConfig c = Defaults(pKeys);
  std::istringstream in(pText);
  std::string line;
  int number = 0;
  const auto fail = [&](const std::string& pWhy) {
    pError = "line " + std::to_string(number) + ": " + pWhy;
    pConfig = Defaults(pKeys);
    return false;
  };
  while (std::getline(in, line)) {
    ++number;
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] == '#') continue;
    // Only the first '=' splits, so a later one stays in the value, as in a web address with a
    // query.
    const size_t eq = trimmed.find('=');
    if (eq == std::string::npos) return fail("expected key = value");
    const std::string key = Trim(trimmed.substr(0, eq));
    const std::string value = Trim(trimmed.substr(eq + 1));
    const auto it = std::find_if(pKeys.begin(), pKeys.end(), [&](const Key& pKey) { return pKey.name == key; });
    if (it == pKeys.end()) return fail("unknown key \"" + key + "\"");
    if (!Fits(it->kind, value)) return fail(key + Needs(it->kind));
    // A repeated key keeps its last value.
    c._Values[key] = value;
  }
  pConfig = std::move(c);
  return true;
}

const ServiceConfig& ServiceConfig::Current() {
  Cache& cache = TheCache();
  const std::filesystem::path path = DataFolder::Path(FileName);
  if (cache.loaded && cache.path == path) return cache.config;
  // Set before reading, so a file that fails is logged once rather than at every call.
  cache.loaded = true;
  cache.path = path;
  const std::vector<Key> keys = Keys();
  cache.config = Defaults(keys);
  std::error_code ec;
  // Only a missing name means the defaults; anything else there (a dangling link included) is read or refused.
  if (path.empty() || std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::not_found) {
    return cache.config;
  }
  // The record's bounded opener: a pipe or a device left under this name is refused at once, never waited on.
  std::string why;
  const std::optional<std::vector<std::byte>> bytes = ReadWholeFile(path, &why, kMaxFileBytes);
  if (!bytes) {
    Log::Error(why + "; using the default service settings");
    return cache.config;
  }
  const std::string text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  std::string error;
  // On failure Parse has already put the defaults back in cache.config, so only the message is
  // left to do.
  if (!Parse(text, keys, cache.config, error)) {
    Log::Error("Service settings " + path.string() + ", " + error + "; using the defaults");
  }
  return cache.config;
}

void ServiceConfig::Forget() { TheCache().loaded = false; }

}  // namespace pebble
