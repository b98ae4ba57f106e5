/*
 * Checks how Clip turns sound into 16-bit samples, whether it comes from float arrays, from files
 * or from bytes in memory. The files are made on the spot: Sine generates floats, WriteSound
 * encodes them into a temporary folder and Clip decodes them again. ChannelOf then takes one
 * channel out of the decoded clip, and its frequency and RMS are compared with the input, because
 * a lossy codec does not return the same samples. Input that cannot be used must give an empty
 * clip and one logged error, so those tests start a Log::Capture before making the clip.
 */
#include "engine/audio/Clip.h"

#include "AudioTestUtil.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <fstream>

using namespace Engine;
using namespace Engine::Audio;
using namespace Engine::Audio::Test;

namespace {

// Writes interleaved float samples with libsndfile in the given container/encoding.
bool WriteSound(const std::filesystem::path& file, int format, int channels, int rate,
                const std::vector<float>& interleaved) {
    // Zeroed first, then given the three fields libsndfile needs to open a file for writing.
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = format;
    SNDFILE* f = sf_open(file.string().c_str(), SFM_WRITE, &info);
    if (!f) return false;
    // libsndfile counts frames here, not single samples: 14400 floats in 3 channels are 4800
    // frames.
    const sf_count_t frames = static_cast<sf_count_t>(interleaved.size()) / channels;
    // A short write counts as failure, so a test does not go on with half a file.
    const bool ok = sf_writef_float(f, interleaved.data(), frames) == frames;
    // Closing completes the header and flushes the data; the callers read the file right after
    // this returns.
    sf_close(f);
    return ok;
}

// The size of left drives the loop, so right must be at least as long. {a, b} and {c, d} become a,
// c, b, d.
std::vector<float> Interleave(const std::vector<float>& left, const std::vector<float>& right) {
    std::vector<float> out;
    for (size_t i = 0; i < left.size(); ++i) {
        out.push_back(left[i]);
        out.push_back(right[i]);
    }
    return out;
}

// Starts at the channel's own index and steps by the channel count, so channel 1 of a stereo clip
// reads samples 1, 3, 5 and so on. Dividing by 32767 undoes the scale of the conversion to 16
// bits, which makes the result comparable with the floats that went in. An empty clip gives an
// empty vector.
std::vector<float> ChannelOf(const Clip& clip, int channel) {
    std::vector<float> out;
    const auto samples = clip.Samples();
    for (size_t i = static_cast<size_t>(channel); i < samples.size();
         i += static_cast<size_t>(clip.Channels()))
        out.push_back(static_cast<float>(samples[i]) / 32767.0f);
    return out;
}

}  // namespace

TEST(ClipFromSamples, KeepsLayoutAndLength) {
    // Half a second at 22050 Hz is 11025 frames.
    const Clip clip = Clip::FromSamples(Sine(440, 0.5f, 22050), 1, 22050, "beep");
    EXPECT_FALSE(clip.IsEmpty());
    EXPECT_EQ(clip.Channels(), 1);
    EXPECT_EQ(clip.SampleRate(), 22050);
    EXPECT_EQ(clip.Frames(), 11025);
    EXPECT_NEAR(clip.Length(), 0.5f, 1e-6f);
    EXPECT_EQ(clip.Name(), "beep");

    // 9600 floats in two channels are 4800 frames, a tenth of a second at 48000 Hz; counting
    // samples as frames would double both.
    const std::vector<float> stereo(2 * 4800, 0.25f);
    const Clip two = Clip::FromSamples(stereo, 2, 48000, "pad");
    EXPECT_EQ(two.Frames(), 4800);
    EXPECT_NEAR(two.Length(), 0.1f, 1e-6f);
}

TEST(ClipFromSamples, ConvertsAndClipsTo16Bit) {
    // The last three values are the ones that cannot be scaled directly: two out of range and one
    // not a number.
    const std::vector<float> in = {0.0f, 0.5f, -0.5f, 1.0f, 2.0f, -3.0f, std::nanf("")};
    const Clip clip = Clip::FromSamples(in, 1, 48000, "edges");
    const auto s = clip.Samples();
    ASSERT_EQ(s.size(), in.size());
    EXPECT_EQ(s[0], 0);
    // 0.5 * 32767 is 16383.5, which rounds away from zero, and the negative half mirrors it.
    EXPECT_EQ(s[1], 16384);
    EXPECT_EQ(s[2], -16384);
    EXPECT_EQ(s[3], 32767);
    EXPECT_EQ(s[4], 32767);
    // The lower limit is -32767, not -32768, so the range is the same on both sides of zero.
    EXPECT_EQ(s[5], -32767);
    EXPECT_EQ(s[6], 0);
}

