// Sound recipes: synthesis, recipe errors, the authored sounds, WAV output.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "TestWorld.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/Resources.h"
#include "engine/core/Paths.h"

using engine::AudioClip;
using engine::ContentError;
using engine::Json;

namespace {

// The name "test.json" is what a ContentError from the recipe carries as its file; the mistakes
// test relies on it.
std::shared_ptr<AudioClip> Synth(const std::string& text) {
    return AudioClip::FromRecipe(Json::parse(text), "test.json");
}

// Rising zero crossings per second over [from, to) seconds of a mono clip.
double Frequency(const AudioClip& c, double from, double to) {
    // One rising crossing is one period: a 1000 Hz tone gives about 400 of them in 0.4 s, and 400
    // / 0.4 is 1000. A crossing missed at the edge of that window shifts the result by 2.5 Hz, so
    // callers need a tolerance that suits their window.
    const auto& d = c.data();
    int a = static_cast<int>(from * c.frequency()), b = static_cast<int>(to * c.frequency());
    int crossings = 0;
    for (int i = a + 1; i < b; ++i) crossings += d[i - 1] < 0 && d[i] >= 0;
    return crossings / (to - from);
}

// Samples are interleaved, so frame i of a channel sits at i * channels + channel: frame 100 of a
// stereo clip is at 200 (left) and 201 (right). The window has to lie inside the clip, as the
// index is not checked; an empty window gives 0.
float Peak(const AudioClip& c, double from, double to, int channel = 0) {
    const auto& d = c.data();
    float p = 0;
    for (int i = static_cast<int>(from * c.frequency()); i < static_cast<int>(to * c.frequency()); ++i)
        p = std::max(p, std::fabs(d[static_cast<size_t>(i) * c.channels() + channel]));
    return p;
}

// Takes the samples of all channels together. The divisor is at least 1, so an empty clip gives 0
// instead of dividing by zero.
double Rms(const AudioClip& c) {
    double s = 0;
    for (float x : c.data()) s += x * x;
    return std::sqrt(s / std::max<size_t>(1, c.data().size()));
}

}  // namespace

TEST(AudioClipRecipe, LengthComesFromTheRecipe) {
    struct Case {
        const char* recipe;
        double seconds;
    } cases[] = {
        // one note: duration plus the default 10 ms release
        {R"({"voices":[{"wave":"sine","frequency":440,"duration":0.2}]})", 0.21},
        // start offset, repeats and release: 0.1 + 2 * 0.25 + 0.2 + 0.05
        {R"({"voices":[{"wave":"sine","frequency":440,"start":0.1,"duration":0.2,"repeat":3,"interval":0.25,
             "envelope":{"release":0.05}}]})",
         0.85},
        // a sequence: the last note starts at step 3 and is held two steps: 3*0.1 + 0.1 + 0.1 + 0.01
        {R"({"voices":[{"wave":"square","notes":["C4",".","E4","G4","-"],"step":0.1,"duration":0.1,"volume":0.5}]})",
         0.51},
        // the latest voice decides
        {R"({"voices":[{"wave":"noise","duration":0.1},{"wave":"saw","note":"A2","start":0.5,"duration":0.3,
             "envelope":{"release":0}}]})",
         0.8},
        // an explicit length cuts or pads
        {R"({"length":2.5,"voices":[{"wave":"triangle","frequency":300,"duration":0.1}]})", 2.5},
        {R"({"length":0.05,"sampleRate":22050,"voices":[{"wave":"pink","duration":1}]})", 0.05},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.recipe);
        auto clip = Synth(c.recipe);
        EXPECT_NEAR(clip->length(), c.seconds, 1.0 / clip->frequency());
        // A part of a sample rounds up: 0.05 s at 22050 Hz is 1102.5, so 1103 samples. The 1e-6
        // taken off first keeps rounding noise from adding one where the product is whole, as in
        // 0.21 * 44100 = 9261.
        EXPECT_EQ(clip->samples(), static_cast<int>(std::ceil(c.seconds * clip->frequency() - 1e-6)));
        // samples() counts per channel, while data() holds the samples of all channels.
        EXPECT_EQ(clip->data().size(), static_cast<size_t>(clip->samples() * clip->channels()));
        // A clip of the right length could still be silent; this rules that out.
        EXPECT_GT(clip->peak(), 0.01f);
        EXPECT_LE(clip->peak(), 1.0f);
    }
}

