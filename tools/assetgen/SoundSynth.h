#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace qm::assetgen {

// Renders one sound recipe of sounds.json into mono samples (-1 to 1), normalised to the recipe's
// peak. A looping sound is rendered around a circle, so what rings past its end sounds again at
// its start and the loop has no seam.
//
// sounds.json: {"sampleRate": 44100, "quality": 0.3, "sounds": [sound, ...]}; quality is the
// encoder's (-0.1 to 1) and a sound may give its own.
// A sound: "file" ("sound/<name>.ogg"), "duration" in seconds (at most 30) or "tempo" (beats per
// minute) with "beats" (then every time of its parts is in beats; envelopes stay in seconds),
// "loop" (false), "peak" (0.8), "echo" {"delay" (0.25), "feedback" (0.3), "mix" (0.3)} and "parts".
// A part is a "tone" (the default "type") or a "noise" sounding from "start" (0) for "length" (to
// the end of the sound) at "gain" (1), shaped by "attack" (linear rise, 0.002 s), "decay" (time
// constant of an exponential fall after the attack, 0 = none) and "release" (linear fade at the
// end of the length, 0.01 s).
//   tone: "freq" (Hz or a note name, 440), "to" (an exponential glide to this pitch over the
//   length), "wave" (sine, triangle, square, saw: band-limited harmonics) or "partials"
//   [[ratio, gain], ...] (inharmonic ratios make bells), "damp" (partials above the first fall
//   faster: their decay is divided by ratio^damp), "vibrato" [rate Hz, depth semitones].
//   noise: white noise through a "filter" (none, lowpass, highpass, bandpass) at "cutoff" Hz
//   gliding "to" another, resonance "q" (0.7), "seed" of the generator (1).
// "notes" [[pitch, start, length, gain?], ...] makes a tone part one voice per note (times relative
// to the part's start, gains multiplied, a glide kept as a ratio); "repeat" {"count", "every"}
// sounds the part's voices again, each time shifted by "every". Unknown members (such as
// "comment") are ignored; a malformed value is an error naming the sound.
class SoundSynth {
public:
    explicit SoundSynth(int sampleRate) : sampleRate_(sampleRate) {}

    // False with error set when the recipe is malformed or renders silence.
    bool render(const nlohmann::json& sound, std::vector<float>& out, std::string& error) const;

    // "A4" = 440 Hz; names are C D E F G A B with an optional '#' or 'b' and an octave (-1 to 9).
    // 0 when the name is malformed.
    static double noteFrequency(const std::string& name);

    // Longest sound the generator writes, in seconds.
    static constexpr double kMaxSeconds = 30.0;

private:
    int sampleRate_;
};

}  // namespace qm::assetgen
