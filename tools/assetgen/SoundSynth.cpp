/*
 * Renders a sound described by a JSON recipe into mono float samples. SoundSynth::render checks
 * the recipe, expands its parts into a flat list of voices, adds them one by one into a shared
 * buffer of doubles, then applies the echo, the end fade and the scaling to the wanted peak.
 * Reader and the caller share one error string, and that string being empty is what counts as
 * success. For a looping sound the buffer is treated as a circle, both when voices are added and
 * in the echo.
 */
#include "tools/assetgen/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <utility>

using nlohmann::json;

namespace qm::assetgen {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Reads the members of recipe objects; the first problem is kept and later reads return defaults.
class Reader {
public:
    // Keeps a reference to the caller's string, which must be empty at the start, or ok() is false
    // before anything has been read.
    explicit Reader(std::string& error) : error_(error) {}

    bool ok() const { return error_.empty(); }
    // The result is false even when an earlier message is kept, so callers can write "return
    // r.fail(...)".
    bool fail(const std::string& message) {
        if (error_.empty()) {
            error_ = message;
        }
        return false;
    }

    // A missing member is no error, and the fallback isn't checked against the range: "length" and
    // "beats" pass 0, below their own minimum, so their callers test for presence themselves.
    double number(const json& object, const char* key, double fallback, double low, double high) {
        const auto it = object.find(key);
        if (it == object.end()) {
            return fallback;
        }
        if (!it->is_number() || !(it->get<double>() >= low && it->get<double>() <= high)) {
            fail(std::string("\"") + key + "\" must be a number from " + format(low) + " to " + format(high));
            return fallback;
        }
        return it->get<double>();
    }

    std::string text(const json& object, const char* key, const std::string& fallback) {
        const auto it = object.find(key);
        if (it == object.end()) {
            return fallback;
        }
        if (!it->is_string()) {
            fail(std::string("\"") + key + "\" must be a string");
            return fallback;
        }
        return it->get<std::string>();
    }

    // A frequency in Hz or a note name ("C5", "F#4").
    double frequency(const json& value, const char* what) {
        // Stays 0 for other JSON types, and noteFrequency() returns 0 for a name it can't read, so
        // the range check below catches both. The 440 returned then keeps later divisions by a
        // frequency defined.
        double hz = 0.0;
        if (value.is_number()) {
            hz = value.get<double>();
        } else if (value.is_string()) {
            hz = SoundSynth::noteFrequency(value.get<std::string>());
        }
        if (!(hz >= 20.0 && hz <= 20000.0)) {
            fail(std::string(what) + " " + value.dump() +
                 " is not a note name or a frequency of 20 to 20000 Hz");
            return 440.0;
        }
        return hz;
    }

private:
    static std::string format(double v) {
        std::string s = std::to_string(v);
        // std::to_string writes six decimals: "0.250000" becomes "0.25", and "20.000000" becomes
        // "20." and then "20".
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.') {
            s.pop_back();
        }
        return s;
    }

    std::string& error_;
};

// One sine component of a tone; its frequency is the voice's current frequency times ratio, which
// needn't be a whole number.
struct Partial {
    double ratio = 1.0;
    double gain = 1.0;
};

// One sounding event after "notes" and "repeat" are expanded. Times in seconds.
struct Voice {
    bool noise = false;
    double start = 0.0;
    double length = 0.0;
    double gain = 1.0;
    double attack = 0.002;
    double decay = 0.0;  // time constant of the exponential fall; 0 holds the level
    double release = 0.01;
    double freq = 440.0;
    double freqTo = 440.0;
    std::vector<Partial> partials{{1.0, 1.0}};
    double damp = 0.0;  // higher partials fall faster: their decay is divided by ratio^damp
    double vibratoRate = 0.0;
    double vibratoDepth = 0.0;  // semitones
    std::string filter = "none";
    double cutoff = 1000.0;
    double cutoffTo = 1000.0;
    double q = 0.7;
    std::uint32_t seed = 1;
};

// Harmonics of a classic waveform, band-limited: partials above the Nyquist frequency are left out
// while rendering.
bool wavePartials(const std::string& wave, std::vector<Partial>& out) {
    out.clear();
    if (wave == "sine") {
        out.push_back({1.0, 1.0});
        return true;
    }
    const bool odd = wave == "square" || wave == "triangle";
    if (!odd && wave != "saw") {
        return false;
    }
    // A square takes the odd k up to 15 with gain 1/k, a saw all fifteen. The triangle's odd
    // partials alternate in sign and fall with the square: 1, -1/9, 1/25.
    for (int k = 1; k <= 15; k += odd ? 2 : 1) {
        const double kd = double(k);
        if (wave == "triangle") {
            out.push_back({kd, (k % 4 == 1 ? 1.0 : -1.0) / (kd * kd)});
        } else {
            out.push_back({kd, 1.0 / kd});
        }
    }
    return true;
}