TEST(AudioClipRecipe, TonesHaveTheirPitchLevelAndShape) {
    auto sine = Synth(R"({"voices":[{"wave":"sine","frequency":1000,"duration":0.5,"volume":0.5}]})");
    EXPECT_EQ(sine->frequency(), 44100);
    // The window stays 50 ms clear of both ends of the note, so the envelope's edges affect
    // neither pitch nor peak.
    EXPECT_NEAR(Frequency(*sine, 0.05, 0.45), 1000, 10);
    EXPECT_NEAR(Peak(*sine, 0.05, 0.45), 0.5f, 0.01f);

    // A note name, a master gain, and an envelope: sustain level after the decay.
    auto a4 = Synth(R"({"volume":0.5,"voices":[{"wave":"square","note":"A4","duration":1,
        "envelope":{"attack":0.01,"decay":0.1,"sustain":0.5,"release":0.1}}]})");
    // Attack and decay are over at 0.11 s, so from 0.2 s the level is the sustain: master 0.5 *
    // sustain 0.5 = 0.25.
    EXPECT_NEAR(Frequency(*a4, 0.2, 0.9), 440, 5);
    EXPECT_NEAR(Peak(*a4, 0.2, 0.9), 0.25f, 0.03f);
    EXPECT_GT(Peak(*a4, 0.0, 0.11), 0.4f);    // the attack peak before the decay
    // The clip ends at 1 + 0.1 = 1.1 s. With 5 ms of a 100 ms release left, a straight fall from
    // 0.25 would be down to 0.0125.
    EXPECT_LT(Peak(*a4, 1.095, 1.1), 0.02f);  // released to silence

    // A sweep from 200 to 800 Hz: low at the start, high at the end.
    auto sweep = Synth(R"({"voices":[{"wave":"triangle","frequency":200,"endFrequency":800,"duration":1}]})");
    // The tolerances accept a linear as well as an exponential sweep. Over the first 0.1 s these
    // average about 230 and 214 Hz, over the last about 770 and 746 Hz. A window this short
    // resolves only 10 Hz per crossing, so tighter bounds would be fragile.
    double early = Frequency(*sweep, 0.0, 0.1), late = Frequency(*sweep, 0.9, 1.0);
    EXPECT_NEAR(early, 215, 25);
    EXPECT_NEAR(late, 760, 60);

    // Rests are silent; a chord sounds its notes together; "-" holds a note on.
    auto seq =
        Synth(R"({"voices":[{"wave":"sine","notes":["A4",".",["A4","A5"],"-"],"step":0.2,"duration":0.2,
        "envelope":{"attack":0,"release":0}}]})");
    // With steps of 0.2 s, A4 fills 0 to 0.2, the rest 0.2 to 0.4, and the chord 0.4 to 0.6 plus
    // the held step up to 0.8. Attack and release are 0, so no tail of A4 leaks into the rest.
    EXPECT_GT(Peak(*seq, 0.01, 0.19), 0.9f);
    EXPECT_LT(Peak(*seq, 0.21, 0.39), 1e-6f);
    // One sine peaks at 1, and a sine plus its octave at about 1.76, so 1.5 is reached only if
    // both notes sound. It also shows that the mix is not clamped to 1.
    EXPECT_GT(Peak(*seq, 0.41, 0.79), 1.5f);  // two full-volume sines add up
    EXPECT_NEAR(seq->length(), 0.8, 1e-3);
}

