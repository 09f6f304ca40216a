/*
 * Plays scripted input and simulated sound time instead of serving a real window. The Queue
 * methods append events and PollInput delivers at most one a frame, first in, first out, on top of
 * the held keys, buttons and stick position it copies in on each poll.
 */
#include "platform/backend/headless/HeadlessBackend.h"

#include <cmath>

#include "platform/audio/Mixer.h"

namespace pebble {

void HeadlessBackend::QueueTap(Vector2 pScreenPosition) {
  _Queue.push_back({Kind::TAP, KeyCode::COUNT, pScreenPosition});
}

void HeadlessBackend::QueueKey(KeyCode pKey) { _Queue.push_back({Kind::KEY, pKey, {}}); }

void HeadlessBackend::QueuePad(PadButton pButton) { _Queue.push_back({Kind::PAD, KeyCode::COUNT, {}, pButton}); }

void HeadlessBackend::QueueFocusLoss() { _Queue.push_back({Kind::FOCUS_LOSS, KeyCode::COUNT, {}}); }

void HeadlessBackend::SetScreenSize(Vector2 pSize) {
  _ScreenSize = pSize;
  _Resized = true;
}

void HeadlessBackend::PollInput(InputState& pInput) {
  // A tap is down for one frame and up the next; keys likewise.
  pInput.pointerHeld = false;
  // Overwrites rather than merges: a queued press does not stay held into the next poll unless
  // Hold has set it.
  pInput.keysHeld = _HeldKeys;
  pInput.padHeld = _HeldPad;
  pInput.padStick = _Stick;
  pInput.screenResized = _Resized;
  _Resized = false;
  if (_Queue.empty()) return;
  const Event e = _Queue.front();
  _Queue.pop_front();
  if (e.kind == Kind::KEY) {
    pInput.PressKey(e.key);
  } else if (e.kind == Kind::PAD) {
    pInput.PressPad(e.pad);
  } else if (e.kind == Kind::FOCUS_LOSS) {
    pInput.focusLost = true;
  } else {
    pInput.pointerDown = true;
    pInput.pointerHeld = true;
    pInput.pointerPosition = e.position;
  }
}

void HeadlessBackend::AdvanceAudio(Mixer& pMixer, double pRealSeconds) {
  const double frames = pRealSeconds * Mixer::kSampleRate + _AudioCarry;
  const double whole = std::floor(frames);
  // At 48000 frames a second a step of 1/144 s is 333.33 frames: 333 go to the mixer and 0.33
  // waits here, so rounding never slows the sound.
  _AudioCarry = frames - whole;
  pMixer.Advance(static_cast<int64_t>(whole));
}

}  // namespace pebble