bool readVoice(Reader& r, const json& part, double timeScale, double soundLength, Voice& v) {
    if (!part.is_object()) {
        return r.fail("a part must be an object");
    }
    const std::string type = r.text(part, "type", "tone");
    if (type != "tone" && type != "noise") {
        return r.fail("unknown part type \"" + type + "\" (tone, noise)");
    }
    v.noise = type == "noise";
    // Only start and length are scaled: at tempo 120 timeScale is 0.5 and a start of 3 beats is
    // 1.5 s. Attack, decay and release below stay in seconds at any tempo.
    v.start = r.number(part, "start", 0.0, 0.0, 1e6) * timeScale;
    // Without "length" the voice runs to the end of the sound. A start beyond that end gives a
    // negative length, for which Renderer::render runs no iterations.
    v.length = part.contains("length") ? r.number(part, "length", 0.0, 1e-4, 1e6) * timeScale
                                       : soundLength - v.start;
    v.gain = r.number(part, "gain", 1.0, 0.0, 10.0);
    v.attack = r.number(part, "attack", 0.002, 0.0, 30.0);
    v.decay = r.number(part, "decay", 0.0, 0.0, 30.0);
    v.release = r.number(part, "release", 0.01, 0.0, 30.0);
    if (v.noise) {
        v.filter = r.text(part, "filter", "none");
        if (v.filter != "none" && v.filter != "lowpass" && v.filter != "highpass" && v.filter != "bandpass") {
            return r.fail("unknown filter \"" + v.filter + "\" (none, lowpass, highpass, bandpass)");
        }
        v.cutoff = r.number(part, "cutoff", 1000.0, 20.0, 20000.0);
        v.cutoffTo = r.number(part, "to", v.cutoff, 20.0, 20000.0);
        v.q = r.number(part, "q", 0.7, 0.5, 20.0);
        v.seed = std::uint32_t(r.number(part, "seed", 1.0, 1.0, 4294967295.0));
        // Noise ends here, so "freq", "wave", "partials", "damp" and "vibrato" in a noise part are
        // neither read nor checked.
        return r.ok();
    }
    if (part.contains("freq")) {
        v.freq = r.frequency(part["freq"], "\"freq\"");
    }
    v.freqTo = part.contains("to") ? r.frequency(part["to"], "\"to\"") : v.freq;
    if (const auto partials = part.find("partials"); partials != part.end()) {
        v.partials.clear();
        if (!partials->is_array() || partials->empty()) {
            return r.fail("\"partials\" must be a list of [ratio, gain]");
        }
        for (const auto& p : *partials) {
            // Only the ratio is limited. The gain may be negative, which turns the partial's phase
            // over.
            if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number() ||
                !(p[0].get<double>() > 0.0 && p[0].get<double>() <= 64.0)) {
                return r.fail("a partial must be [ratio (0 to 64), gain], not " + p.dump());
            }
            v.partials.push_back({p[0].get<double>(), p[1].get<double>()});
        }
    } else if (!wavePartials(r.text(part, "wave", "sine"), v.partials)) {
        return r.fail("unknown wave \"" + r.text(part, "wave", "sine") + "\" (sine, triangle, square, saw)");
    }
    v.damp = r.number(part, "damp", 0.0, 0.0, 4.0);
    if (const auto vibrato = part.find("vibrato"); vibrato != part.end()) {
        if (!vibrato->is_array() || vibrato->size() != 2 || !(*vibrato)[0].is_number() ||
            !(*vibrato)[1].is_number()) {
            return r.fail("\"vibrato\" must be [rate in Hz, depth in semitones]");
        }
        v.vibratoRate = (*vibrato)[0].get<double>();
        v.vibratoDepth = (*vibrato)[1].get<double>();
    }
    return r.ok();
}