TEST(AudioClipRecipe, NoiseLowPassAndPan) {
    auto rough = Synth(R"({"voices":[{"wave":"noise","duration":0.5}]})");
    auto smooth = Synth(R"({"voices":[{"wave":"noise","duration":0.5,"lowpass":500}]})");
    // The mean step between neighbouring samples stands in for high-frequency content: fast
    // changes make big steps, and a low-pass flattens them.
    auto change = [](const AudioClip& c) {
        double s = 0;
        for (size_t i = 1; i < c.data().size(); ++i) s += std::fabs(c.data()[i] - c.data()[i - 1]);
        return s / c.data().size();
    };
    EXPECT_GT(Rms(*rough), 0.4);
    EXPECT_LT(change(*smooth), change(*rough) * 0.1);  // high frequencies are gone
    // The same recipe gives the same noise; another seed another one.
    EXPECT_EQ(Synth(R"({"voices":[{"wave":"pink","duration":0.1}]})")->data(),
              Synth(R"({"voices":[{"wave":"pink","duration":0.1}]})")->data());
    EXPECT_NE(Synth(R"({"voices":[{"wave":"pink","duration":0.1,"seed":5}]})")->data(),
              Synth(R"({"voices":[{"wave":"pink","duration":0.1}]})")->data());

    auto stereo = Synth(R"({"channels":2,"voices":[{"wave":"sine","frequency":300,"duration":0.2,"pan":-1},
        {"wave":"sine","frequency":300,"duration":0.2,"pan":1,"volume":0.5}]})");
    ASSERT_EQ(stereo->channels(), 2);
    // The two voices differ in volume so that swapped channels would fail. They share a frequency,
    // so a leak from one side to the other would change the peaks as well.
    EXPECT_NEAR(Peak(*stereo, 0.02, 0.18, 0), 1.0f, 0.01f);
    EXPECT_NEAR(Peak(*stereo, 0.02, 0.18, 1), 0.5f, 0.01f);
}

TEST(AudioClipRecipe, ALoopingRecipeWrapsItsTail) {
    // A note ringing past the end comes back at the start instead of being cut.
    auto cut = Synth(R"({"length":1,"voices":[{"wave":"sine","frequency":100,"start":0.9,"duration":0.3}]})");
    auto wrapped = Synth(
        R"({"length":1,"loop":true,"voices":[{"wave":"sine","frequency":100,"start":0.9,"duration":0.3}]})");
    // The note starts at 0.9 and lasts 0.3 s, so 0.2 s of it lies past the 1 s end. That remainder
    // is what the looping clip must carry at 0 to 0.2 s, while the plain one is silent there.
    EXPECT_LT(Peak(*cut, 0, 0.2), 1e-6f);
    EXPECT_GT(Peak(*wrapped, 0, 0.2), 0.9f);
    // Wrapping adds the tail to existing samples; the clip must not grow beyond its 1 s.
    EXPECT_EQ(wrapped->samples(), 44100);
}

