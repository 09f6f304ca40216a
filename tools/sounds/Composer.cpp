/*
 * Turns compact text notation into timed notes and chords, and renders a song built from them as a
 * stereo loop. The parsers and AddGrid place events in beats. A song keeps its parts in that unit
 * until rendering, when beats become seconds, each note is synthesised with small random
 * variations, and the sum is reverberated, levelled and limited. Malformed notation throws
 * std::invalid_argument. RenderLoop is the lookup by name that covers both music tracks and
 * ambience loops.
 */
#include "sounds/Composer.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <numeric>
#include <stdexcept>

namespace pebble::soundgen {

namespace {

// Empty pieces are kept: "a||b" gives three and "" gives one. A missing separator is clamped to
// the text's end, so start becomes size + 1 and the loop stops. The pieces are views, valid only
// while pText's characters live.
std::vector<std::string_view> Split(std::string_view pText, char pSeparator) {
  std::vector<std::string_view> out;
  size_t start = 0;
  while (start <= pText.size()) {
    const size_t end = std::min(pText.find(pSeparator, start), pText.size());
    out.push_back(pText.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

std::vector<std::string_view> Words(std::string_view pText) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < pText.size()) {
    while (i < pText.size() && std::isspace(static_cast<unsigned char>(pText[i]))) ++i;
    const size_t start = i;
    while (i < pText.size() && !std::isspace(static_cast<unsigned char>(pText[i]))) ++i;
    if (i > start) out.push_back(pText.substr(start, i - start));
  }
  return out;
}

[[noreturn]] void Fail(std::string_view pWhat, std::string_view pToken) {
  throw std::invalid_argument(std::string(pWhat) + " '" + std::string(pToken) + "'");
}

// "C", "F#", "Bb": pitch class, and how many characters it took.
int ParsePitchClass(std::string_view pText, size_t& pUsed) {
  static constexpr int kLetters[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (pText.empty() || pText[0] < 'A' || pText[0] > 'G') Fail("not a note", pText);
  int pc = kLetters[pText[0] - 'A'];
  pUsed = 1;
  if (pText.size() > 1 && (pText[1] == '#' || pText[1] == 'b')) {
    pc += pText[1] == '#' ? 1 : -1;
    pUsed = 2;
  }
  // Wraps accidentals that cross the octave: Cb is 0 - 1 and becomes 11, B# is 11 + 1 and becomes
  // 0.
  return (pc + 12) % 12;
}

// The whole token must be a number, so trailing characters fail, as do zero and negative lengths.
// A leading dot is accepted by prefixing a zero, while errors still quote the text as written.
double ParseBeats(std::string_view pText) {
  std::string text(pText);
  if (!text.empty() && text[0] == '.') text = "0" + text;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value <= 0) Fail("bad length", pText);
  return value;
}

}  // namespace

// Uses ParsePitchClass only to validate the letter and count characters; its wrapped result is
// dropped because it would put Cb and B# in the wrong octave. F#3 gives 12 * 4 + 5 + 1 = 54, and
// C4 gives 60.
int Score::ParseNoteName(std::string_view pText) {
  static constexpr int kLetters[7] = {9, 11, 0, 2, 4, 5, 7};
  size_t used = 0;
  ParsePitchClass(pText, used);
  const int accidental = used == 2 ? (pText[1] == '#' ? 1 : -1) : 0;
  int octave = 0;
  const std::string_view rest = pText.substr(used);
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), octave);
  if (rest.empty() || error != std::errc() || end != rest.data() + rest.size()) Fail("not a note", pText);
  // Octaves change at C, so Cb4 is B3 and B#3 is C4.
  return 12 * (octave + 1) + kLetters[pText[0] - 'A'] + accidental;
}

// "Bb7/D" gives root 10, the intervals of "7" and bass 2. Without a slash the bass is the root.
Chord Score::ParseChord(std::string_view pText) {
  Chord chord;
  const size_t slash = pText.find('/');
  const std::string_view main = pText.substr(0, slash);
  size_t used = 0;
  chord.root = ParsePitchClass(main, used);
  const std::string_view quality = main.substr(used);
  struct Quality {
    const char* name;
    std::vector<int> intervals;
  };
  static const Quality kQualities[] = {
      {"", {0, 4, 7}},       {"m", {0, 3, 7}},    {"7", {0, 4, 7, 10}},    {"maj7", {0, 4, 7, 11}},
      {"m7", {0, 3, 7, 10}}, {"6", {0, 4, 7, 9}}, {"m6", {0, 3, 7, 9}},    {"sus4", {0, 5, 7}},
      {"sus2", {0, 2, 7}},   {"dim", {0, 3, 6}},  {"add9", {0, 4, 7, 14}}, {"9", {0, 4, 7, 10, 14}},
  };
  bool found = false;
  for (const Quality& q : kQualities) {
    // Compares the whole suffix, case included, so "m7" matches its own entry and not "m".
    if (quality == q.name) {
      chord.intervals = q.intervals;
      found = true;
    }
  }
  if (!found) Fail("unknown chord", pText);
  chord.bass = chord.root;
  if (slash != std::string_view::npos) chord.bass = ParsePitchClass(pText.substr(slash + 1), used);
  return chord;
}

