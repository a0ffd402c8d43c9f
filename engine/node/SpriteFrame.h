#pragma once
#include <map>
#include <set>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Texture2D;

// A named rectangle of a sheet's texture, in points.
class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated = false);
    ~SpriteFrame() override;
    Texture2D* getTexture() const { return texture_; }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Size& getOriginalSize() const { return originalSize_; }
    void setOriginalSize(const Size& s) { originalSize_ = s; }
    const std::string& getName() const { return name_; }

private:
    friend class SpriteFrameCache;
    Texture2D* texture_ = nullptr;
    Rect rect_;
    bool rotated_ = false;
    Size originalSize_;
    std::string name_;
};

// Frames of the property-list sprite sheets that are loaded.
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();
    ~SpriteFrameCache();

    // Loads a sheet (the picture is named by its metadata or by the sheet's own name).
    bool addSpriteFramesWithFile(const std::string& plist);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
    // Removes the sheet's frames but those another loaded sheet also names.
    void removeSpriteFramesFromFile(const std::string& plist);
    // Counted holds of a sheet by screens that load it while they show and unload it when they
    // leave: a screen replacing one of its kind loads before the old one leaves. release answers
    // whether no hold is left (the sheet may go).
    void holdSheet(const std::string& plist) { ++holds_[plist]; }
    bool releaseSheet(const std::string& plist);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();
    // Null (and a log line) when no loaded sheet has the frame.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    size_t size() const { return frames_.size(); }

private:
    std::map<std::string, SpriteFrame*> frames_;  // retained
    std::map<std::string, std::set<std::string>> sheets_;  // sheet name -> its frame names
    std::map<std::string, int> holds_;
};

}  // namespace engine