TEST(AudioClipRecipe, MistakesNameTheFileThePathAndTheFix) {
    // The oversized rows each hit another limit. Repeats: 9999 * 3600 s of offsets is far over 600
    // s. Sample count: 300 s is allowed, but 300 * 192000 * 2 is 115.2 million samples. Note time:
    // the loop is only 1 s long, yet 1000 notes of 500 s would mean rendering 500000 s. A missing
    // key is reported at the path where it belongs.
    struct Case {
        const char* recipe;
        const char* path;
        const char* says;
    } cases[] = {
        {R"({"voices":[{"wave":"sawtooth","frequency":440,"duration":0.1}]})", "$.voices[0].wave",
         "unknown wave \"sawtooth\""},
        {R"({"voices":[{"wave":"sine","frequency":440,"duration":-0.5}]})", "$.voices[0].duration",
         "> 0 seconds"},
        {R"({"voices":[{"wave":"sine","frequency":440,"duration":0}]})", "$.voices[0].duration",
         "> 0 seconds"},
        {R"({"voices":[{"wave":"sine","frequency":440}]})", "$.voices[0].duration", "missing"},
        {R"({"voices":[{"frequency":440,"duration":1}]})", "$.voices[0].wave", "missing"},
        {R"({"voices":[{"wave":"sine","frequency":440,"duration":0.1},{"wave":"sine","frequency":440,"duration":0.1,
             "envelope":{"release":-1}}]})",
         "$.voices[1].envelope.release", ">= 0 seconds"},
        {R"({"voices":[{"wave":"sine","frequency":440,"duration":0.1,"envelope":{"sustain":2}}]})",
         "$.voices[0].envelope.sustain", "[0, 1]"},
        {R"({"voices":[{"wave":"sine","notes":["C4","H4"],"duration":0.1}]})", "$.voices[0].notes[1]",
         "note name"},
        {R"({"voices":[{"wave":"sine","notes":[".","-"],"duration":0.1}]})", "$.voices[0].notes[1]",
         "holds the previous note"},
        {R"({"voices":[{"wave":"noise","frequency":440,"duration":0.1}]})", "$.voices[0].frequency",
         "no pitch"},
        {R"({"voices":[{"wave":"sine","duration":0.1}]})", "$.voices[0].frequency", "needs \"frequency\""},
        {R"({"voices":[{"wave":"sine","frequency":-5,"duration":0.1}]})", "$.voices[0].frequency",
         "frequency in (0, 22000]"},
        {R"({"voices":[{"wave":"sine","frequency":440,"duration":0.1,"repeat":3}]})", "$.voices[0].interval",
         "needs the seconds"},
        // Each key in range, the whole beyond any sound: bounded before anything is rendered.
        {R"({"sampleRate":192000,"voices":[{"wave":"sine","frequency":440,"duration":1,"start":3600,
             "repeat":10000,"interval":3600}]})",
         "$.voices", "at most 600 s"},
        {R"({"sampleRate":192000,"channels":2,"length":3600,"voices":[{"wave":"sine","frequency":440,"duration":1}]})",
         "$.length", "at most 600 s"},
        {R"({"sampleRate":192000,"channels":2,"length":300,"voices":[{"wave":"sine","frequency":440,"duration":1}]})",
         "$.sampleRate", "samples; at most"},
        {R"({"loop":true,"length":1,"voices":[{"wave":"sine","frequency":440,"duration":500,"repeat":1000,
             "interval":0.001}]})",
         "$.voices", "the notes add up to"},
        {R"({"voices":[{"wave":"sine","frequency":440,"duration":0.1,"volum":1}]})", "$.voices[0].volum",
         "unknown voice key"},
        {R"({"voices":[{"wave":"sine","frequency":440,"duration":0.1,"duty":0.5}]})", "$.voices[0].duty",
         "only a square"},
        {R"({"voices":[]})", "$.voices", "non-empty"},
        {R"({"channels":3,"voices":[{"wave":"sine","frequency":440,"duration":0.1}]})", "$.channels",
         "1 (mono) or 2 (stereo)"},
        {R"({"length":-1,"voices":[{"wave":"sine","frequency":440,"duration":0.1}]})", "$.length",
         "> 0 seconds"},
        {R"({"voice":[{"wave":"sine","frequency":440,"duration":0.1}]})", "$.voice", "unknown field"},
        {R"({})", "$.voices", "missing"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.recipe);
        try {
            // The result is dropped without reading samples, so a mistake must surface while the
            // recipe is read, not when the clip first plays.
            Synth(c.recipe);
            // Records the failure without leaving the loop, so the remaining rows still run.
            ADD_FAILURE() << "no error";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file, "test.json");
            EXPECT_EQ(e.jsonPath, c.path);
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

// Recipe files: loaded by resource path, cached, and their mistakes reported against the file,
// also when a component field names them.
class AudioClipFiles : public testing_support::WorldTest {
protected:
    // The random suffix keeps test runs in parallel out of each other's folders. The old assets
    // folder has to be read before it is replaced, and the cache is cleared because it would
    // answer a known path with a clip from the previous folder.
    void SetUp() override {
        WorldTest::SetUp();
        saved = engine::Paths::AssetsDir();
        dir = std::filesystem::temp_directory_path() /
              ("sinkhole_audio_" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir / "Sounds");
        engine::Paths::SetAssetsDir(dir.string());
        engine::Resources::ClearCache();
    }
    // Clearing the cache matters between these tests too: both write a "Sounds/beep", one a sine
    // and the other a square.
    void TearDown() override {
        engine::Paths::SetAssetsDir(saved);
        engine::Resources::ClearCache();
        std::filesystem::remove_all(dir);
        WorldTest::TearDown();
    }
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before a Load reads it.
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / "Sounds" / (name + ".json")) << text;
    }
    // Fills the component through the type registry, from JSON fields as a prefab would give them.
    // The context's file name is the one an error in these fields must report.
    void ReadSource(engine::AudioSource* s, const std::string& fields) {
        engine::ReadContext ctx;
        ctx.file = "prefab.json";
        engine::TypeRegistry::Get("AudioSource").ReadFields(s, Json::parse(fields), ctx);
    }
    std::string saved;
    std::filesystem::path dir;
};

