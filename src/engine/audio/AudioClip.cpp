/*
 * Turns a JSON sound recipe into float samples by additive mixing of synthesised notes, and can
 * write the result as a WAV file. The registered key readers fill a ClipRecipe, each voice is
 * reduced to a list of notes, and CheckComplete then bounds the total size before a loaded clip is
 * handed out. Size and format come from the recipe on first request; the samples are rendered
 * later, when data() or peak() is first called. Each of these two stages runs once per clip behind
 * its own once-flag, so the recipe has to be complete before a clip is queried. Clips created from
 * ready samples use up both flags at once and skip the recipe path.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "engine/audio/AudioSystem.h"
#include "engine/content/Resources.h"
#include "engine/core/World.h"

// Index: recipe model -> reading and checking -> synthesis -> clip -> WAV -> field codec

namespace engine {

// ============================================================================ recipe model
namespace detail {

// Noise and Pink have no pitch: ReadVoice refuses pitch keys for them and RenderNote bypasses its
// oscillator. Square has no case of its own in RenderNote's switch but is its default, so a new
// pitched wave needs a case there.
enum class Wave { Sine, Square, Triangle, Saw, Noise, Pink };

// Times are in seconds, sustain is a level from 0 to 1. ReadEnvelope writes into these defaults in
// place, so a recipe that gives only "decay" keeps the short attack and release ramps, which
// soften the click of an abrupt edge.
struct Envelope {
    double attack = 0.002, decay = 0, sustain = 1, release = 0.01;
};

// One note of a voice's sequence: when it starts (in steps), how many steps it is held, and the
// frequencies sounding together (one for a note, several for a chord).
struct NoteEvent {
    int startStep = 0;
    int steps = 1;
    std::vector<double> frequencies;
};

// One voice as read from the recipe. The has... flags record that a key was present, which its
// value alone can't tell; the checks across keys at the end of ReadVoice depend on them. After
// ReadVoice, notes is never empty and step is always above 0, even for a voice with a single tone.
struct VoiceRecipe {
    Wave wave = Wave::Sine;
    bool hasWave = false;
    double frequency = 0;
    bool hasFrequency = false;
    double endFrequency = 0;
    bool hasEndFrequency = false;
    std::vector<NoteEvent> notes;
    bool hasNotes = false;
    double step = 0;
    bool hasStep = false;
    double start = 0;
    double duration = 0;
    bool hasDuration = false;
    double volume = 1;
    Envelope envelope;
    int repeat = 1;
    double interval = 0;
    double duty = 0.5;
    bool hasDuty = false;
    // In Hz; 0 means no filter, and no sweep for endLowpass. Hertz refuses 0, so a recipe can't
    // set that value by itself.
    double lowpass = 0, endLowpass = 0;
    double vibratoRate = 0, vibratoDepth = 0;
    bool hasVibrato = false;
    double pan = 0;
    uint32_t seed = 0;
    bool hasSeed = false;

    // Seconds from the voice's start to where its last note falls silent.
    double End() const {
        // With step 0.25, duration 0.2 and release 0.01, a note at step 2 held for 2 steps ends at
        // 0.5 + 0.45 + 0.01 = 0.96 s. Three copies 1 s apart move that to 2.96 s, plus the voice's
        // start.
        double last = 0;
        for (auto& n : notes) last = std::max(last, n.startStep * step + Gate(n) + envelope.release);
        return start + (repeat - 1) * interval + last;
    }
    // Seconds the note is held before its release begins. Each step beyond the first adds a whole
    // step, not another duration: duration 0.2 and step 0.25 over 3 steps give 0.7 s, so the gap
    // before the next note stays the same.
    double Gate(const NoteEvent& n) const { return duration + (n.steps - 1) * step; }
};

// The whole recipe, filled by the readers in BuildAudioClipType. hasVoices stays false for clips
// made from ready samples, and Measure and Ensure take it as the sign that there is nothing to
// render.
struct ClipRecipe {
    int sampleRate = 44100;
    int channels = 1;
    double volume = 1;
    double length = 0;  // 0: up to where the last voice falls silent
    bool loop = false;
    std::vector<VoiceRecipe> voices;
    bool hasVoices = false;
};

// Gives the key readers, which are free functions outside AudioClip, the recipe to fill in place.
// The constructor allocates the recipe, so the dereference always has an object.
struct AudioClipAccess {
    static ClipRecipe& Recipe(AudioClip& c) { return *c.recipe_; }
};

}  // namespace detail

using detail::ClipRecipe;
using detail::VoiceRecipe;
using detail::Wave;

// ============================================================================ reading and checking
namespace {

constexpr const char* kWaveNames = "sine, square, triangle, saw, noise, pink";

// The readers here count on ctx.Fail not returning: the value is fetched straight after the type
// check. Infinity and NaN are refused so that later range checks and sums work on finite numbers.
double ReadNumber(const Json& j, ReadContext& ctx) {
    if (!j.is_number()) ctx.Fail("expected a number, got " + j.dump());
    double v = j.get<double>();
    if (!std::isfinite(v)) ctx.Fail("expected a finite number");
    return v;
}

// Reads a number in [lo, hi] (bounds given as text for the message).
double ReadRanged(const Json& j, ReadContext& ctx, double lo, double hi, bool loOpen,
                  const std::string& rule) {
    double v = ReadNumber(j, ctx);
    // Only the lower bound can be exclusive. PositiveSeconds uses that to refuse 0, which leaves 0
    // free to mean "not given" in fields such as length and interval.
    bool ok = (loOpen ? v > lo : v >= lo) && v <= hi;
    if (!ok) ctx.Fail("must be " + rule + ", got " + j.dump());
    return v;
}

double Seconds(const Json& j, ReadContext& ctx) {
    return ReadRanged(j, ctx, 0, 3600, false, ">= 0 seconds");
}
double PositiveSeconds(const Json& j, ReadContext& ctx) {
    return ReadRanged(j, ctx, 0, 3600, true, "> 0 seconds");
}
double Hertz(const Json& j, ReadContext& ctx) {
    return ReadRanged(j, ctx, 0, 22000, true, "a frequency in (0, 22000] Hz");
}

// "A4" = 440 Hz; letters A-G, an optional '#' or 'b', an octave 0-8.
bool ParseNoteName(const std::string& s, double& hz) {
    // Semitones above C, since octave numbers change at C and not at A. "C#5" gives semi 1, midi
    // 12 * 6 + 1 = 73 and 440 * 2^(4/12), about 554.4 Hz.
    static const int semis[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    // Guarantees that s[1] exists for the accidental test below.
    if (s.size() < 2 || s.size() > 3) return false;
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    if (letter < 'A' || letter > 'G') return false;
    // An accidental may take this out of 0 to 11, and the midi sum carries it into the next
    // octave: "Cb4" has semi -1, so midi 59, the same as "B3".
    int semi = semis[letter - 'A'];
    size_t i = 1;
    if (s[i] == '#')
        semi += 1, ++i;
    else if (s[i] == 'b')
        semi -= 1, ++i;
    // The length test comes first and keeps s[i] in range: "A#" leaves i at 2, past its last
    // character. It also refuses a trailing character, as in "A44".
    if (i + 1 != s.size() || s[i] < '0' || s[i] > '8') return false;
    int octave = s[i] - '0';
    int midi = 12 * (octave + 1) + semi;
    hz = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
    return true;
}

// Numbers are taken as Hz and strings as note names. There is no return after the final Fail, so
// this too needs Fail not to return.
double ReadPitch(const Json& j, ReadContext& ctx) {
    if (j.is_number()) return Hertz(j, ctx);
    double hz = 0;
    if (j.is_string() && ParseNoteName(j.get<std::string>(), hz)) return hz;
    ctx.Fail("expected a note name like \"A4\", \"C#5\" or \"Bb3\", or a frequency in Hz, got " + j.dump());
}

// The array index is the step, so rests and holds take up time too: ["C4", "-", ".", "E4"] gives
// C4 at step 0 held for 2 steps and E4 at step 3. The index is pushed before each element is read
// so that an error names the faulty element.
void ReadNotes(const Json& j, VoiceRecipe& v, ReadContext& ctx) {
    if (!j.is_array() || j.empty())
        ctx.Fail("expected a non-empty array of notes (\"C4\", 261.6, \"-\", \".\", or a chord array)");
    v.notes.clear();
    bool open = false;  // whether "-" may extend the last note
    for (size_t i = 0; i < j.size(); ++i) {
        ctx.PushIndex(i);
        const Json& e = j[i];
        if (e.is_string() && e.get<std::string>() == ".") {
            // Closes the last note, so a "-" after a rest is an error instead of stretching a note
            // across the silence.
            open = false;
        } else if (e.is_string() && e.get<std::string>() == "-") {
            if (!open) ctx.Fail("\"-\" holds the previous note one step longer, but no note sounds here");
            v.notes.back().steps++;
        } else {
            detail::NoteEvent n;
            n.startStep = static_cast<int>(i);
            if (e.is_array()) {
                if (e.empty()) ctx.Fail("a chord needs at least one note");
                for (size_t k = 0; k < e.size(); ++k) {
                    ctx.PushIndex(k);
                    n.frequencies.push_back(ReadPitch(e[k], ctx));
                    ctx.Pop();
                }
            } else {
                n.frequencies.push_back(ReadPitch(e, ctx));
            }
            v.notes.push_back(std::move(n));
            open = true;
        }
        ctx.Pop();
    }
    // Reached with no notes only when every element is ".", because a "-" without an open note has
    // already failed.
    if (v.notes.empty()) ctx.Fail("the sequence has only rests");
    v.hasNotes = true;
}

void ReadEnvelope(const Json& j, detail::Envelope& env, ReadContext& ctx) {
    if (!j.is_object())
        ctx.Fail("expected {\"attack\", \"decay\", \"sustain\", \"release\"}, got " + j.dump());
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        ctx.Push(k);
        if (k == "attack")
            env.attack = Seconds(*it, ctx);
        else if (k == "decay")
            env.decay = Seconds(*it, ctx);
        else if (k == "release")
            env.release = Seconds(*it, ctx);
        else if (k == "sustain")
            env.sustain = ReadRanged(*it, ctx, 0, 1, false, "a level in [0, 1]");
        else
            ctx.Fail("unknown envelope key \"" + k + "\"; known keys: attack, decay, sustain, release");
        ctx.Pop();
    }
}

// Works in two passes. The loop checks each key alone, as keys may come in any order; the checks
// after it compare keys with each other. Last, the defaults that depend on other keys are filled
// in, so synthesis sees every voice as a sequence of notes.
void ReadVoice(const Json& j, VoiceRecipe& v, ReadContext& ctx) {
    if (!j.is_object()) ctx.Fail("expected a voice object, got " + j.dump().substr(0, 60));
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const Json& x = *it;
        ctx.Push(k);
        if (k == "wave") {
            static const std::pair<const char*, Wave> waves[] = {
                {"sine", Wave::Sine}, {"square", Wave::Square}, {"triangle", Wave::Triangle},
                {"saw", Wave::Saw},   {"noise", Wave::Noise},   {"pink", Wave::Pink}};
            bool found = false;
            if (x.is_string())
                for (auto& [n, w] : waves)
                    if (x.get<std::string>() == n) v.wave = w, found = true;
            if (!found) ctx.Fail("unknown wave " + x.dump() + "; expected one of: " + kWaveNames);
            v.hasWave = true;
        } else if (k == "frequency" || k == "note") {
            // "frequency" and "note" share one value and one flag, so whichever is read second
            // fails here, in either order.
            if (v.hasFrequency) ctx.Fail("give either \"frequency\" or \"note\", not both");
            v.frequency = ReadPitch(x, ctx);
            v.hasFrequency = true;
        } else if (k == "endFrequency") {
            v.endFrequency = ReadPitch(x, ctx);
            v.hasEndFrequency = true;
        } else if (k == "notes") {
            ReadNotes(x, v, ctx);
        } else if (k == "step") {
            v.step = PositiveSeconds(x, ctx);
            v.hasStep = true;
        } else if (k == "start") {
            v.start = Seconds(x, ctx);
        } else if (k == "duration") {
            v.duration = PositiveSeconds(x, ctx);
            v.hasDuration = true;
        } else if (k == "volume") {
            v.volume = ReadRanged(x, ctx, 0, 4, false, "a gain in [0, 4]");
        } else if (k == "envelope") {
            ReadEnvelope(x, v.envelope, ctx);
        } else if (k == "repeat") {
            // The range is tested as long long before the value is narrowed to int, so a number
            // too large for int can't wrap into the allowed range.
            if (!x.is_number_integer() || x.get<long long>() < 1 || x.get<long long>() > 10000)
                ctx.Fail("must be a whole number of copies in [1, 10000], got " + x.dump());
            v.repeat = x.get<int>();
        } else if (k == "interval") {
            v.interval = PositiveSeconds(x, ctx);
        } else if (k == "duty") {
            v.duty = ReadRanged(x, ctx, 0, 0.99, true, "a pulse width in (0, 0.99]");
            v.hasDuty = true;
        } else if (k == "lowpass") {
            v.lowpass = Hertz(x, ctx);
        } else if (k == "endLowpass") {
            v.endLowpass = Hertz(x, ctx);
        } else if (k == "vibrato") {
            if (!x.is_object()) ctx.Fail("expected {\"rate\": Hz, \"depth\": semitones}, got " + x.dump());
            for (auto vt = x.begin(); vt != x.end(); ++vt) {
                ctx.Push(vt.key());
                if (vt.key() == "rate")
                    v.vibratoRate = ReadRanged(*vt, ctx, 0, 50, false, "a rate in [0, 50] Hz");
                else if (vt.key() == "depth")
                    v.vibratoDepth = ReadRanged(*vt, ctx, 0, 12, false, "a depth in [0, 12] semitones");
                else
                    ctx.Fail("unknown vibrato key \"" + vt.key() + "\"; known keys: rate, depth");
                ctx.Pop();
            }
            v.hasVibrato = true;
        } else if (k == "pan") {
            v.pan = ReadRanged(x, ctx, -1, 1, false, "in [-1, 1]");
        } else if (k == "seed") {
            if (!x.is_number_unsigned()) ctx.Fail("expected a whole number >= 0, got " + x.dump());
            v.seed = x.get<uint32_t>();
            v.hasSeed = true;
        } else {
            ctx.Fail(
                "unknown voice key \"" + k +
                "\"; known keys: wave, frequency, note, endFrequency, notes, step, start, duration, volume, "
                "envelope, repeat, interval, duty, lowpass, endLowpass, vibrato, pan, seed");
        }
        ctx.Pop();
    }

    // Checks across keys, reported at the key that has to change.
    auto failAt = [&](const char* key, const std::string& what) {
        ctx.Push(key);
        ctx.Fail(what);
    };
    if (!v.hasWave) failAt("wave", std::string("missing; expected one of: ") + kWaveNames);
    if (!v.hasDuration) failAt("duration", "missing: how long each note is held, in seconds (> 0)");
    bool noise = v.wave == Wave::Noise || v.wave == Wave::Pink;
    if (noise) {
        // RenderNote would ignore these keys for noise, so they are refused here instead of having
        // no effect.
        if (v.hasFrequency || v.hasNotes || v.hasEndFrequency || v.hasVibrato || v.hasDuty)
            failAt(v.hasNotes     ? "notes"
                   : v.hasDuty    ? "duty"
                   : v.hasVibrato ? "vibrato"
                                  : "frequency",
                   "a noise voice has no pitch; remove it");
    } else {
        if (!v.hasFrequency && !v.hasNotes)
            failAt("frequency", "missing: a tone needs \"frequency\", \"note\" or \"notes\"");
        if (v.hasFrequency && v.hasNotes)
            failAt("notes", "give either \"frequency\"/\"note\" or \"notes\", not both");
        // Together with the test for a missing pitch, this leaves endFrequency set only beside a
        // frequency above 0, which RenderNote divides by to get the sweep ratio.
        if (v.hasEndFrequency && v.hasNotes)
            failAt("endFrequency", "a sweep applies to a single \"frequency\", not to \"notes\"");
        if (v.hasDuty && v.wave != Wave::Square) failAt("duty", "only a square wave has a pulse width");
    }
    // RenderNote divides endLowpass by lowpass, so a sweep without a starting cutoff would divide
    // by zero.
    if (v.endLowpass > 0 && v.lowpass <= 0)
        failAt("endLowpass", "a low-pass sweep needs \"lowpass\" to start from");
    // With the default interval of 0 all copies would land on the same instant and add up to one
    // loud note.
    if (v.repeat > 1 && v.interval <= 0)
        failAt("interval", "missing: \"repeat\" needs the seconds between copies (> 0)");
    // Notes then follow each other without a gap, and a held note lasts a whole number of
    // durations: 0.25 s over 2 steps is 0.5 s.
    if (!v.hasStep) v.step = v.duration;
    // A single tone becomes a sequence of one note at step 0. Noise gets one frequency of 0, which
    // RenderNote never uses, so that the loop over frequencies still runs once for it.
    if (!v.hasNotes) {
        detail::NoteEvent n;
        n.frequencies.push_back(noise ? 0.0 : v.frequency);
        v.notes.push_back(n);
    }
}

using ClipFieldReader = void (*)(ClipRecipe&, const Json&, ReadContext&);

// Describes AudioClip to the type registry: how to create one, how to get its address, and one
// reader per recipe key. The writers return null, so the recipe isn't written back through these
// fields.
void BuildAudioClipType(TypeInfo& info) {
    info.isAsset = true;
    info.createAsset = [] { return std::shared_ptr<ScriptableObject>(std::make_shared<AudioClip>()); };
    // The cast goes through AudioClip* because the field readers turn the void* straight back into
    // an AudioClip*. Passing the Object address itself would be wrong wherever the base lies at
    // another offset.
    info.fromObject = [](Object* o) -> void* { return static_cast<void*>(static_cast<AudioClip*>(o)); };
    info.fromConstObject = [](const Object* o) -> const void* {
        return static_cast<const void*>(static_cast<const AudioClip*>(o));
    };
    // The readers capture nothing, so they convert to plain function pointers. The stored lambda
    // copies that pointer and stays valid after this function has returned.
    auto key = [&](const char* name, ClipFieldReader read) {
        info.fields.push_back(
            FieldInfo{name,
                      [read](void* obj, const Json& j, ReadContext& ctx) {
                          read(detail::AudioClipAccess::Recipe(*static_cast<AudioClip*>(obj)), j, ctx);
                      },
                      [](const void*) { return Json(); }});
    };
    key("sampleRate", [](ClipRecipe& r, const Json& j, ReadContext& ctx) {
        if (!j.is_number_integer() || j.get<long long>() < 8000 || j.get<long long>() > 192000)
            ctx.Fail("must be a whole number of Hz in [8000, 192000], got " + j.dump());
        r.sampleRate = j.get<int>();
    });
    key("channels", [](ClipRecipe& r, const Json& j, ReadContext& ctx) {
        if (!j.is_number_integer() || (j.get<int>() != 1 && j.get<int>() != 2))
            ctx.Fail("must be 1 (mono) or 2 (stereo), got " + j.dump());
        r.channels = j.get<int>();
    });
    key("volume", [](ClipRecipe& r, const Json& j, ReadContext& ctx) {
        r.volume = ReadRanged(j, ctx, 0, 4, false, "a gain in [0, 4]");
    });
    key("length", [](ClipRecipe& r, const Json& j, ReadContext& ctx) { r.length = PositiveSeconds(j, ctx); });
    key("loop", [](ClipRecipe& r, const Json& j, ReadContext& ctx) {
        if (!j.is_boolean()) ctx.Fail("expected true or false, got " + j.dump());
        r.loop = j.get<bool>();
    });
    key("voices", [](ClipRecipe& r, const Json& j, ReadContext& ctx) {
        if (!j.is_array() || j.empty()) ctx.Fail("expected a non-empty array of voices");
        // Starts every voice from the defaults and drops any voices read before. hasVoices is set
        // only after the last voice has passed its checks.
        r.voices.assign(j.size(), VoiceRecipe{});
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.PushIndex(i);
            ReadVoice(j[i], r.voices[i], ctx);
            ctx.Pop();
        }
        r.hasVoices = true;
    });
}

// FromRecipe finds the type through this name, so the two strings must match.
const detail::TypeRegistrar audioClipRegistrar("AudioClip", &BuildAudioClipType);

// A recipe's whole output is bounded, so no file in range key by key (192 kHz, start 3600 s,
// 10000 repeats) can ask for gigabytes or hours of synthesis.
constexpr double kMaxClipSeconds = 600;
// At 44100 Hz this allows about 380 s of mono or 190 s of stereo, so at that rate it is reached
// before the limit in seconds.
constexpr double kMaxClipSamples = 16.0 * 1024 * 1024;   // 64 MB of float samples
constexpr double kMaxNoteSamples = 64.0 * 1024 * 1024;   // the notes rendered, summed

// Checks what no single key can show: that there are voices, and that the clip and the work to
// render it stay bounded. Measure and RenderNote narrow frame counts to int and rely on these
// limits, so a recipe has to pass here before it is measured.
void CheckComplete(const ClipRecipe& r, const std::string& file) {
    if (!r.hasVoices)
        throw ContentError(file, "$.voices", "missing: a sound recipe needs a non-empty \"voices\" array");
    // The same rule as in Measure: a given length wins, otherwise the voice that ends last
    // decides. The two have to stay in step, or the limits would be tested against another size
    // than the one allocated.
    double end = r.length;
    if (end <= 0)
        for (auto& v : r.voices) end = std::max(end, v.End());
    // Written as a negated comparison so that NaN would fail as well.
    if (!(end <= kMaxClipSeconds))
        throw ContentError(file, r.length > 0 ? "$.length" : "$.voices",
                           "the sound lasts " + std::to_string(end) + " s; at most " +
                               std::to_string(static_cast<int>(kMaxClipSeconds)) + " s");
    if (end * r.sampleRate * r.channels > kMaxClipSamples)
        throw ContentError(file, "$.sampleRate",
                           "the sound needs " + std::to_string(static_cast<long long>(end * r.sampleRate * r.channels)) +
                               " samples; at most " + std::to_string(static_cast<long long>(kMaxClipSamples)) +
                               " (shorten it, or lower the sample rate or channels)");
    // Counts each note in full, including any part beyond the end of a clip with a shorter length,
    // so it is an upper bound on the frames rendered.
    double rendered = 0;
    for (auto& v : r.voices)
        for (auto& n : v.notes)
            rendered += v.repeat * static_cast<double>(n.frequencies.size()) * (v.Gate(n) + v.envelope.release) *
                        r.sampleRate;
    if (!(rendered <= kMaxNoteSamples))
        throw ContentError(file, "$.voices",
                           "the notes add up to " + std::to_string(static_cast<long long>(rendered)) +
                               " samples to synthesise; at most " +
                               std::to_string(static_cast<long long>(kMaxNoteSamples)) +
                               " (fewer repeats, notes or seconds)");
}

// ============================================================================ synthesis
struct Rng {
    // Must start above 0: the shifts and xors map 0 to 0, and Next would then return -1 for ever.
    uint32_t s;
    float Next() {  // uniform in [-1, 1)
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return static_cast<float>(s) / 2147483648.0f - 1.0f;
    }
};

// Band-limited step correction for square and saw edges.
double PolyBlep(double t, double dt) {
    // t is the phase since the edge in [0, 1) and dt the phase step per frame. The result is 0
    // except within one step of the edge: it rises from 0 to 1 just before it, jumps to -1 at it
    // and returns to 0. A square at phase 0 thus gives 1 - 1 = 0, the middle of its jump, which
    // reduces aliasing.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Level at t seconds into a note held for gate seconds. The release starts from the level actually
// reached: attack 0.1 and gate 0.05 give 0.5 at the gate, and the fade runs from there without a
// jump. An attack or decay of 0 fails its comparison, so neither is divided by.
double EnvelopeAt(const detail::Envelope& e, double t, double gate) {
    auto held = [&](double u) {
        if (u < e.attack) return u / e.attack;
        u -= e.attack;
        if (u < e.decay) return 1.0 - (1.0 - e.sustain) * (u / e.decay);
        return e.sustain;
    };
    if (t < gate) return held(t);
    if (e.release <= 0) return 0.0;
    double r = (t - gate) / e.release;
    return r >= 1 ? 0.0 : held(gate) * (1.0 - r);
}

// Where notes are mixed. out holds frames * channels interleaved samples and is borrowed, so it
// must outlive the rendering. With wrap, whatever runs past the end continues at the beginning,
// which carries note tails across the seam of a looping clip.
struct Target {
    std::vector<float>& out;
    int64_t frames;
    int channels;
    bool wrap;
};

// Adds one frequency of one note to dst, from t0 until its release has ended; a chord is several
// calls. The generator belongs to the caller and runs on from note to note, so repeated noise
// notes don't sound identical.
void RenderNote(const VoiceRecipe& v, const ClipRecipe& clip, double t0, double gate, double freq, Rng& rng,
                Target& dst) {
    const double rate = clip.sampleRate;
    // 64-bit frame indices: a late start at a high rate passes INT_MAX.
    const int64_t count = static_cast<int64_t>(std::ceil((gate + v.envelope.release) * rate));
    const int64_t first = std::llround(t0 * rate);
    const double gain = v.volume * clip.volume;
    // At least 1, as the sweep exponents divide by it.
    const int gateFrames = std::max(1, static_cast<int>(std::lround(gate * rate)));
    // A factor per frame, so pitch moves evenly in musical terms: 880 to 220 Hz over 4 gate frames
    // multiplies by about 0.707 each time. It is applied only during the gate, and the release
    // stays at the end frequency.
    const double sweep = v.hasEndFrequency ? std::pow(v.endFrequency / freq, 1.0 / gateFrames) : 1.0;
    const double lpSweep = v.endLowpass > 0 ? std::pow(v.endLowpass / v.lowpass, 1.0 / gateFrames) : 1.0;
    // Pan only turns down the far side: 0 leaves both at 1, and 0.5 gives left 0.5 and right 1. A
    // mono target ignores it.
    const double left = std::min(1.0, 1.0 - v.pan), right = std::min(1.0, 1.0 + v.pan);
    const double twoPi = 6.283185307179586;

    double f = freq, fc = v.lowpass, phase = 0, lp1 = 0, lp2 = 0;
    // Coefficient of a one-pole low-pass: 1000 Hz at 44100 Hz gives about 0.133. The filter is run
    // twice in a row below for a steeper slope.
    double lpA = fc > 0 ? 1.0 - std::exp(-twoPi * fc / rate) : 1.0;
    double p0 = 0, p1 = 0, p2 = 0;  // pink noise filter state
    for (int64_t k = 0; k < count; ++k) {
        int64_t idx = first + k;
        // Without wrap all later frames lie past the end too, so the note can stop. With it, a
        // tail longer than the clip goes round as often as needed: in a clip of 100 frames, index
        // 250 lands on 50.
        if (idx >= dst.frames) {
            if (!dst.wrap) break;
            idx %= dst.frames;
        }
        const double t = k / rate;
        double x;
        if (v.wave == Wave::Noise || v.wave == Wave::Pink) {
            double w = rng.Next();
            if (v.wave == Wave::Pink) {
                p0 = 0.99765 * p0 + w * 0.0990460;
                p1 = 0.96300 * p1 + w * 0.2965164;
                p2 = 0.57000 * p2 + w * 1.0526913;
                x = (p0 + p1 + p2 + w * 0.1848) * 0.12;  // about the loudness of white noise at 0.35
            } else {
                x = w;
            }
        } else {
            // Vibrato bends a copy, so its swing doesn't build up in f, which carries the sweep.
            // Depth is in semitones: 12 swings between half and double the frequency.
            double fi = f;
            if (v.hasVibrato) fi *= std::exp2(v.vibratoDepth / 12.0 * std::sin(twoPi * v.vibratoRate * t));
            // Half a cycle per frame is the highest pitch the rate can carry; 22000 Hz at a rate
            // of 8000 would otherwise step by 2.75. The cap also lets a single subtraction bring
            // phase back below 1, and keeps PolyBlep's two ranges from overlapping.
            const double dt = std::min(0.5, fi / rate);
            switch (v.wave) {
                case Wave::Sine:
                    x = std::sin(twoPi * phase);
                    break;
                case Wave::Triangle:
                    x = 1.0 - 4.0 * std::fabs(phase - 0.5);
                    break;
                case Wave::Saw:
                    x = 2.0 * phase - 1.0 - PolyBlep(phase, dt);
                    break;
                default: {  // square
                    x = phase < v.duty ? 1.0 : -1.0;
                    // The first correction smooths the rising edge at phase 0, the second the
                    // falling edge at duty. The shifted phase is 0 exactly at that edge: with duty
                    // 0.25, phase 0.25 maps to 0 and phase 0.2 to 0.95.
                    x += PolyBlep(phase, dt);
                    x -= PolyBlep(std::fmod(phase + 1.0 - v.duty, 1.0), dt);
                    break;
                }
            }
            phase += dt;
            if (phase >= 1.0) phase -= 1.0;
            if (k < gateFrames) f *= sweep;
        }
        if (v.lowpass > 0) {
            lp1 += lpA * (x - lp1);
            lp2 += lpA * (lp1 - lp2);
            x = lp2;
            // The exponential is computed per frame only while the cutoff moves; a fixed cutoff
            // keeps the coefficient from before the loop.
            if (lpSweep != 1.0 && k < gateFrames) {
                fc *= lpSweep;
                lpA = 1.0 - std::exp(-twoPi * fc / rate);
            }
        }
        // The envelope comes after the filter, so the filter's memory can't ring on past the end
        // of the release.
        const double s = x * EnvelopeAt(v.envelope, t, gate) * gain;
        if (dst.channels == 1) {
            // Notes are summed without clamping, so samples may go beyond 1; peak() reports by how
            // much and WriteWav clips them.
            dst.out[idx] += static_cast<float>(s);
        } else {
            dst.out[2 * idx] += static_cast<float>(s * left);
            dst.out[2 * idx + 1] += static_cast<float>(s * right);
        }
    }
}

}  // namespace

// ============================================================================ clip
AudioClip::AudioClip() : recipe_(std::make_unique<ClipRecipe>()) {}
// Defined here because unique_ptr needs the complete ClipRecipe to delete it, and that type is
// defined in this file.
AudioClip::~AudioClip() = default;

// The clip's size comes from its recipe alone: length and format never wait for synthesis.
void AudioClip::Measure() const {
    // Callers on other threads wait until the first one is done. The result is final: a recipe
    // changed afterwards would no longer match the stored size.
    std::call_once(measured_, [this] {
        const ClipRecipe& r = *recipe_;
        if (!r.hasVoices) return;  // made in code, or an incomplete recipe (Load reports it)
        channels_ = r.channels;
        frequency_ = r.sampleRate;
        // A given length is rounded to the nearest frame and may cut voices short; a derived one
        // is rounded up so the last tail fits. Either way there is at least one frame, which
        // RenderNote's modulo needs.
        double end = r.length;
        if (end <= 0)
            for (auto& v : r.voices) end = std::max(end, v.End());
        // (the small margin keeps 0.21 s from becoming one frame longer through rounding noise)
        frames_ = std::max(1, static_cast<int>(r.length > 0 ? std::lround(end * r.sampleRate)
                                                            : std::ceil(end * r.sampleRate - 1e-6)));
    });
}

// Renders the samples on the first caller's thread while others wait. Measure has to run first,
// since the buffer is sized from frames_ and channels_.
void AudioClip::Ensure() const {
    Measure();
    std::call_once(once_, [this] {
        const ClipRecipe& r = *recipe_;
        if (!r.hasVoices) return;
        const int frames = frames_;
        data_.assign(static_cast<size_t>(frames) * channels_, 0.0f);
        Target dst{data_, frames, channels_, r.loop};
        for (size_t i = 0; i < r.voices.size(); ++i) {
            const VoiceRecipe& v = r.voices[i];
            // One generator per voice, so repeats draw fresh noise while every run gives the same
            // clip. Without a seed it comes from the voice's index, which keeps noise voices from
            // being copies of each other; the first voice gets 8. A seed of 0 counts as none,
            // because Rng can't start from it.
            Rng rng{v.hasSeed && v.seed != 0 ? v.seed
                                             : static_cast<uint32_t>(0x9E3779B9u ^ ((i + 1) * 2654435761u))};
            // Start times add up: start 1, third copy at interval 0.5 and step 3 of 0.25 s give 1
            // + 1 + 0.75 = 2.75 s.
            for (int rep = 0; rep < v.repeat; ++rep)
                for (auto& n : v.notes)
                    for (double f : n.frequencies)
                        RenderNote(v, r, v.start + rep * v.interval + n.startStep * v.step, v.Gate(n), f, rng,
                                   dst);
        }
        for (float s : data_) peak_ = std::max(peak_, std::fabs(s));
    });
    // Set last, once data_ and peak_ are final, so synthesised() can answer without starting the
    // work itself.
    synthesised_ = true;
}

bool AudioClip::synthesised() const {
    return synthesised_;
}

// Frames count once for all channels, so 22050 frames at 44100 Hz are 0.5 s in mono and stereo
// alike. A clip with no frequency has length 0 instead of dividing by it.
float AudioClip::length() const {
    Measure();
    return frequency_ > 0 ? static_cast<float>(static_cast<double>(samples()) / frequency_) : 0.0f;
}
int AudioClip::samples() const {
    Measure();
    return frames_;
}
int AudioClip::frequency() const {
    Measure();
    return frequency_;
}
int AudioClip::channels() const {
    Measure();
    return channels_;
}
// Interleaved samples. The first call may take as long as the whole synthesis; the reference lives
// as long as the clip.
const std::vector<float>& AudioClip::data() const {
    Ensure();
    return data_;
}
float AudioClip::peak() const {
    Ensure();
    return peak_;
}

// Returns null when there is no such resource, but throws ContentError for a recipe that is
// incomplete or too large. The "@" in front is optional.
std::shared_ptr<AudioClip> AudioClip::Load(const std::string& resourcePath) {
    std::string path =
        !resourcePath.empty() && resourcePath[0] == '@' ? resourcePath.substr(1) : resourcePath;
    if (!Resources::Exists(path)) return nullptr;
    auto clip = Resources::Load<AudioClip>(path);
    if (!clip) return nullptr;
    // Comes before Prepare so that the audio system never receives a recipe beyond the limits.
    CheckComplete(*clip->recipe_, Resources::FilePath(path));
    clip->resourcePath_ = path;
    // Without a world or an audio system the clip is returned all the same and renders on first
    // use.
    if (World* w = World::Current())
        if (auto* audio = w->FindSystem<AudioSystem>()) audio->Prepare(clip);
    return clip;
}

// Builds a clip from JSON in memory with the same key readers and limits as Load. It sets no
// resource path, so the field codec writes such a clip as null.
std::shared_ptr<AudioClip> AudioClip::FromRecipe(const Json& recipe, const std::string& file,
                                                 const std::string& name) {
    ReadContext ctx;
    ctx.file = file;
    if (!recipe.is_object()) ctx.Fail("expected a sound recipe object");
    // Copied because "$type" has to be removed: it is not among the registered recipe keys.
    Json fields = recipe;
    if (fields.contains("$type")) {
        if (fields["$type"] != "AudioClip") {
            ctx.Push("$type");
            ctx.Fail("expected \"AudioClip\", got " + fields["$type"].dump());
        }
        fields.erase("$type");
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    TypeRegistry::Get("AudioClip").ReadFields(clip.get(), fields, ctx);
    CheckComplete(*clip->recipe_, file);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Create(const std::string& name, std::vector<float> data, int channels,
                                             int frequency) {
    // Checked before the modulo below, which would divide by zero for 0 channels.
    if (channels < 1 || channels > 2)
        throw std::invalid_argument("AudioClip::Create: channels must be 1 or 2");
    if (frequency <= 0) throw std::invalid_argument("AudioClip::Create: frequency must be > 0 Hz");
    if (data.size() % channels != 0)
        throw std::invalid_argument("AudioClip::Create: sample count is not a whole number of frames");
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    // Using up both flags here keeps Measure and Ensure from ever running their recipe branch on
    // this clip. The frame count must be taken first, as the second block moves data away.
    std::call_once(clip->measured_, [&] {
        clip->channels_ = channels;
        clip->frequency_ = frequency;
        clip->frames_ = static_cast<int>(data.size() / static_cast<size_t>(channels));
    });
    std::call_once(clip->once_, [&] {
        clip->data_ = std::move(data);
        for (float s : clip->data_) clip->peak_ = std::max(clip->peak_, std::fabs(s));
    });
    clip->synthesised_ = true;
    return clip;
}

// ============================================================================ WAV
void WriteWav(const AudioClip& clip, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    if (!out) throw std::runtime_error("WriteWav: cannot open \"" + path + "\" for writing");
    const auto& d = clip.data();
    const uint32_t rate = static_cast<uint32_t>(clip.frequency());
    const uint16_t ch = static_cast<uint16_t>(clip.channels());
    // Two bytes per sample, as the floats are written as 16-bit integers.
    const uint32_t dataBytes = static_cast<uint32_t>(d.size() * 2);
    // Writes byte by byte, lowest first, as WAV requires, whatever the byte order of the machine.
    auto u32 = [&](uint32_t v) {
        const char b[4] = {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff),
                           char((v >> 24) & 0xff)};
        out.write(b, 4);
    };
    auto u16 = [&](uint16_t v) {
        const char b[2] = {char(v & 0xff), char((v >> 8) & 0xff)};
        out.write(b, 2);
    };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(ch);
    u32(rate);
    // Bytes per second: 44100 Hz stereo gives 44100 * 2 * 2 = 176400. The next field is the bytes
    // per frame, 4 in that case.
    u32(rate * ch * 2);
    u16(static_cast<uint16_t>(ch * 2));
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    // Clamping before the conversion keeps loud mixes from wrapping round to the opposite sign:
    // 1.5 becomes 32767, and -1 becomes -32767.
    for (float s : d)
        u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f))));
    if (!out) throw std::runtime_error("WriteWav: writing \"" + path + "\" failed");
}

// ============================================================================ field codec
void FieldCodec<std::shared_ptr<AudioClip>, void>::Read(const Json& j, std::shared_ptr<AudioClip>& clip,
                                                        ReadContext& ctx) {
    // An explicit null clears the field, while a path that can't be found is an error.
    if (j.is_null()) {
        clip.reset();
        return;
    }
    if (!j.is_string()) ctx.Fail("expected a sound path like \"@Sounds/pop\", got " + j.dump());
    std::string path = j.get<std::string>();
    // Load would strip the "@" too, but the message below builds the file name from this path.
    if (!path.empty() && path[0] == '@') path = path.substr(1);
    // A faulty recipe raises its own error, naming the recipe's file and path.
    clip = AudioClip::Load(path);
    if (!clip) ctx.Fail("sound \"" + path + "\" not found: expected a recipe at assets/" + path + ".json");
}

// Gives back the "@" form that Read accepts. A clip with no resource path, such as one from
// Create, has nothing to refer to and is written as null.
Json FieldCodec<std::shared_ptr<AudioClip>, void>::Write(const std::shared_ptr<AudioClip>& clip) {
    if (!clip || clip->resourcePath().empty()) return nullptr;
    return "@" + clip->resourcePath();
}

}  // namespace engine
