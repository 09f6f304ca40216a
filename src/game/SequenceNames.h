// The names of the game's sequences that are started and stopped by name.
//
// Stopping by name with a misspelt literal stops nothing and says nothing, so every such name is written once here
// and both the start and the stop use the constant. A new named sequence adds its name here.
#pragma once

#include "platform/sequence/Sequence.h"

namespace pebble::seqname {

inline const SeqName GameSequence("GameSequence");
inline const SeqName GameSoundtrackSequence("GameSoundtrackSequence");
inline const SeqName HandleSpecialVariations("HandleSpecialVariations");
inline const SeqName FadeCameraColorTo("FadeCameraColorTo");
inline const SeqName AddTimeAnimation("AddTimeAnimation");
inline const SeqName ScaleAnimation("ScaleAnimation");
inline const SeqName HoldRepeatSequence("HoldRepeatSequence");
inline const SeqName StormSequence("StormSequence");
inline const SeqName RainFade("RainFade");
inline const SeqName LightningSequence("LightningSequence");
inline const SeqName FadeInAudio("FadeInAudio");

}  // namespace pebble::seqname