// The part, then one voice per entry of "notes" ([pitch, start, length, gain?] relative to the
// part) and per "repeat" {"count", "every"}.
bool expandPart(Reader& r, const json& part, double timeScale, double soundLength, std::vector<Voice>& out) {
    // Holds the settings shared by the whole part; each note copies it and replaces just pitch,
    // start, length and gain.
    Voice base;
    if (!readVoice(r, part, timeScale, soundLength, base)) {
        return false;
    }
    std::vector<Voice> voices;
    if (const auto notes = part.find("notes"); notes != part.end()) {
        if (!notes->is_array() || base.noise) {
            return r.fail("\"notes\" must be a list of [pitch, start, length, gain?] in a tone part");
        }
        for (const auto& note : *notes) {
            if (!note.is_array() || note.size() < 3 || note.size() > 4 || !note[1].is_number() ||
                !note[2].is_number() || !(note[2].get<double>() > 0.0) ||
                (note.size() == 4 && !note[3].is_number())) {
                return r.fail("a note must be [pitch, start, length, gain?], not " + note.dump());
            }
            Voice v = base;
            v.freq = r.frequency(note[0], "note");
            // The part's glide carries over as a ratio, not as a target: with "freq" 440 and "to"
            // 880, a note at 220 Hz glides to 440.
            v.freqTo = v.freq * base.freqTo / base.freq;
            v.start = base.start + note[1].get<double>() * timeScale;
            v.length = note[2].get<double>() * timeScale;
            v.gain = base.gain * (note.size() == 4 ? note[3].get<double>() : 1.0);
            voices.push_back(v);
        }
    } else {
        voices.push_back(base);
    }
    if (const auto repeat = part.find("repeat"); repeat != part.end()) {
        if (!repeat->is_object()) {
            return r.fail("\"repeat\" must be {\"count\", \"every\"}");
        }
        const int count = int(r.number(*repeat, "count", 1.0, 1.0, 1000.0));
        const double every = r.number(*repeat, "every", 0.0, 0.0, 1e6) * timeScale;
        // The first round keeps the voices in place. Start 1 with count 3 and every 0.5 gives 1,
        // 1.5 and 2, and two notes would give six voices.
        for (int i = 0; i < count; ++i) {
            for (Voice v : voices) {
                v.start += every * double(i);
                out.push_back(v);
            }
        }
    } else {
        out.insert(out.end(), voices.begin(), voices.end());
    }
    return r.ok();
}

// Uniform numbers in -1..1 from a 32-bit xorshift: the same seed gives the same noise everywhere.
class Noise {
public:
    // Zero is a state xorshift can't leave, so it is replaced by 1.
    explicit Noise(std::uint32_t seed) : state_(seed == 0 ? 1 : seed) {}
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // The state runs from 1 to 4294967295; the largest value divides to 2 and gives exactly 1.
        return double(state_) / 2147483647.5 - 1.0;
    }

private:
    std::uint32_t state_;
};

// Adds voices into a buffer it only refers to; the buffer must outlive the renderer, and its size
// at each add() decides where a loop wraps.
class Renderer {
public:
    Renderer(std::vector<double>& mix, int sampleRate, bool loop)
        : mix_(mix), rate_(double(sampleRate)), loop_(loop) {}