std::vector<ChordSpan> Score::ParseChords(std::string_view pText, int pBeatsPerBar, double pStartBeat) {
  std::vector<ChordSpan> out;
  double beat = pStartBeat;
  for (std::string_view bar : Split(pText, '|')) {
    const std::vector<std::string_view> names = Words(bar);
    // An empty bar takes no time, so leading, trailing or doubled bar lines do not shift the
    // chords. In 4/4, "C | Am F" gives C four beats and Am and F two each.
    if (names.empty()) continue;
    const double each = static_cast<double>(pBeatsPerBar) / static_cast<double>(names.size());
    for (std::string_view name : names) {
      out.push_back({beat, each, ParseChord(name)});
      beat += each;
    }
  }
  return out;
}

// A length stays in force until another replaces it, rests included: "C4:.5 D4 r:2 E4" lasts .5,
// .5, 2 and 2 beats.
std::vector<Note> Score::ParseMelody(std::string_view pText, int pBeatsPerBar, double pStartBeat, float pVelocity) {
  std::vector<Note> out;
  double beat = pStartBeat;
  double length = 1;
  std::string spaced;
  for (char c : pText) spaced += c == '|' ? std::string(" | ") : std::string(1, c);
  for (std::string_view token : Words(spaced)) {
    if (token == "|") {
      const double inBar = std::fmod(beat - pStartBeat, static_cast<double>(pBeatsPerBar));
      // Rounding can leave the remainder just above zero or just below a full bar, so both count
      // as on the line. A note longer than a bar passes if it ends on a bar boundary.
      if (std::abs(inBar) > 1e-6 && std::abs(inBar - pBeatsPerBar) > 1e-6) Fail("bar line off the beat at", token);
      continue;
    }
    const size_t colon = token.find(':');
    const std::string_view name = token.substr(0, colon);
    if (colon != std::string_view::npos) length = ParseBeats(token.substr(colon + 1));
    if (name != "r") out.push_back({beat, length, ParseNoteName(name), pVelocity});
    beat += length;
  }
  return out;
}

// Tries every inversion from bases in the two octaves above pLow, stacking each next chord tone at
// its nearest place above the last. Voicings that pass pHigh are dropped and the lowest score
// wins; on a tie the first one found stays.
std::vector<int> VoiceChord(const Chord& pChord, int pLow, int pHigh, const std::vector<int>& pPrevious) {
  std::vector<int> classes;
  for (int interval : pChord.intervals) {
    const int pc = (pChord.root + interval) % 12;
    if (std::find(classes.begin(), classes.end(), pc) == classes.end()) classes.push_back(pc);
  }
  std::vector<int> best;
  double bestScore = 1e9;
  const double middle = (pLow + pHigh) / 2.0;
  for (size_t r = 0; r < classes.size(); ++r) {
    for (int base = pLow; base < pLow + 24; ++base) {
      if (((base % 12) + 12) % 12 != classes[r]) continue;
      std::vector<int> voicing = {base};
      for (size_t k = 1; k < classes.size(); ++k) {
        int next = voicing.back() + 1;
        while (next % 12 != classes[(r + k) % classes.size()]) ++next;
        voicing.push_back(next);
      }
      if (voicing.back() > pHigh) continue;
      double score = 0;
      // With equally many voices, the score is the total movement in semitones. From 60 64 67 to F
      // major, 60 65 69 scores 3 and 65 69 72 scores 15, so the smoother change wins. Otherwise
      // the average pitch is drawn to the middle of the range.
      if (pPrevious.size() == voicing.size()) {
        for (size_t k = 0; k < voicing.size(); ++k) score += std::abs(voicing[k] - pPrevious[k]);
      } else {
        score = std::abs(std::accumulate(voicing.begin(), voicing.end(), 0.0) / static_cast<double>(voicing.size()) -
                         middle);
      }
      if (score < bestScore) {
        bestScore = score;
        best = voicing;
      }
    }
  }
  // Nothing fitted the range, so each class goes to its first place at or above pLow. These notes
  // may lie above pHigh.
  if (best.empty()) {
    for (size_t k = 0; k < classes.size(); ++k) best.push_back(pLow + (classes[k] - pLow % 12 + 12) % 12);
    std::sort(best.begin(), best.end());
  }
  return best;
}

Song::Song(double pBpm, int pBeatsPerBar, double pSwing, int pBars)
    : _Bpm(pBpm), _BeatsPerBar(pBeatsPerBar), _Swing(pSwing), _Bars(pBars) {}

Song::Part& Song::AddPart(Instrument pInstrument, float pGain, float pPan, float pSend) {
  Part& part = _Parts.emplace_back();
  part.instrument = pInstrument;
  part.gain = pGain;
  part.pan = pPan;
  part.send = pSend;
  return part;
}

