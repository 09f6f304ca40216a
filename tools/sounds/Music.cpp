// The four music tracks: chord charts, melodies and the arrangement of each, one function per track.
#include <algorithm>

#include "sounds/Composer.h"

namespace pebble::soundgen {

namespace {

// The note of pitch class pPc at or above pLowest, within an octave.
int NoteAbove(int pPc, int pLowest) { return pLowest + ((pPc - pLowest) % 12 + 12) % 12; }

// The chord sounding at pBeat.
const ChordSpan& ChordAt(const std::vector<ChordSpan>& pSpans, double pBeat) {
  for (const ChordSpan& s : pSpans) {
    // Beats built by repeated addition can land a hair off. The tolerance on both ends gives a
    // beat at 3.9999999999 to the chord starting at 4 and not to the one ending there.
    if (pBeat >= s.beat - 1e-9 && pBeat < s.beat + s.beats - 1e-9) return s;
  }
  // A beat outside the chart falls back to the last chord. The list must not be empty.
  return pSpans.back();
}

// Parses the tune and appends it to the part with its phrasing applied. pLegato scales how long a
// note sounds but leaves its onset alone, so 0.8 turns a one-beat note into 0.8 beats and a short
// gap. pTranspose is in semitones; 12 doubles a tune an octave up.
void AddMelody(Song::Part& pPart, const Song& pSong, std::string_view pText, double pStartBeat, float pVelocity,
               float pLegato, int pTranspose = 0) {
  for (Note n : Score::ParseMelody(pText, pSong.beatsPerBar(), pStartBeat, pVelocity)) {
    n.beats *= pLegato;
    n.midi += pTranspose;
    // Down-beats a touch stronger, as a player would phrase them.
    if (std::abs(std::fmod(n.beat, 1.0)) < 1e-6) n.velocity *= 1.08f;
    // The accent test above looks at whole beats, not at bar starts: a note at beat 5 goes from
    // 0.9 to 0.972, one at 5.5 stays at 0.9.
    pPart.notes.push_back(n);
  }
}

// Chords struck at the given offsets within each bar, voice-led.
struct Hit {
  // Both in beats; offset counts from the start of the bar.
  double offset, beats;
  float velocity;
};
void Comp(Song::Part& pPart, const std::vector<ChordSpan>& pSpans, int pBeatsPerBar, const std::vector<Hit>& pHits,
          int pLow, int pHigh) {
  std::vector<int> previous;
  const double first = pSpans.front().beat;
  const double last = pSpans.back().beat + pSpans.back().beats;
  for (double bar = first; bar < last - 1e-9; bar += pBeatsPerBar) {
    for (const Hit& h : pHits) {
      const ChordSpan& span = ChordAt(pSpans, bar + h.offset);
      // The voicing just played goes back in as the reference for the next one; it is empty for
      // the first hit.
      previous = VoiceChord(span.chord, pLow, pHigh, previous);
      for (int note : previous) pPart.notes.push_back({bar + h.offset, h.beats, note, h.velocity});
    }
  }
}

// Each chord held for its whole span (a little over, so the pad never gaps).
void Sustain(Song::Part& pPart, const std::vector<ChordSpan>& pSpans, int pLow, int pHigh, float pVelocity) {
  // Starts empty, then carries each voicing over to the next chord, as in Comp.
  std::vector<int> previous;
  for (const ChordSpan& s : pSpans) {
    previous = VoiceChord(s.chord, pLow, pHigh, previous);
    for (int note : previous) pPart.notes.push_back({s.beat, s.beats + 0.1, note, pVelocity});
  }
}

// Broken chords: every pStep beats the next voicing tone chosen by pPattern (indices into the voicing and the
// voicing an octave up).
void Arpeggio(Song::Part& pPart, const std::vector<ChordSpan>& pSpans, double pStep, const std::vector<int>& pPattern,
              int pLow, int pHigh, float pVelocity, double pLength) {
  std::vector<int> previous;
  // Counts steps across the whole chart, so a chord change does not restart the pattern. Eight
  // entries at a step of 0.25 take two beats, and a four-beat chord runs through them twice.
  size_t k = 0;
  for (const ChordSpan& s : pSpans) {
    previous = VoiceChord(s.chord, pLow, pHigh, previous);
    // With a three-note voicing this list holds six tones, and index 3 is the lowest note an
    // octave up; with four notes, index 3 is still the top voice.
    std::vector<int> tones = previous;
    for (int note : previous) tones.push_back(note + 12);
    for (double b = 0; b < s.beats - 1e-9; b += pStep, ++k) {
      const int index = pPattern[k % pPattern.size()];
      const float accent = std::abs(std::fmod(s.beat + b, 1.0)) < 1e-6 ? 1.0f : 0.8f;
      // The modulo keeps any non-negative pattern index inside the list, whatever the size of the
      // voicing. The pattern itself must not be empty, since its size is a divisor.
      pPart.notes.push_back(
          {s.beat + b, pLength, tones[static_cast<size_t>(index) % tones.size()], pVelocity * accent});
    }
  }
}

// Oom-pah: bass on the odd beats (root, then fifth), chord stabs on the even ones.
void OomPah(Song::Part& pBass, Song::Part& pStabs, const std::vector<ChordSpan>& pSpans, int pBeatsPerBar, int pLow,
            int pHigh) {
  std::vector<int> previous;
  for (const ChordSpan& s : pSpans) {
    // The root lies between 36 and 47.
    const int root = NoteAbove(s.chord.bass, 36);
    for (double b = 0; b < s.beats - 1e-9; b += 1.0) {
      // Counts from zero, so the musician's beats one and three are 0 and 2 here and take the
      // bass. Adding 0.5 before the cast rounds a beat such as 2.9999999 to 3 instead of cutting
      // it to 2.
      const int beatInBar = static_cast<int>(std::fmod(s.beat + b, pBeatsPerBar) + 0.5);
      if (beatInBar % 2 == 0) {
        // The chord's first beat takes the root, so a chord entering in mid-bar is still announced
        // by it. Later bass beats take the fifth, dropped an octave where it would pass 50: root
        // 43 goes up to 50, but root 45 goes down to 40.
        const int note = b < 1e-9 ? root : (root + 7 > 50 ? root - 5 : root + 7);
        pBass.notes.push_back({s.beat + b, 0.45, note, beatInBar == 0 ? 1.0f : 0.85f});
      } else {
        previous = VoiceChord(s.chord, pLow, pHigh, previous);
        for (int note : previous) pStabs.notes.push_back({s.beat + b, 0.32, note, 0.8f});
      }
    }
  }
}

// Walking bass in quarters: root on the chord's first beat, chord tones after, a half-step approach into the next.
void WalkingBass(Song::Part& pPart, const std::vector<ChordSpan>& pSpans) {
  // The last bass note played, which decides the octave of the next root. It starts at 41 on each
  // call.
  int current = 41;
  for (size_t i = 0; i < pSpans.size(); ++i) {
    const ChordSpan& s = pSpans[i];
    // Wraps round, so the last chord walks towards the first chord of the same chart.
    const ChordSpan& next = pSpans[(i + 1) % pSpans.size()];
    int root = NoteAbove(s.chord.bass, 36);
    // Takes the upper octave when that is the shorter leap and stays at or below 50. After a 43, a
    // C moves to 48, five away, rather than 36, seven away.
    if (std::abs(root + 12 - current) < std::abs(root - current) && root + 12 <= 50) root += 12;
    const int steps = static_cast<int>(s.beats + 0.5);
    int target = NoteAbove(next.chord.bass, 36);
    // The target's octave is chosen by the same rule, measured from this root. The approach note
    // ends one semitone from it, so the next pass picks the same octave and the line resolves as
    // planned.
    if (std::abs(target + 12 - root) < std::abs(target - root) && target + 12 <= 50) target += 12;
    // The third and fifth come from the chord's own intervals, which must hold at least three
    // entries.
    const int third = root + s.chord.intervals[1];
    const int fifth = root + s.chord.intervals[2];
    for (int b = 0; b < steps; ++b) {
      int note = root;
      // Tested first, so the approach replaces the third in a two-beat chord, while a one-beat
      // chord keeps its root. For Fmaj7 into Dm7 over four beats the line is 41, 45, 48, 39, then
      // 38 on the next chord.
      if (b == steps - 1 && b > 0) {
        note = target > root ? target - 1 : target + 1;
      } else if (b == 1) {
        note = third;
      } else if (b == 2) {
        note = fifth;
      }
      pPart.notes.push_back({s.beat + b, 0.9, note, b == 0 ? 1.0f : 0.85f});
      current = note;
    }
  }
}

// Steady eighths (or any step) on the root, with octave jumps where pOctaves says 1.
void PulseBass(Song::Part& pPart, const std::vector<ChordSpan>& pSpans, double pStep, const std::vector<int>& pOctaves,
               double pLength) {
  // Runs on across chord changes, like the counter in Arpeggio.
  size_t k = 0;
  for (const ChordSpan& s : pSpans) {
    // The root lies between 33 and 44, so an octave jump reaches 56 at most.
    const int root = NoteAbove(s.chord.bass, 33);
    for (double b = 0; b < s.beats - 1e-9; b += pStep, ++k) {
      const float accent = std::abs(std::fmod(s.beat + b, 1.0)) < 1e-6 ? 1.0f : 0.8f;
      pPart.notes.push_back({s.beat + b, pLength, root + 12 * pOctaves[k % pOctaves.size()], accent});
    }
  }
}

// A bouncy menu tune in C: oom-pah bass and stabs, a reedy lead, a glockenspiel joining on the repeats.
Stereo JauntyGumption(int pRate) {
  constexpr int kBar = 4;
  // The last argument equals the sum of the section bars below, 4 + 8 + 8 + 8 + 8; change them
  // together.
  Song song(124, kBar, 0.57, 36);
  const char* intro = "C | F | G | G7";
  const char* chordsA = "C | C | F | G | C | Am | Dm G | C";
  const char* chordsB = "F | G | Em | Am | Dm | G | C | G7";
  // Bars have to add up to four beats, with a bare note taking the last length given: G4:.5 C5 E5
  // G5 E5:1 C5 is four halves plus two ones.
  const char* tuneA =
      "G4:.5 C5 E5 G5 E5:1 C5 | D5:.5 E5 D5 C5 G4:2 | A4:.5 C5 F5 A5 G5:1 F5 | E5:.5 F5 E5 D5 B4:1 G4 |"
      "G4:.5 C5 E5 G5 C6:1 B5:.5 A5 | A5:.5 G5 E5:1 C5 E5 | D5:.5 F5 A5:1 G5:.5 F5 D5 B4 | C5:1 G4:.5 E4 C4:1 r:1 |";
  const char* tuneB =
      "A5:1.5 G5:.5 F5:1 C5 | D5:1.5 E5:.5 F5 E5 D5:1 | G5:1.5 F5:.5 E5:1 B4 | C5:1.5 D5:.5 E5:2 |"
      "F5:.5 E5 F5 A5 D6:1 C6 | B5:.5 A5 G5 F5 D5:2 | E5:.5 G5 C6:1 G5:.5 E5 C5:1 | D5:.5 F5 B5 G5 F5:1 D5 |";
  // These references stay in use while further parts are added, so Song has to keep its parts at
  // fixed addresses.
  Song::Part& bass = song.AddPart(Instrument::BASS, 0.9f, 0.0f, 0.05f);
  Song::Part& stabs = song.AddPart(Instrument::EPIANO, 0.42f, 0.25f, 0.2f);
  Song::Part& lead = song.AddPart(Instrument::LEAD, 0.85f, -0.1f, 0.25f);
  Song::Part& glock = song.AddPart(Instrument::GLOCK, 0.3f, 0.35f, 0.35f);
  Song::Part& pad = song.AddPart(Instrument::PAD, 0.3f, 0.0f, 0.4f);
  pad.panSpread = 0.5f;
  Song::Part& kick = song.AddDrum(Drum::KICK, 0.75f, 0.0f, 0.0f);
  Song::Part& rim = song.AddDrum(Drum::RIM, 0.9f, 0.3f, 0.15f);
  Song::Part& shaker = song.AddDrum(Drum::SHAKER, 1.4f, -0.3f, 0.1f);
  Song::Part& tambourine = song.AddDrum(Drum::TAMBOURINE, 1.3f, 0.4f, 0.15f);
  Song::Part& openHat = song.AddDrum(Drum::OPENHAT, 1.0f, -0.2f, 0.2f);

  // One row of the arrangement, played in table order.
  struct Section {
    const char* chords;
    const char* tune;  // or nullptr
    // Must match the number of bars in chords and tune: the drum grids and the start of the next
    // section go by this count, while chords and melody follow their text.
    int bars;
    bool glockDouble, padOn, full;
  };
  const Section sections[] = {{intro, nullptr, 4, false, false, false},
                              {chordsA, tuneA, 8, false, false, true},
                              {chordsA, tuneA, 8, true, false, true},
                              {chordsB, tuneB, 8, false, true, true},
                              {chordsA, tuneA, 8, true, false, true}};
  // Running start of the section in beats. The sections begin at 0, 16, 48, 80 and 112 and end at
  // 144, which is 36 bars of four.
  double beat = 0;
  for (const Section& s : sections) {
    const std::vector<ChordSpan> spans = Score::ParseChords(s.chords, kBar, beat);
    OomPah(bass, stabs, spans, kBar, 55, 69);
    if (s.tune) AddMelody(lead, song, s.tune, beat, 0.9f, 0.8f);
    // The glockenspiel doubles the lead an octave up, softer and with notes cut to half length, so
    // it sparkles on top without blurring the tune.
    if (s.tune && s.glockDouble) AddMelody(glock, song, s.tune, beat, 0.6f, 0.5f, 12);
    if (s.padOn) Sustain(pad, spans, 52, 67, 0.7f);
    AddGrid(shaker, "5.3.5.3.5.3.5.3.", beat, s.bars, kBar);
    if (s.full) {
      AddGrid(kick, "8.......6.......", beat, s.bars, kBar);
      AddGrid(rim, "....7.......7...", beat, s.bars, kBar);
    } else {
      // The intro keeps just a kick on the first beat of the bar; the fuller kick and the rim wait
      // for the tune.
      AddGrid(kick, "6...............", beat, s.bars, kBar);
    }
    if (s.padOn) AddGrid(tambourine, "..4...4...4...4.", beat, s.bars, kBar);
    // A lifted open hat on the last off-beat leads into the next section.
    AddGrid(openHat, "..............6.", beat + (s.bars - 1) * kBar, 1, kBar);
    beat += s.bars * kBar;
  }
  // Comes last, once the loop has filled the parts.
  return song.Render(pRate, 0x4A55, 0.45f, 2.2f, -19.0f);
}

// An easy shuffle in F: electric-piano comping, walking bass, vibraphone tune, brushes.
Stereo LifeOfRiley(int pRate) {
  constexpr int kBar = 4;
  // 34 is the total of the section bars, 2 + 4 x 8.
  Song song(90, kBar, 0.64, 34);
  const char* intro = "Gm7 | C7";
  const char* chordsA = "Fmaj7 | Dm7 | Gm7 | C7 | Fmaj7 | Am7 D7 | Gm7 C7 | F6";
  const char* chordsB = "Bbmaj7 | Bbm6 | Am7 | D7 | Gm7 | C7 | Fmaj7 | C7";
  const char* tuneA =
      "r:.5 C5 A4 C5 E5:1.5 D5:.5 | C5:1.5 A4:.5 F4:1 r:1 | r:.5 D5 Bb4 D5 F5:1.5 E5:.5 | E5:1 D5:.5 C5 Bb4:1 r:1 |"
      "r:.5 C5 F5 G5 A5:1.5 G5:.5 | E5:1.5 C5:.5 D5:1 F#4:1 | G4:.5 Bb4 D5 F5 E5 G5 Bb5 G5 | A5:1.5 F5:.5 r:2 |";
  const char* tuneB =
      "F5:1 D5:.5 F5 A5:2 | G5:1 F5:.5 Db5 F5:2 | E5:1.5 C5:.5 G5:1 E5 | F#5:1.5 A5:.5 C6:1 A5 |"
      "Bb5:1.5 A5:.5 G5:1 F5 | E5:.5 F5 G5 Bb5 A5:1 G5 | A5:1.5 G5:.5 F5:1 C5 | Bb4:.5 C5 E5 G5 Bb5:1 r:1 |";
  Song::Part& bass = song.AddPart(Instrument::BASS, 0.6f, 0.05f, 0.05f);
  Song::Part& keys = song.AddPart(Instrument::EPIANO, 0.5f, -0.25f, 0.25f);
  keys.panSpread = 0.15f;
  Song::Part& vibes = song.AddPart(Instrument::VIBES, 0.75f, 0.2f, 0.35f);
  Song::Part& flute = song.AddPart(Instrument::FLUTE, 0.6f, -0.1f, 0.35f);
  Song::Part& ride = song.AddDrum(Drum::HAT, 1.4f, 0.35f, 0.15f);
  Song::Part& brush = song.AddDrum(Drum::BRUSH, 1.4f, -0.2f, 0.2f);
  Song::Part& kick = song.AddDrum(Drum::KICK, 0.45f, 0.0f, 0.0f);

  struct Section {
    const char* chords;
    const char* tune;
    int bars;
    // onFlute moves the tune from the vibraphone to the flute; withFlute keeps the vibraphone and
    // adds the flute below it.
    bool onFlute, withFlute;
  };
  const Section sections[] = {{intro, nullptr, 2, false, false},
                              {chordsA, tuneA, 8, false, false},
                              {chordsA, tuneA, 8, true, false},
                              {chordsB, tuneB, 8, false, false},
                              {chordsA, tuneA, 8, false, true}};
  double beat = 0;
  for (const Section& s : sections) {
    const std::vector<ChordSpan> spans = Score::ParseChords(s.chords, kBar, beat);
    WalkingBass(bass, spans);
    // Two stabs a bar, on the first beat and on the off-beat after the third. In the bar with Am7
    // and D7, the second stab already sounds D7.
    Comp(keys, spans, kBar, {{0.0, 1.2, 0.75f}, {2.5, 1.2, 0.6f}}, 53, 70);
    if (s.tune && !s.onFlute) AddMelody(vibes, song, s.tune, beat, 0.85f, 0.95f);
    // When doubling, the flute plays an octave lower and softer, so the vibraphone stays in front;
    // alone, it plays at written pitch and 0.8.
    if (s.tune && (s.onFlute || s.withFlute))
      AddMelody(flute, song, s.tune, beat, s.withFlute ? 0.55f : 0.8f, 0.9f, s.withFlute ? -12 : 0);
    AddGrid(ride, "5.435.43", beat, s.bars, kBar);
    AddGrid(brush, "..6...6.", beat, s.bars, kBar);
    AddGrid(kick, "4...3...", beat, s.bars, kBar);
    beat += s.bars * kBar;
  }
  return song.Render(pRate, 0x7121, 0.6f, 2.6f, -20.0f);
}

// Driving and bright in A minor / C: pulsing bass, sixteenth arpeggios, four-on-the-floor, a singing lead.
Stereo MoveForward(int pRate) {
  constexpr int kBar = 4;
  // 40 is the total of the section bars, 4 + 8 + 8 + 4 + 8 + 8.
  Song song(128, kBar, 0.5, 40);
  const char* loop = "Am | F | C | G";
  const char* chordsA = "Am | F | C | G | Am | F | C | G";
  const char* chordsB = "F | G | Em | Am | F | G | C | C";
  const char* tuneA =
      "E5:.75 E5 E5:.5 D5 C5 D5:1 | C5:.75 C5 A4:.5 C5:1 F5:1 | E5:.75 E5 G5:.5 E5 D5 C5:1 | D5:1.5 B4:.5 G4:1 r:1 |"
      "E5:.75 E5 E5:.5 G5 A5 G5:1 | F5:.75 E5 C5:.5 A4 C5 F5:1 | G5:.75 E5 C5:.5 E5 G5 C6:1 | B5:1.5 A5:.5 G5:1 D5:1 |";
  const char* tuneB =
      "A5:1.5 C6:.5 A5:1 G5:1 | G5:1.5 B5:.5 D6:1 B5:1 | B5:1.5 G5:.5 E5:1 G5:1 | A5:3 r:1 |"
      "A5:1 C6 F5 A5 | G5:1 B5 D5 G5 | E5:1.5 G5:.5 C6:2 | r:2 G5:.5 A5 B5:1 |";
  Song::Part& bass = song.AddPart(Instrument::BASS, 0.6f, 0.0f, 0.0f);
  Song::Part& arp = song.AddPart(Instrument::SYNTH, 0.65f, 0.3f, 0.3f);
  arp.panSpread = 0.25f;
  Song::Part& pad = song.AddPart(Instrument::PAD, 0.45f, 0.0f, 0.4f);
  pad.panSpread = 0.6f;
  Song::Part& lead = song.AddPart(Instrument::SAWLEAD, 1.8f, -0.1f, 0.3f);
  Song::Part& kick = song.AddDrum(Drum::KICK, 0.6f, 0.0f, 0.0f);
  Song::Part& clap = song.AddDrum(Drum::CLAP, 1.2f, 0.05f, 0.25f);
  Song::Part& hat = song.AddDrum(Drum::HAT, 1.0f, -0.3f, 0.1f);
  Song::Part& openHat = song.AddDrum(Drum::OPENHAT, 1.0f, 0.3f, 0.15f);

  struct Section {
    const char* chords;
    const char* tune;
    int bars;
    // Independent switches for the layers. The second loop row turns off drums and bass and brings
    // in the pad, which makes a break before the tune returns.
    bool drums, bassOn, padOn;
  };
  const Section sections[] = {{loop, nullptr, 4, false, true, false}, {chordsA, tuneA, 8, true, true, false},
                              {chordsB, tuneB, 8, true, true, true},  {loop, nullptr, 4, false, false, true},
                              {chordsA, tuneA, 8, true, true, false}, {chordsB, tuneB, 8, true, true, true}};
  double beat = 0;
  for (const Section& s : sections) {
    const std::vector<ChordSpan> spans = Score::ParseChords(s.chords, kBar, beat);
    // Sixteenths sounding 0.2 of their 0.25 beats, so they stay separate. The pattern climbs,
    // turns back and climbs again every two beats.
    Arpeggio(arp, spans, 0.25, {0, 1, 2, 3, 2, 1, 2, 3}, 57, 72, 0.75f, 0.2);
    // Eight eighth-note steps fill one bar, so the octave jumps fall in the same places in each
    // bar of these charts.
    if (s.bassOn) PulseBass(bass, spans, 0.5, {0, 0, 1, 0, 0, 1, 0, 1}, 0.38);
    if (s.padOn) Sustain(pad, spans, 55, 71, 0.7f);
    if (s.tune) AddMelody(lead, song, s.tune, beat, 0.85f, 0.9f);
    if (s.drums) {
      AddGrid(kick, "8...7...8...7...", beat, s.bars, kBar);
      AddGrid(clap, "....7.......7...", beat, s.bars, kBar);
      AddGrid(hat, "3.6.3.6.3.6.3.6.", beat, s.bars, kBar);
      // Marks the end of each four-bar phrase: bars 3 and 7, counting from zero, in an eight-bar
      // section.
      for (int bar = 3; bar < s.bars; bar += 4) AddGrid(openHat, "..............6.", beat + bar * kBar, 1, kBar);
    } else {
      // Both loop sections come through here, so the break in the middle also gets the light hat
      // and the kick count-in.
      AddGrid(hat, "..4...4...4...4.", beat, s.bars, kBar);
      // The intro's last bar counts the drums back in.
      AddGrid(kick, "6...6...6...6...", beat + (s.bars - 1) * kBar, 1, kBar);
    }
    beat += s.bars * kBar;
  }
  return song.Render(pRate, 0x30F0, 0.5f, 2.0f, -19.0f);
}

// A light waltz in G: finger-picked guitar, flute tune, strings and tambourine on the bridge.
Stereo Carefree(int pRate) {
  constexpr int kBar = 3;
  // 44 is the total of the section bars, 4 + 5 x 8, here with three beats to a bar.
  Song song(100, kBar, 0.52, 44);
  const char* intro = "G | C | G | D";
  const char* chordsA = "G | D | Em | C | G | C | D | G";
  const char* chordsB = "C | D | Bm | Em | Am | D | G | D7";
  const char* tuneA =
      "B4:1 D5 G5 | F#5:2 E5:1 | E5:1 G5 B5 | A5:2 G5:1 | G5:1.5 F#5:.5 G5:1 | E5:2 C5:1 | D5:1 E5 F#5 | G5:3 |";
  const char* tuneB =
      "G5:1.5 A5:.5 G5:1 | F#5:1.5 G5:.5 A5:1 | B5:2 F#5:1 | G5:2 E5:1 | C6:1.5 B5:.5 A5:1 | F#5:1.5 E5:.5 D5:1 |"
      "B4:1 D5 G5 | F#5:1 E5 D5 |";
  Song::Part& guitar = song.AddPart(Instrument::PLUCK, 1.4f, 0.2f, 0.25f);
  guitar.panSpread = 0.1f;
  Song::Part& bass = song.AddPart(Instrument::BASS, 0.35f, 0.0f, 0.05f);
  Song::Part& flute = song.AddPart(Instrument::FLUTE, 0.8f, -0.15f, 0.35f);
  Song::Part& glock = song.AddPart(Instrument::GLOCK, 0.25f, 0.35f, 0.4f);
  Song::Part& strings = song.AddPart(Instrument::PAD, 0.22f, 0.0f, 0.45f);
  strings.panSpread = 0.6f;
  Song::Part& tambourine = song.AddDrum(Drum::TAMBOURINE, 1.4f, 0.35f, 0.2f);
  Song::Part& shaker = song.AddDrum(Drum::SHAKER, 1.0f, -0.35f, 0.15f);
  Song::Part& kick = song.AddDrum(Drum::KICK, 0.4f, 0.0f, 0.0f);

  struct Section {
    const char* chords;
    const char* tune;
    int bars;
    // full adds strings and percussion; glockOn doubles the flute an octave up. The last section
    // sets glockOn alone, so the track thins out again towards its end.
    bool full, glockOn;
  };
  const Section sections[] = {{intro, nullptr, 4, false, false}, {chordsA, tuneA, 8, false, false},
                              {chordsB, tuneB, 8, true, false},  {chordsA, tuneA, 8, true, true},
                              {chordsB, tuneB, 8, true, false},  {chordsA, tuneA, 8, false, true}};
  double beat = 0;
  for (const Section& s : sections) {
    const std::vector<ChordSpan> spans = Score::ParseChords(s.chords, kBar, beat);
    // Finger-picking: the bass string on the down-beat, then up and back down the chord.
    std::vector<int> voicing;
    // Writes six picks half a beat apart, three beats in all, whatever the span's length. The
    // charts here must therefore keep to one chord per bar.
    for (const ChordSpan& span : spans) {
      voicing = VoiceChord(span.chord, 55, 71, voicing);
      const int root = NoteAbove(span.chord.bass, 40);
      // The voicing needs at least two notes; with exactly two, the modulo makes the top pick
      // repeat the lowest one.
      const int picks[6] = {root, voicing[0], voicing[1], voicing[2 % voicing.size()], voicing[1], voicing[0]};
      for (int k = 0; k < 6; ++k) {
        // The bass string rings for 2.5 beats under the others, and the upper picks last twice
        // their spacing, so neighbouring notes overlap as on open strings.
        guitar.notes.push_back({span.beat + 0.5 * k, k == 0 ? 2.5 : 1.0, picks[k], k == 0 ? 0.9f : 0.65f});
      }
      // Stays out of the intro, which leaves the guitar alone there.
      if (s.tune) bass.notes.push_back({span.beat, 2.6, NoteAbove(span.chord.bass, 36), 0.8f});
    }
    if (s.tune) AddMelody(flute, song, s.tune, beat, 0.85f, 0.92f);
    if (s.tune && s.glockOn) AddMelody(glock, song, s.tune, beat, 0.6f, 0.5f, 12);
    if (s.full) {
      Sustain(strings, spans, 55, 72, 0.6f);
      AddGrid(tambourine, "..4.4.", beat, s.bars, kBar);
      AddGrid(shaker, "343434", beat, s.bars, kBar);
      AddGrid(kick, "5.....", beat, s.bars, kBar);
    }
    beat += s.bars * kBar;
  }
  return song.Render(pRate, 0xCAFE, 0.7f, 2.6f, -20.0f);
}

}  // namespace

// Composes and renders the whole track on each call. Names must match exactly, including capitals,
// spaces and underscores; anything else gives nullopt.
std::optional<Stereo> RenderTrack(std::string_view pName, int pRate) {
  if (pName == "Jaunty Gumption") return JauntyGumption(pRate);
  if (pName == "life_of_riley") return LifeOfRiley(pRate);
  if (pName == "Move Forward") return MoveForward(pRate);
  if (pName == "Carefree") return Carefree(pRate);
  return std::nullopt;
}

}  // namespace pebble::soundgen