TEST(ClipFromSamples, RejectsUnsupportedLayouts) {
    struct Case {
        int channels;
        int rate;
    };
    // No channels, too many channels, no rate and a rate far too high. The 600 samples divide
    // evenly by 1, 2 and 3, so leftover samples cannot be the cause of a refusal.
    for (const Case c : {Case{0, 48000}, Case{3, 48000}, Case{1, 0}, Case{2, 10'000'000}}) {
        // A new capture for each case, so the count of one error starts from zero.
        Log::Capture log;
        const Clip clip = Clip::FromSamples(std::vector<float>(600, 0.1f), c.channels, c.rate, "odd");
        EXPECT_TRUE(clip.IsEmpty()) << c.channels << " ch " << c.rate << " Hz";
        EXPECT_EQ(clip.Length(), 0.0f);
        EXPECT_EQ(log.Count(Log::Level::Error), 1u);
        EXPECT_TRUE(log.Contains(Log::Level::Error, "odd"));
    }
}

// Identity follows the shared decoded data, not the sound: a and b are made from the same tone yet
// differ, while a copy keeps the id. Id 0 belongs to the default clip.
TEST(ClipIdentity, CopiesShareOneDecodedClip) {
    const Clip a = ToneClip(440, 0.1f);
    const Clip copy = a;
    const Clip b = ToneClip(440, 0.1f);
    EXPECT_EQ(a, copy);
    EXPECT_EQ(a.Id(), copy.Id());
    EXPECT_NE(a.Id(), b.Id());
    EXPECT_NE(a, b);
    EXPECT_EQ(Clip().Id(), 0u);

    // A weak pointer watches the decoded data without keeping it alive. temp is its one holder, so
    // the data must be gone when the block ends.
    std::weak_ptr<const void> lifetime;
    {
        const Clip temp = ToneClip(220, 0.1f);
        lifetime = temp.Lifetime();
        EXPECT_FALSE(lifetime.expired());
    }
    EXPECT_TRUE(lifetime.expired());
}

TEST(ClipDefault, IsEmptySilenceOfLengthZero) {
    const Clip none;
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_EQ(none.Length(), 0.0f);
    EXPECT_EQ(none.Frames(), 0);
    EXPECT_TRUE(none.Samples().empty());
    EXPECT_TRUE(none.Name().empty());
}

// One encoding to write and read back, with the error in RMS that it is allowed.
struct FileCase {
    const char* name;
    const char* extension;
    int format;
    int channels;
    int rate;
    float rmsTolerance;  // lossy codecs change the level a little
};

// GoogleTest finds this by its argument type and prints the name in messages instead of the raw
// bytes of the struct.
void PrintTo(const FileCase& c, std::ostream* os) {
    *os << c.name;
}

class ClipFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(ClipFile, DecodesLayoutLengthAndTone) {
    const FileCase& c = GetParam();
    TempFolder dir("clip-file");
    const auto path = dir.Path() / (std::string("tone.") + c.extension);
    const float seconds = 0.75f;
    // The two channels differ in pitch and in level, so swapped or mixed channels fail both
    // checks. A sine's RMS is its amplitude over the square root of 2: about 0.354 on the left and
    // 0.177 on the right.
    const auto left = Sine(440, seconds, c.rate, 0.5f);
    const auto right = Sine(660, seconds, c.rate, 0.25f);
    ASSERT_TRUE(
        WriteSound(path, c.format, c.channels, c.rate, c.channels == 2 ? Interleave(left, right) : left));

    Log::Capture log;
    const Clip clip = Clip::Load(path);
    EXPECT_EQ(log.Count(Log::Level::Error), 0u);
    ASSERT_FALSE(clip.IsEmpty());
    EXPECT_EQ(clip.Channels(), c.channels);
    EXPECT_EQ(clip.SampleRate(), c.rate);
    EXPECT_NEAR(clip.Length(), seconds, 0.01f);
    EXPECT_EQ(clip.Name(), path.string());