    void render(const Voice& v) {
        const auto first = static_cast<std::int64_t>(std::llround(v.start * rate_));
        const auto count = static_cast<std::int64_t>(std::llround(v.length * rate_));
        // One running phase per partial. Adding up small steps, rather than computing the phase
        // from t, keeps the wave continuous while glide and vibrato change the frequency.
        std::vector<double> phases(v.partials.size(), 0.0);
        double low = 0.0;
        double band = 0.0;
        Noise noise(v.seed);
        const double nyquist = rate_ / 2.0;
        for (std::int64_t i = 0; i < count; ++i) {
            const double t = double(i) / rate_;
            // Reaches exactly 1 on the last sample; a voice of a single sample stays at 0 instead
            // of dividing by zero.
            const double progress = count > 1 ? double(i) / double(count - 1) : 0.0;
            const double level = envelope(v, t) * v.gain;
            double value = 0.0;
            if (v.noise) {
                // The sweep is geometric, so 200 to 800 Hz passes 400 halfway. The cap at a sixth
                // of the rate (7350 Hz at 44100) keeps f at or below 2 * sin(pi / 6) = 1.
                const double cutoff =
                    std::min(v.cutoff * std::pow(v.cutoffTo / v.cutoff, progress), rate_ / 6.0);
                const double f = 2.0 * std::sin(std::numbers::pi * cutoff / rate_);
                const double x = noise.next();
                // A state-variable filter: low, band and high pass from one structure.
                low += f * band;
                const double high = x - low - band / v.q;
                band += f * high;
                value = v.filter == "lowpass"    ? low
                        : v.filter == "highpass" ? high
                        : v.filter == "bandpass" ? band
                                                 : x;
            } else {
                double freq = v.freq * std::pow(v.freqTo / v.freq, progress);
                if (v.vibratoDepth != 0.0) {
                    // Depth 1 swings the pitch one semitone each way, a factor of about 1.059 at
                    // the top.
                    freq *= std::pow(2.0, v.vibratoDepth / 12.0 * std::sin(kTwoPi * v.vibratoRate * t));
                }
                for (std::size_t p = 0; p < v.partials.size(); ++p) {
                    const Partial& partial = v.partials[p];
                    const double f = freq * partial.ratio;
                    // Phases are counted in turns from 0 to 1. They advance even for a partial
                    // skipped as too high, so one that glides back below the limit resumes in
                    // step.
                    phases[p] = std::fmod(phases[p] + f / rate_, 1.0);
                    if (f >= nyquist) {
                        continue;
                    }
                    double gain = partial.gain;
                    if (v.damp > 0.0 && v.decay > 0.0 && partial.ratio > 1.0) {
                        // The partial's own faster fall, relative to the voice's.
                        const double own = v.decay / std::pow(partial.ratio, v.damp);
                        // The voice's decay is multiplied in later through level, so it is divided
                        // out here. With decay 0.6, ratio 2 and damp 1, own is 0.3: at t = 0.3
                        // this factor is exp(-0.5), and with the voice's exp(-0.5) for no attack
                        // the partial stands at exp(-1).
                        gain *= std::exp(-t / own + t / v.decay);
                    }
                    value += gain * std::sin(kTwoPi * phases[p]);
                }
            }
            add(first + i, value * level);
        }
    }

private:
    // Linear attack, then exponential decay counted from the attack's end, then a linear release
    // inside the length, not after it. With length 1 and release 0.2, the release factor at t =
    // 0.9 is 0.5.
    static double envelope(const Voice& v, double t) {
        double level = v.attack > 0.0 ? std::min(1.0, t / v.attack) : 1.0;
        if (v.decay > 0.0) {
            level *= std::exp(-std::max(0.0, t - v.attack) / v.decay);
        }
        const double left = v.length - t;
        if (v.release > 0.0 && left < v.release) {
            level *= std::max(0.0, left / v.release);
        }
        return level;
    }

    void add(std::int64_t index, double value) {
        const auto size = static_cast<std::int64_t>(mix_.size());
        if (loop_) {
            // In a loop the tail comes round to the start: with 44100 samples, index 44200 lands
            // on 100. Otherwise the tail is dropped.
            index %= size;
        } else if (index >= size) {
            return;
        }
        mix_[static_cast<std::size_t>(index)] += value;
    }

    std::vector<double>& mix_;
    double rate_;
    bool loop_;
};

// A feedback delay; a looping sound is passed twice around its circle so the echoes that would
// ring past the end are heard at the start.
void applyEcho(std::vector<double>& mix, std::size_t delay, double feedback, double wet, bool loop) {
    // A delay as long as the sound or longer leaves the mix unchanged.
    if (delay == 0 || delay >= mix.size()) {
        return;
    }
    std::vector<double> line(mix.size(), 0.0);
    const std::size_t n = mix.size();
    const std::size_t passes = loop ? 2 : 1;
    for (std::size_t k = 0; k < n * passes; ++k) {
        const std::size_t i = k % n;
        const double delayed = (k >= delay || loop) ? line[(k + n - delay) % n] : 0.0;
        // Takes the mix before the echo is added to it, so repeats fade by feedback alone: a
        // single 1.0 with feedback 0.5 and wet 0.4 is followed by 0.4, 0.2 and 0.1.
        line[i] = mix[i] + feedback * delayed;
        // True only in the last pass. The first pass of a loop just fills the line, and must leave
        // the mix dry because the second pass reads it again.
        if (k + n >= n * passes) {
            mix[i] += wet * delayed;
        }
    }
}

}  // namespace

double SoundSynth::noteFrequency(const std::string& name) {
    static constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') {
        return 0.0;
    }
    int semitone = kSemitones[name[0] - 'A'];
    std::size_t at = 1;
    // At most one accidental is taken; in "C##4" the second # ends up in the octave text and the
    // name is refused.
    if (name[at] == '#' || name[at] == 'b') {
        semitone += name[at] == '#' ? 1 : -1;
        ++at;
    }
    const std::string octave = name.substr(at);
    if (octave.empty() || (octave != "-1" && (octave.size() != 1 || octave[0] < '0' || octave[0] > '9'))) {
        return 0.0;
    }
    // A4 gives (4 + 1) * 12 + 9 = 69, hence 440 Hz; C5 gives 72, about 523.25 Hz. "Cb4" has
    // semitone -1 and gives 59, the same as B3.
    const int midi = (std::stoi(octave) + 1) * 12 + semitone;
    return 440.0 * std::pow(2.0, double(midi - 69) / 12.0);
}

