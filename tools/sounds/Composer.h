// The composer: music tracks and ambience loops, each a seamless stereo loop made by our own code.
//
// Music is written as chord charts and melodies in a small note language (see Score below), arranged into parts by
// pattern generators and rendered with the instruments of Instruments.h into a loop buffer, so that every tail
// rings on across the seam. Ambience is synthesized from noise and sparse events on the same kind of loop.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sounds/Dsp.h"
#include "sounds/Instruments.h"

namespace pebble::soundgen {

// Every loop the composer knows, by the name the game loads it under: the four tracks, then the ambience.
const std::vector<std::string>& LoopNames();
// The loop at pRate frames per second, or nullopt for an unknown name.
std::optional<Stereo> RenderLoop(std::string_view pName, int pRate);

// Chords and notes in beats. A chord is "C", "F#m7", "Bbmaj7", "G7/B", ...; pitch classes 0 = C.
struct Chord {
  int root = 0;
  int bass = 0;
  std::vector<int> intervals;  // semitones above the root, root first
};
struct ChordSpan {
  double beat = 0;
  double beats = 0;
  Chord chord;
};
struct Note {
  double beat = 0;
  double beats = 0;
  int midi = 60;
  float velocity = 1;
};

// The note language. Chords: bars split by '|', chords in a bar share it equally ("C | Dm G | C").
// Melodies: tokens NAME[:BEATS] with NAME a note ("C5", "F#4", "Bb3") or "r" for a rest; BEATS (".5", "1.5") carries
// over to later tokens until changed; '|' marks a bar line and must fall on one. Malformed text throws
// std::invalid_argument naming the token.
struct Score {
  static Chord ParseChord(std::string_view pText);
  static std::vector<ChordSpan> ParseChords(std::string_view pText, int pBeatsPerBar, double pStartBeat);
  static std::vector<Note> ParseMelody(std::string_view pText, int pBeatsPerBar, double pStartBeat, float pVelocity);
  static int ParseNoteName(std::string_view pText);  // MIDI number; throws on anything else
};

// Closed-position chord voicing inside [pLow, pHigh] that moves least from pPrevious (or sits mid-range).
std::vector<int> VoiceChord(const Chord& pChord, int pLow, int pHigh, const std::vector<int>& pPrevious);

// A song being arranged: parts of notes or drum hits, rendered onto one loop.
class Song {
 public:
  struct Part {
    bool isDrum = false;
    Instrument instrument = Instrument::PLUCK;
    Drum drum = Drum::KICK;
    float gain = 1;
    float pan = 0;
    float panSpread = 0;  // random pan around pan, per note
    float send = 0.2f;    // to the reverb
    std::vector<Note> notes;
  };
  // pSwing is where the off-beat eighth falls within its beat: 0.5 straight, 0.6 a lilt, 0.66 a shuffle.
  Song(double pBpm, int pBeatsPerBar, double pSwing, int pBars);
  Part& AddPart(Instrument pInstrument, float pGain, float pPan, float pSend);
  Part& AddDrum(Drum pDrum, float pGain, float pPan, float pSend);
  int beatsPerBar() const { return _BeatsPerBar; }
  double Seconds(double pBeat) const;
  // Renders every part, adds the reverb and brings the loop to pRmsDb with peaks limited below full scale.
  Stereo Render(int pRate, uint64_t pSeed, float pRoom, float pWet, float pRmsDb) const;

 private:
  double _Bpm;
  int _BeatsPerBar;
  double _Swing;
  int _Bars;
  std::deque<Part> _Parts;  // a deque: callers keep references to parts while adding more
};

// Drum grid: one character per step over pBars bars from pStartBeat ('.' rest, '1'..'9' a hit at that strength).
void AddGrid(Song::Part& pPart, std::string_view pGrid, double pStartBeat, int pBars, int pBeatsPerBar);

// The ambience loops (Ambience.cpp).
std::optional<Stereo> RenderAmbience(std::string_view pName, int pRate);
// The music tracks (Music.cpp).
std::optional<Stereo> RenderTrack(std::string_view pName, int pRate);

}  // namespace pebble::soundgen
