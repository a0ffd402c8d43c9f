/*
 * Keeps a record of audio calls and a small model of what is playing, without making any sound.
 * Playback and volume methods go through record(), which looks up the file and appends a Call;
 * they then fill in that entry and update the music flags, volumes or list of looping effects. The
 * entry is reached by a reference into calls_, so it must be filled in before record() runs again.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <memory>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {
std::unique_ptr<AudioEngine>& instanceSlot() {
    static std::unique_ptr<AudioEngine> inst;
    return inst;
}
float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
}  // namespace

AudioEngine* AudioEngine::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot.reset(new AudioEngine());
    return slot.get();
}

void AudioEngine::destroyInstance() { instanceSlot().reset(); }

// Trimming comes before the append, so the returned reference stays valid until the next record()
// or clearCalls(). A null file leaves both file and path empty.
AudioEngine::Call& AudioEngine::record(const std::string& op, const char* file) {
    Call c;
    c.op = op;
    if (file) {
        c.file = file;
        c.path = FileUtils::getInstance()->fullPathForFilename(file);
        if (c.path.empty()) log("audio file not found => %s", file);
    }
    // A long session keeps only the latest calls: the record must not grow with play.
    if (calls_.size() >= kCallsKept) {
        // At 4096 entries the oldest 2048 go and dropped_ grows by 2048, so the entry at index
        // 2048 moves to 0 and keeps its call number.
        calls_.erase(calls_.begin(), calls_.begin() + kCallsKept / 2);
        dropped_ += kCallsKept / 2;
    }
    calls_.push_back(c);
    return calls_.back();
}

void AudioEngine::preloadBackgroundMusic(const char* file) { record("preloadMusic", file); }

void AudioEngine::playBackgroundMusic(const char* file, bool loop) {
    Call& c = record("playMusic", file);
    c.loop = loop;
    musicFile_ = c.file;
    // A missing file leaves the music not playing, even if another track was playing before.
    musicPlaying_ = !c.path.empty();
    musicPaused_ = false;
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    // For this op the loop field carries releaseData.
    record("stopMusic", nullptr).loop = releaseData;
    musicPlaying_ = false;
    musicPaused_ = false;
}

void AudioEngine::pauseBackgroundMusic() {
    record("pauseMusic", nullptr);
    if (musicPlaying_) musicPaused_ = true;
}

void AudioEngine::resumeBackgroundMusic() {
    record("resumeMusic", nullptr);
    musicPaused_ = false;
}

void AudioEngine::rewindBackgroundMusic() { record("rewindMusic", nullptr); }

void AudioEngine::setBackgroundMusicVolume(float v) {
    musicVolume_ = clamp01(v);
    // The clamped value is recorded: a request for 1.5 shows up as gain 1.
    record("musicVolume", nullptr).gain = musicVolume_;
}

void AudioEngine::preloadEffect(const char* file) { record("preloadEffect", file); }
void AudioEngine::unloadEffect(const char* file) { record("unloadEffect", file); }

unsigned AudioEngine::playEffect(const char* file, bool loop, float pitch, float pan, float gain) {
    Call& c = record("playEffect", file);
    c.loop = loop;
    c.pitch = pitch;
    c.pan = pan;
    c.gain = gain;
    // A missing file stays in the record with id 0 and uses up no id; real ids start at 1.
    if (c.path.empty()) return 0;
    c.id = nextEffect_++;
    if (loop) looping_.push_back(c.id);
    return c.id;
}

void AudioEngine::stopEffect(unsigned id) {
    record("stopEffect", nullptr).id = id;
    // An id that is not in the list, such as that of a one-shot effect, changes nothing here.
    looping_.erase(std::remove(looping_.begin(), looping_.end(), id), looping_.end());
}

void AudioEngine::pauseEffect(unsigned id) { record("pauseEffect", nullptr).id = id; }
void AudioEngine::resumeEffect(unsigned id) { record("resumeEffect", nullptr).id = id; }

void AudioEngine::stopAllEffects() {
    record("stopAllEffects", nullptr);
    looping_.clear();
}

void AudioEngine::pauseAllEffects() { record("pauseAllEffects", nullptr); }
void AudioEngine::resumeAllEffects() { record("resumeAllEffects", nullptr); }

void AudioEngine::setEffectsVolume(float v) {
    effectsVolume_ = clamp01(v);
    record("effectsVolume", nullptr).gain = effectsVolume_;
}

std::vector<unsigned> AudioEngine::getLoopingEffects() const { return looping_; }

std::vector<AudioEngine::Call> AudioEngine::callsOf(const std::string& op) const {
    std::vector<Call> out;
    for (const auto& c : calls_)
        if (c.op == op) out.push_back(c);
    return out;
}

}  // namespace engine
