/*
 * Checks clips from three sides: built from samples or bytes directly, loaded as resources or
 * bundle entries, and named by an AudioSource in a JSON document. The loading tests write their
 * own files into the fixture's folder, then compare lengths, names and the logged or returned
 * failure reasons. Sounds are mostly generated WAV bytes with chosen frame counts, so the expected
 * lengths can be worked out by hand.
 */
#include "platform/audio/AudioClip.h"

#include <gtest/gtest.h>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioTestClips.h"
#include "platform/bundle/AssetBundle.h"
#include "platform/bundle/BundleWriter.h"
#include "platform/resources/Instantiate.h"
#include "platform/resources/ResourceFolderFixture.h"
#include "platform/resources/Resources.h"

using namespace audio_test;

TEST(AudioClip, LengthComesFromFrequencyAndSamples) {
    struct Row {
        int channels, frequency, values;
        int samples;
        float length;
    };
    // The fourth row gives 7 values to a stereo clip: 6 are kept, making 3 frames and 3/48000 of a
    // second. The last row shows that a clip with no samples is still a valid clip of length 0.
    const Row rows[] = {
        {1, 44100, 44100, 44100, 1.0f}, {2, 44100, 44100, 22050, 0.5f},
        {1, 8000, 2000, 2000, 0.25f},   {2, 48000, 7, 3, 3.0f / 48000},  // a half frame is dropped
        {1, 22050, 0, 0, 0.0f},
    };
    for (const Row& r : rows) {
        auto clip = AudioClip::Create("c", r.channels, r.frequency, std::vector<int16_t>(r.values, 1));
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->samples(), r.samples) << r.channels << "x" << r.frequency;
        EXPECT_FLOAT_EQ(clip->length(), r.length) << r.channels << "x" << r.frequency;
        EXPECT_EQ(clip->pcm().size(), static_cast<size_t>(r.samples * r.channels));
    }
    EXPECT_FALSE(AudioClip::Create("none", 0, 44100, {}));
    EXPECT_FALSE(AudioClip::Create("none", 1, 0, {}));
}

TEST(AudioClip, DecodeNamesTheClipThatFails) {
    std::string error;
    // 3200 values in two channels are 1600 frames, and 1600 / 16000 Hz is the 0.1 s expected
    // below.
    auto wav = AudioClip::Decode(Wav16(2, 16000, std::vector<int16_t>(3200, 5)), "Voice/music/click", error);
    ASSERT_TRUE(wav) << error;
    EXPECT_EQ(wav->name, "Voice/music/click");
    EXPECT_FLOAT_EQ(wav->length(), 0.1f);

    // The first two rows fail before any decoder runs. The last is five bytes starting with RIFF,
    // so it reaches DecodeWav and carries that decoder's reason; Decode adds the prefix in each
    // case.
    const std::pair<std::string, const char*> bad[] = {
        {"", "audio clip 'x': the file is empty"},
        {"ID3\x03 mp3 bytes", "audio clip 'x': neither a WAV nor an Ogg file"},
        {"RIFF\x02", "audio clip 'x': not a RIFF/WAVE file"},
    };
    for (const auto& [bytes, message] : bad) {
        // Cleared so that a message left by the row before cannot satisfy this one.
        error.clear();
        EXPECT_FALSE(AudioClip::Decode(bytes, "x", error));
        EXPECT_EQ(error, message);
    }
}

class AudioLoadingTest : public ResourceFolderFixture {
protected:
    void SetUp() override {
        ResourceFolderFixture::SetUp();
        InstallAudio(*engine);
    }
    // Returns the path even when writing fails, since EXPECT records the failure and goes on; the
    // callers assert on the loaded bundle.
    std::string WriteBundle(BundleWriter& w) {
        std::string path = folder.path + "/" + w.bundleName();
        std::string error;
        EXPECT_TRUE(w.Write(path, error)) << error;
        return path;
    }
};

TEST_F(AudioLoadingTest, BuiltInResourcesLoadWavAndOggClips) {
    // 4000 mono frames at 8000 Hz last 0.5 s.
    Write("Voice/music/click.wav", Wav16(1, 8000, std::vector<int16_t>(4000, 100)));
    Write("Voice/music/message.txt", "not a sound");
    std::string ogg;
    {
        // The Ogg file is found next to this source through __FILE__, so the test needs the source
        // tree where it was compiled. Binary mode keeps newline translation from altering the
        // bytes.
        std::ifstream in(
            std::filesystem::path(__FILE__).parent_path() / "testdata" / "tone-22050-mono-0.5s.ogg",
            std::ios::binary);
        ogg.assign(std::istreambuf_iterator<char>(in), {});
    }
    Write("SolarVoice/tyx.ogg", ogg);
    Write("Voice/music/broken.wav", "RIFF\x10\0\0\0WAVEjunk");

    auto click = Resources::Load<AudioClip>("Voice/music/click");
    ASSERT_TRUE(click);
    EXPECT_EQ(click->name, "Voice/music/click");
    EXPECT_FLOAT_EQ(click->length(), 0.5f);
    auto bgm = Resources::Load<AudioClip>("SolarVoice/tyx");
    ASSERT_TRUE(bgm);
    // Half a second at 22050 Hz is 11025 frames.
    EXPECT_EQ(bgm->samples(), 11025);
    // Comparing shared pointers compares addresses, so this requires the same object and not
    // merely an equal clip.
    EXPECT_EQ(Resources::Load<AudioClip>("Voice/music/click"), click);  // cached

    // The file exists, but .txt is not among the extensions registered for audio, so asking for a
    // clip finds nothing.
    EXPECT_FALSE(Resources::Load<AudioClip>("Voice/music/message"));
    EXPECT_FALSE(Resources::Load<AudioClip>("Voice/music/missing"));
    EXPECT_FALSE(Resources::Load<AudioClip>("Voice/music/broken"));
    EXPECT_TRUE(Logged({"[Resources]", "broken.wav", "not a RIFF/WAVE file"}));
}