TEST_F(AudioClipFiles, LoadsByPathOnceAndReportsFaultyFiles) {
    Write("beep", R"({"$type":"AudioClip","voices":[{"wave":"sine","frequency":800,"duration":0.25}]})");
    Write("bad", R"({"$type":"AudioClip","voices":[{"wave":"sine","frequency":800,"duration":-1}]})");

    auto beep = AudioClip::Load("Sounds/beep");
    ASSERT_TRUE(beep);
    EXPECT_EQ(beep->name, "beep");
    EXPECT_EQ(beep->resourcePath(), "Sounds/beep");
    EXPECT_EQ(AudioClip::Load("@Sounds/beep"), beep);  // cached, "@" allowed
    // An absent file gives null here, whereas a faulty one throws; a caller has to handle both.
    EXPECT_EQ(AudioClip::Load("Sounds/none"), nullptr);

    try {
        AudioClip::Load("Sounds/bad");
        ADD_FAILURE() << "no error";
    } catch (const ContentError& e) {
        // The error carries the path on disk, not the resource path that was asked for.
        EXPECT_EQ(e.file, (dir / "Sounds" / "bad.json").string());
        EXPECT_EQ(e.jsonPath, "$.voices[0].duration");
    }

    auto* src = Create()->AddComponent<engine::AudioSource>();
    ReadSource(src, R"({"clip":"@Sounds/beep","volume":0.25,"loop":true,"playOnAwake":false})");
    EXPECT_EQ(src->clip, beep);
    EXPECT_FLOAT_EQ(src->volume, 0.25f);
    EXPECT_TRUE(src->loop);
    EXPECT_FALSE(src->playOnAwake);

    try {
        ReadSource(src, R"({"clip":"@Sounds/bad"})");
        ADD_FAILURE() << "no error";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.jsonPath, "$.voices[0].duration");  // the recipe's own fault, in the recipe's file
    }
    // The same absent clip that Load answers with null is an error when a field names it, and it
    // is blamed on the prefab and the field, since there is no recipe file to point at.
    try {
        ReadSource(src, R"({"clip":"@Sounds/none"})");
        ADD_FAILURE() << "no error";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.file, "prefab.json");
        EXPECT_EQ(e.jsonPath, "$.clip");
        EXPECT_NE(std::string(e.what()).find("Sounds/none"), std::string::npos);
    }
}