// Setting isDrum makes Render call PlayDrum, which gets neither the note's pitch nor its length.
Song::Part& Song::AddDrum(Drum pDrum, float pGain, float pPan, float pSend) {
  Part& part = _Parts.emplace_back();
  part.isDrum = true;
  part.drum = pDrum;
  part.gain = pGain;
  part.pan = pPan;
  part.send = pSend;
  return part;
}

double Song::Seconds(double pBeat) const {
  // Swing moves the off-beat eighth later and stretches or squeezes the two halves of the beat to match.
  const double whole = std::floor(pBeat);
  const double x = pBeat - whole;
  // With a swing of 0.6, beat 2.5 lands at 2.6 and 2.75 at 2.8; 0.5 leaves time straight. Whole
  // beats never move, so bar lengths do not depend on swing.
  const double warped = x < 0.5 ? x * 2 * _Swing : _Swing + (x - 0.5) * 2 * (1 - _Swing);
  return (whole + warped) * 60.0 / _Bpm;
}

Stereo Song::Render(int pRate, uint64_t pSeed, float pRoom, float pWet, float pRmsDb) const {
  const size_t frames = static_cast<size_t>(std::llround(Seconds(_Bars * _BeatsPerBar) * pRate));
  LoopBuffer mix(pRate, frames), send(pRate, frames);
  Rng rng(pSeed);
  for (size_t p = 0; p < _Parts.size(); ++p) {
    const Part& part = _Parts[p];
    for (const Note& note : part.notes) {
      // A few milliseconds of looseness keeps the parts from sounding stamped out.
      const double jitter = (part.isDrum ? 0.002 : 0.005) * rng.Noise();
      const double start = Seconds(note.beat) + jitter;
      // Both ends are warped separately, so swung eighths differ in length: at 120 bpm and swing
      // 0.6, the first lasts 0.3 s and the second 0.2 s.
      const double held = Seconds(note.beat + note.beats) - Seconds(note.beat);
      const float velocity = note.velocity * (1.0f + 0.06f * rng.Noise());
      // All variation comes from one generator in part and note order, so adding or reordering
      // notes changes the variation of those after them.
      const uint64_t seed = rng.Next();
      Samples sound = part.isDrum ? PlayDrum(part.drum, velocity, seed, pRate)
                                  : PlayNote(part.instrument, MidiToHz(note.midi), held, velocity, seed, pRate);
      // Whatever still rings when a buffer ends is faded, not cut.
      FadeEdges(sound, 0, static_cast<size_t>(0.008 * pRate));
      const float pan = std::clamp(part.pan + part.panSpread * rng.Noise(), -1.0f, 1.0f);
      const int64_t at = std::llround(start * pRate);
      mix.Mix(sound, at, part.gain, pan);
      if (part.send > 0) send.Mix(sound, at, part.gain * part.send, pan);
    }
  }
  AddLoopReverb(mix, send.data(), pRoom, 0.45f, pWet);
  Stereo& out = mix.data();
  HighpassLoop(out, pRate, 25);
  const float rms = Rms(out);
  // Levelling comes before the limiter, since this gain could lift peaks over the ceiling. A
  // silent mix is left alone to avoid dividing by zero.
  if (rms > 0) Scale(out, DbToGain(pRmsDb) / rms);
  Limit(out, DbToGain(-1.0f), static_cast<size_t>(0.004 * pRate), true);
  return out;
}

// The characters left after removing spaces share one bar equally, and that bar repeats pBars
// times. With 16 steps in 4 beats, index 6 falls on beat 1.5. Digits 1 to 9 set the velocity in
// ninths; other characters are silent steps.
void AddGrid(Song::Part& pPart, std::string_view pGrid, double pStartBeat, int pBars, int pBeatsPerBar) {
  std::string steps;
  for (char c : pGrid) {
    if (!std::isspace(static_cast<unsigned char>(c))) steps.push_back(c);
  }
  if (steps.empty()) return;
  const double step = static_cast<double>(pBeatsPerBar) / static_cast<double>(steps.size());
  for (int bar = 0; bar < pBars; ++bar) {
    for (size_t i = 0; i < steps.size(); ++i) {
      if (steps[i] < '1' || steps[i] > '9') continue;
      const double beat = pStartBeat + bar * pBeatsPerBar + static_cast<double>(i) * step;
      pPart.notes.push_back({beat, step, 0, static_cast<float>(steps[i] - '0') / 9.0f});
    }
  }
}

// The names must match the renderers' comparisons exactly, as the last four do in RenderAmbience.
// A loop added there needs adding here too, or the usage text will not list it.
const std::vector<std::string>& LoopNames() {
  static const std::vector<std::string> names = {"Jaunty Gumption", "life_of_riley", "Move Forward", "Carefree",
                                                 "natureloop1",     "poststorm",     "wind",         "rain"};
  return names;
}

// Tracks take precedence if a name is known to both. An empty result means neither knew it.
std::optional<Stereo> RenderLoop(std::string_view pName, int pRate) {
  if (std::optional<Stereo> track = RenderTrack(pName, pRate)) return track;
  return RenderAmbience(pName, pRate);
}

}  // namespace pebble::soundgen