TEST_F(AudioLoadingTest, BundlesDecodeTheirAudioEntries) {
    BundleWriter w("exercises-voice");
    // 22050 stereo values are 11025 frames, hence 0.5 s at 22050 Hz.
    w.AddAsset("correct.wav", BundleAssetKind::Audio, Wav16(2, 22050, std::vector<int16_t>(22050, 9)));
    // Four bytes pass the signature test and fail in DecodeWav. Because the entry is compressed,
    // getting the WAV reason also shows that the decoder received the unpacked bytes; packed ones
    // would not begin with RIFF.
    w.AddAsset("fail.wav", BundleAssetKind::Audio, "RIFF", BundleCompression::Zstd);
    std::string error;
    auto bundle = AssetBundle::LoadFromFile(WriteBundle(w), 0, &error);
    ASSERT_TRUE(bundle) << error;

    auto clip = bundle->LoadAsset<AudioClip>("correct");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "correct");
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
    EXPECT_FALSE(bundle->LoadAsset<AudioClip>("fail"));
    EXPECT_TRUE(Logged({"[AssetBundle]", "fail.wav", "not a RIFF/WAVE file"}));
    bundle->Unload(false);
}

TEST_F(AudioLoadingTest, DocumentsNameClipsFromResourcesAndBundles) {
    Write("Voice/music/toggle.wav", Wav16(1, 8000, std::vector<int16_t>(8000, 1)));
    Write("Prefabs/Speaker.json", R"({ "objects": [ { "name": "Speaker", "components": [
        { "type": "AudioSource", "clip": "Voice/music/toggle", "volume": 0.5, "loop": true } ] } ] })");
    // The misspelt clip name is deliberate: an unresolved clip has to fail the whole Instantiate
    // and name the clip in the error, not produce a silent source.
    Write("Prefabs/Typo.json", R"({ "objects": [ { "name": "Typo", "components": [
        { "type": "AudioSource", "clip": "Voice/music/togle" } ] } ] })");

    GameObject* speaker = Instantiate(Resources::Load<TemplateAsset>("Prefabs/Speaker"));
    ASSERT_TRUE(speaker);
    auto* src = speaker->GetComponent<AudioSource>();
    ASSERT_TRUE(src);
    ASSERT_TRUE(src->clip);
    EXPECT_EQ(src->clip->name, "Voice/music/toggle");
    EXPECT_FLOAT_EQ(src->volume, 0.5f);
    EXPECT_TRUE(src->loop);
    EXPECT_TRUE(src->isPlaying());  // play on awake is on by default

    std::string error;
    EXPECT_FALSE(Instantiate(Resources::Load<TemplateAsset>("Prefabs/Typo"), nullptr, &error));
    EXPECT_NE(error.find("no audio asset named 'Voice/music/togle'"), std::string::npos) << error;

    BundleWriter w("pintu-scene");
    w.AddAsset("hit.wav", BundleAssetKind::Audio, Wav16(1, 8000, std::vector<int16_t>(800, 3)));
    // The clip is named by its bundle entry without the extension, and this test writes no
    // resource called hit, so the name has to resolve inside the bundle.
    w.AddAsset("Board.json", BundleAssetKind::Template, R"({ "objects": [ { "name": "Board", "components": [
        { "type": "AudioSource", "clip": "hit", "playOnAwake": false } ] } ] })");
    auto bundle = AssetBundle::LoadFromFile(WriteBundle(w), 0, &error);
    ASSERT_TRUE(bundle) << error;
    GameObject* board = Instantiate(bundle->LoadAsset<TemplateAsset>("Board"), nullptr, &error);
    ASSERT_TRUE(board) << error;
    auto* boardSource = board->GetComponent<AudioSource>();
    ASSERT_TRUE(boardSource->clip);
    // 800 frames at 8000 Hz last 0.1 s.
    EXPECT_FLOAT_EQ(boardSource->clip->length(), 0.1f);
    EXPECT_FALSE(boardSource->isPlaying());
    bundle->Unload(false);
}