// A headless game never synthesises; where the backend reads samples, a worker makes them
// after loading, the same samples the main thread would make, and a clip that plays first is
// made at once.
TEST_F(AudioClipFiles, SamplesAreMadeOnlyWhereABackendReadsThem) {
    const std::string recipe =
        R"({"$type":"AudioClip","voices":[{"wave":"square","frequency":300,"duration":0.5}]})";
    // Two files with one recipe give two separate clips, so their samples can be compared although
    // they are made in different ways.
    Write("beep", recipe);
    Write("boop", recipe);

    auto beep = AudioClip::Load("Sounds/beep");
    auto* src = Create()->AddComponent<engine::AudioSource>();
    src->clip = beep;
    src->Play();
    RunFrames(2);
    EXPECT_TRUE(src->isPlaying());
    // The length, 0.5 s plus the 10 ms release, is known from the recipe while no samples exist,
    // which is how the source can keep time without them.
    EXPECT_NEAR(beep->length(), 0.51f, 1e-4f);
    EXPECT_FALSE(beep->synthesised());

    // Stays headless in all but this answer, so samples are made though nothing is heard.
    struct Reading : engine::HeadlessAudioBackend {
        bool readsSamples() const override { return true; }
    };
    auto& audio = world->System<engine::AudioSystem>();
    // The backend has to be in place before boop is loaded, as that load is what sets the worker
    // off.
    audio.SetBackend(std::make_unique<Reading>());
    auto boop = AudioClip::Load("Sounds/boop");
    // The worker finishes in its own time, so this polls for up to 500 * 10 ms = 5 s and leaves as
    // soon as the samples are there.
    for (int i = 0; i < 500 && !boop->synthesised(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(boop->synthesised());
    EXPECT_EQ(boop->data(), Synth(recipe)->data());

    // beep was loaded under the old backend and had no samples when last checked. They must exist
    // right after Play, with no frame run in between.
    src->Play();
    EXPECT_TRUE(beep->synthesised());
    EXPECT_EQ(beep->data(), boop->data());
}

// The game's sounds: every one synthesises, is audible, does not clip; the music loops cleanly.
TEST(AudioClipContent, AuthoredSoundsAreAudibleAndInRange) {
    // Clips cached by other tests must not stand in for the game's own files.
    engine::Resources::ClearCache();
    const char* effects[] = {"pop",     "tick",     "coin",   "thunder",  "fanfare", "click",
                             "swallow", "level_up", "win",    "lose",     "hit",     "explosion",
                             "whoosh",  "reward",   "freeze", "meteor",   "arrow",   "sword",
                             "cheer",   "death",    "gun",    "time_out", "booster"};
    for (const char* name : effects) {
        SCOPED_TRACE(name);
        auto clip = AudioClip::Load(std::string("Sounds/") + name);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->frequency(), 44100);
        EXPECT_GT(clip->length(), 0.01f);
        EXPECT_LT(clip->length(), 3.0f);
        // The average level and the peak are both needed: a lone spike would pass the peak check
        // and still be next to nothing to hear.
        EXPECT_GT(Rms(*clip), 0.01);
        EXPECT_GT(clip->peak(), 0.1f);
        EXPECT_LE(clip->peak(), 1.0f);
        // it ends in silence, so a one-shot never stops with a click
        EXPECT_LT(std::fabs(clip->data().back()), 0.01f);
    }
    for (const char* name : {"music_menu", "music_battle"}) {
        SCOPED_TRACE(name);
        auto clip = AudioClip::Load(std::string("Sounds/") + name);
        ASSERT_TRUE(clip);
        EXPECT_GE(clip->length(), 8.0f);
        EXPECT_LE(clip->length(), 16.0f);
        EXPECT_GT(Rms(*clip), 0.03);
        EXPECT_LE(clip->peak(), 1.0f);
        // The jump from the last sample back to the first is no bigger than the clip's own steps.
        const auto& d = clip->data();
        float biggestStep = 0;
        for (size_t i = 1; i < d.size(); ++i) biggestStep = std::max(biggestStep, std::fabs(d[i] - d[i - 1]));
        EXPECT_LE(std::fabs(d.front() - d.back()), biggestStep);
        // The check above is relative, and a clip with large steps of its own would let a large
        // jump through; this caps the jump outright.
        EXPECT_LT(std::fabs(d.front() - d.back()), 0.05f);
    }
}

TEST(AudioClipWav, WritesPlayablePcm) {
    auto clip = Synth(R"({"channels":2,"voices":[{"wave":"sine","frequency":500,"duration":0.1,"pan":-1}]})");
    auto path = std::filesystem::temp_directory_path() /
                ("sinkhole_clip_" + std::to_string(std::random_device{}()) + ".wav");
    engine::WriteWav(*clip, path.string());
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), {});
    std::filesystem::remove(path);
    // WAV numbers are little-endian. The top byte is widened to unsigned first, because shifting a
    // byte of 128 or more by 24 would not fit an int.
    auto u32 = [&](size_t at) {
        return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
    };
    // The cast brings back the sign: bytes FF FF become -1, not 65535.
    auto s16 = [&](size_t at) { return static_cast<int16_t>(b[at] | b[at + 1] << 8); };
    // The header is 44 bytes: 12 for RIFF, 24 for the format chunk and 8 before the data, then 2
    // bytes per sample. Here 0.11 s is 4851 frames, so 19404 bytes follow. The test stops on a
    // wrong size, as the reads below index into the buffer.
    ASSERT_EQ(b.size(), 44 + clip->data().size() * 2);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(b[22], 2);         // channels
    EXPECT_EQ(u32(24), 44100u);  // rate
    EXPECT_EQ(u32(40), clip->data().size() * 2);
    // Frame 100: left carries the tone, right is silent.
    EXPECT_EQ(s16(44 + 100 * 4), static_cast<int16_t>(std::lround(clip->data()[200] * 32767)));
    // A stereo frame takes 4 bytes, so frame 100 starts at byte 444 and its right sample at 446.
    EXPECT_EQ(s16(44 + 100 * 4 + 2), 0);
}

TEST(AudioClipCode, CreateChecksItsInput) {
    auto clip = AudioClip::Create("half", std::vector<float>(22050, 0.25f), 1, 44100);
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
    EXPECT_EQ(clip->samples(), 22050);
    EXPECT_FLOAT_EQ(clip->peak(), 0.25f);
    // Three samples can not be shared out evenly between two channels.
    EXPECT_THROW(AudioClip::Create("odd", std::vector<float>(3), 2, 44100), std::invalid_argument);
    // A rate of 0 would leave the length, samples over rate, undefined.
    EXPECT_THROW(AudioClip::Create("rate", std::vector<float>(4), 1, 0), std::invalid_argument);
}