bool SoundSynth::render(const json& sound, std::vector<float>& out, std::string& error) const {
    error.clear();
    Reader r(error);
    if (!sound.is_object()) {
        return r.fail("a sound must be an object");
    }
    const auto loopValue = sound.find("loop");
    if (loopValue != sound.end() && !loopValue->is_boolean()) {
        return r.fail("\"loop\" must be true or false");
    }
    const bool loop = loopValue != sound.end() && loopValue->get<bool>();
    // With a "tempo" every time of the parts is in beats and "beats" gives the length.
    double timeScale = 1.0;
    double seconds = 0.0;
    if (sound.contains("tempo")) {
        // Seconds per beat: tempo 120 gives 0.5, so 16 beats last 8 s.
        timeScale = 60.0 / r.number(sound, "tempo", 120.0, 20.0, 400.0);
        seconds = r.number(sound, "beats", 0.0, 0.25, 1e4) * timeScale;
        if (!sound.contains("beats")) {
            return r.fail("a sound with a \"tempo\" needs \"beats\"");
        }
    } else {
        if (!sound.contains("duration")) {
            return r.fail("a sound needs a \"duration\" in seconds (or \"tempo\" and \"beats\")");
        }
        seconds = r.number(sound, "duration", 0.0, 0.01, kMaxSeconds);
    }
    // Checked before the length is used, since a rejected number leaves its fallback in seconds.
    if (!r.ok()) {
        return false;
    }
    // Can only trigger with a tempo, as "duration" is already limited to this range.
    if (seconds > kMaxSeconds) {
        return r.fail("longer than " + std::to_string(int(kMaxSeconds)) + " s");
    }
    // A bad peak isn't noticed here but by the first part, because readVoice() ends with r.ok()
    // and the list can't be empty.
    const double peak = r.number(sound, "peak", 0.8, 0.01, 1.0);
    const auto parts = sound.find("parts");
    if (parts == sound.end() || !parts->is_array() || parts->empty()) {
        return r.fail("a sound needs a list of \"parts\"");
    }
    std::vector<Voice> voices;
    for (const auto& part : *parts) {
        if (!expandPart(r, part, timeScale, seconds, voices)) {
            return false;
        }
    }

    // Sized once and never resized, so voices past the end wrap or are cut and the output has
    // exactly this length. Doubles hold sums above 1 until the scaling at the end.
    std::vector<double> mix(static_cast<std::size_t>(std::llround(seconds * double(sampleRate_))), 0.0);
    Renderer renderer(mix, sampleRate_, loop);
    for (const Voice& v : voices) {
        renderer.render(v);
    }
    if (const auto echo = sound.find("echo"); echo != sound.end()) {
        if (!echo->is_object()) {
            return r.fail("\"echo\" must be {\"delay\", \"feedback\", \"mix\"}");
        }
        // Scaled like the part times: at tempo 120 the default 0.25 is a quarter beat, 0.125 s.
        const double delay = r.number(*echo, "delay", 0.25, 0.001, 5.0) * timeScale;
        const double feedback = r.number(*echo, "feedback", 0.3, 0.0, 0.95);
        const double wet = r.number(*echo, "mix", 0.3, 0.0, 1.0);
        if (!r.ok()) {
            return false;
        }
        applyEcho(mix, static_cast<std::size_t>(std::llround(delay * double(sampleRate_))), feedback, wet,
                  loop);
    }
    if (!loop) {
        // A short fade keeps the cut at the end from clicking.
        const std::size_t fade = std::min(mix.size(), static_cast<std::size_t>(sampleRate_ / 200));
        for (std::size_t i = 0; i < fade; ++i) {
            mix[mix.size() - 1 - i] *= double(i) / double(fade);
        }
    }
    double highest = 0.0;
    for (double v : mix) {
        highest = std::max(highest, std::abs(v));
    }
    // Guards the division below, which would blow a nearly silent mix up to full level.
    if (!(highest > 1e-6)) {
        return r.fail("the parts render silence");
    }
    out.resize(mix.size());
    // The loudest sample ends up at peak, whether that means lowering or raising: highest 2.0 and
    // peak 0.8 scale everything by 0.4. Part gains therefore matter only relative to each other.
    std::transform(mix.begin(), mix.end(), out.begin(), [&](double v) { return float(v * peak / highest); });
    return true;
}

}  // namespace qm::assetgen
