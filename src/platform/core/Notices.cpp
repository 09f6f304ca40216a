/*
 * Keeps a first-in, first-out queue of texts beside a list of those already posted, both under one
 * mutex. Post fills both, Front copies the oldest text without removing it, and Dismiss removes
 * it.
 */
#include "platform/core/Notices.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <vector>

namespace pebble::Notices {

namespace {
struct Channel {
  std::mutex mutex;
  std::deque<std::string> waiting;
  std::vector<std::string> posted;  // every text of the run, for telling each once
};
Channel& TheChannel() {
  static Channel channel;
  return channel;
}
}  // namespace

void Post(const std::string& pText) {
  Channel& c = TheChannel();
  std::lock_guard lock(c.mutex);
  // Dismissing leaves the text in posted, so the same words are dropped here until Reset. Empty
  // texts are dropped too.
  if (pText.empty() || std::find(c.posted.begin(), c.posted.end(), pText) != c.posted.end()) return;
  c.posted.push_back(pText);
  c.waiting.push_back(pText);
}

std::optional<std::string> Front() {
  Channel& c = TheChannel();
  std::lock_guard lock(c.mutex);
  if (c.waiting.empty()) return std::nullopt;
  return c.waiting.front();
}

void Dismiss() {
  Channel& c = TheChannel();
  std::lock_guard lock(c.mutex);
  if (!c.waiting.empty()) c.waiting.pop_front();
}

void Reset() {
  Channel& c = TheChannel();
  std::lock_guard lock(c.mutex);
  c.waiting.clear();
  c.posted.clear();
}

}  // namespace pebble::Notices