    const auto decodedLeft = ChannelOf(clip, 0);
    EXPECT_NEAR(Frequency(decodedLeft, c.rate), 440.0f, 3.0f);
    EXPECT_NEAR(Rms(decodedLeft), Rms(left), c.rmsTolerance);
    if (c.channels == 2) {
        const auto decodedRight = ChannelOf(clip, 1);
        EXPECT_NEAR(Frequency(decodedRight, c.rate), 660.0f, 3.0f);
        EXPECT_NEAR(Rms(decodedRight), Rms(right), c.rmsTolerance);
    }
}

// The uncompressed formats get a tight tolerance, while Vorbis may move the RMS by 0.03, under a
// tenth of the left channel's 0.354. The lambda at the end makes each case's name part of the test
// name, so names must be unique and hold only characters GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(
    Formats, ClipFile,
    ::testing::Values(FileCase{"Wav16Mono", "wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 0.002f},
                      FileCase{"WavFloatStereo", "wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 48000, 0.002f},
                      FileCase{"OggVorbisMono", "ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 44100, 0.03f},
                      FileCase{"OggVorbisStereo", "ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 48000, 0.03f}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(ClipDecode, FromMemoryMatchesFile) {
    TempFolder dir("clip-memory");
    const auto path = dir.Path() / "tone.wav";
    ASSERT_TRUE(WriteSound(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 48000, Sine(440, 0.2f, 48000)));
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    const Clip fromFile = Clip::Load(path);
    const Clip fromMemory = Clip::Decode(std::as_bytes(std::span<const char>(raw)), "packed/tone.wav");
    // Must hold before the comparison, since this form of std::equal reads as many samples from
    // the second clip as the first one has.
    ASSERT_EQ(fromMemory.Frames(), fromFile.Frames());
    EXPECT_TRUE(
        std::equal(fromFile.Samples().begin(), fromFile.Samples().end(), fromMemory.Samples().begin()));
    EXPECT_EQ(fromMemory.Name(), "packed/tone.wav");
}

TEST(ClipLoad, BadFilesLogOneErrorNamingTheFileAndGiveSilence) {
    TempFolder dir("clip-bad");
    const auto garbage = dir.Path() / "garbage.wav";
    {
        // The inner block closes the stream, so the words are on disk before Load reads them.
        std::ofstream out(garbage, std::ios::binary);
        out << "this is not a sound file at all, just words pretending to be one";
    }
    const auto emptyFile = dir.Path() / "empty.ogg";
    { std::ofstream out(emptyFile, std::ios::binary); }
    const auto threeChannels = dir.Path() / "surround.wav";
    // A well-formed file, refused for its channel count alone.
    std::vector<float> frames(3 * 4800, 0.1f);
    ASSERT_TRUE(WriteSound(threeChannels, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 3, 48000, frames));

    // The last path is the folder itself, which exists but cannot be read as a file.
    for (const auto& path : {dir.Path() / "missing.wav", garbage, emptyFile, threeChannels, dir.Path()}) {
        Log::Capture log;
        const Clip clip = Clip::Load(path);
        EXPECT_TRUE(clip.IsEmpty()) << path;
        EXPECT_EQ(clip.Length(), 0.0f) << path;
        EXPECT_EQ(log.Count(Log::Level::Error), 1u) << path;
        EXPECT_TRUE(log.Contains(Log::Level::Error, path.string())) << path;
        // A clip that failed to load keeps its path as its name, unlike the default clip, whose
        // name is empty.
        EXPECT_EQ(clip.Name(), path.string());
    }
}

TEST(ClipLoad, TruncatedFileKeepsWhatIsThere) {
    TempFolder dir("clip-truncated");
    const auto path = dir.Path() / "cut.wav";
    ASSERT_TRUE(WriteSound(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 48000, Sine(440, 1.0f, 48000)));
    // The header at the front still announces a full second, but only about half of the 96000 data
    // bytes remain, so the clip should come out near 0.5 s.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);

    const Clip clip = Clip::Load(path);
    EXPECT_GT(clip.Length(), 0.4f);
    EXPECT_LT(clip.Length(), 0.6f);
    EXPECT_NEAR(Frequency(ChannelOf(clip, 0), 48000), 440.0f, 3.0f);
}
