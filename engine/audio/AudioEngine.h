#pragma once
#include <string>
#include <vector>

namespace engine {

// Background music and sound effects by file name, found through the file lookup. The host has no
// sound device: every call is recorded (calls()) and the music state is kept, so tests can check
// what played. Engine thread only.
class AudioEngine {
public:
    struct Call {
        std::string op;    // "playMusic", "stopMusic", "pauseMusic", "resumeMusic", "playEffect", "stopEffect", ...
        std::string file;  // as asked for
        std::string path;  // full path found by the lookup ("" when missing)
        bool loop = false;
        float pitch = 1, pan = 0, gain = 1;
        unsigned id = 0;   // effect id
    };

    static AudioEngine* getInstance();
    static void destroyInstance();

    void preloadBackgroundMusic(const char* file);
    // Starts the file from its beginning, also when the same file is playing already.
    void playBackgroundMusic(const char* file, bool loop = true);
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool isBackgroundMusicPlaying() const { return musicPlaying_ && !musicPaused_; }
    bool willPlayBackgroundMusic() const { return true; }
    const std::string& getBackgroundMusicFile() const { return musicFile_; }
    float getBackgroundMusicVolume() const { return musicVolume_; }
    void setBackgroundMusicVolume(float v);

    void preloadEffect(const char* file);
    void unloadEffect(const char* file);
    // Returns the effect's id (0 when the file is missing).
    unsigned playEffect(const char* file, bool loop = false, float pitch = 1.0f, float pan = 0.0f, float gain = 1.0f);
    void stopEffect(unsigned id);
    void pauseEffect(unsigned id);
    void resumeEffect(unsigned id);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    float getEffectsVolume() const { return effectsVolume_; }
    void setEffectsVolume(float v);
    // Effects started with loop and not stopped since.
    std::vector<unsigned> getLoopingEffects() const;

    // The recorder: the latest calls, at most kCallsKept (the older half goes when it is full).
    static constexpr size_t kCallsKept = 4096;
    const std::vector<Call>& calls() const { return calls_; }
    std::vector<Call> callsOf(const std::string& op) const;
    // How many calls the record has let go (trimmed or cleared): calls()[i] is call number
    // callsDropped() + i of all recorded, for a reader that follows the record as it grows.
    size_t callsDropped() const { return dropped_; }
    void clearCalls() {
        dropped_ += calls_.size();
        calls_.clear();
    }

private:
    AudioEngine() = default;
    Call& record(const std::string& op, const char* file);

    std::vector<Call> calls_;
    size_t dropped_ = 0;
    std::string musicFile_;
    bool musicPlaying_ = false;
    bool musicPaused_ = false;
    float musicVolume_ = 1, effectsVolume_ = 1;
    unsigned nextEffect_ = 1;
    std::vector<unsigned> looping_;
};

}  // namespace engine
