/*
 * Loads property-list sprite sheets into named frames and shares them by name.
 * addSpriteFramesWithFile() reads the list, gets the sheet's picture through the texture cache and
 * makes one frame per entry, with pixel values turned into points. Frames live in one map across
 * sheets, while a second map remembers which names a sheet brought, so that unloading can leave
 * frames another sheet also lists. Holds are a separate count: releaseSheet() only reports that
 * none is left, and the caller does the unloading.
 */
#include "engine/node/SpriteFrame.h"

#include <cstdio>
#include <memory>

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/node/Texture.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {
std::unique_ptr<SpriteFrameCache>& slot() {
    static std::unique_ptr<SpriteFrameCache> inst;
    return inst;
}

// "{{x,y},{w,h}}" or "{w,h}": the numbers in order.
std::vector<float> numbers(const std::string& s) {
    // Collects runs of digits, minus signs and dots, and ends a run at any other character:
    // "{{2,4},{60,40}}" gives 2, 4, 60, 40. Text without numbers gives an empty list, which
    // callers catch by checking the size.
    std::vector<float> out;
    std::string cur;
    for (char c : s) {
        if ((c >= '0' && c <= '9') || c == '-' || c == '.') {
            cur += c;
        } else if (!cur.empty()) {
            out.push_back(std::strtof(cur.c_str(), nullptr));
            cur.clear();
        }
    }
    if (!cur.empty()) out.push_back(std::strtof(cur.c_str(), nullptr));
    return out;
}
}  // namespace

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated) {
    auto* f = new SpriteFrame();
    f->texture_ = texture;
    if (texture) texture->retain();
    f->rect_ = rect;
    f->rotated_ = rotated;
    f->originalSize_ = rect.size;
    f->autorelease();
    return f;
}

SpriteFrame::~SpriteFrame() {
    if (texture_) texture_->release();
}

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!slot()) slot().reset(new SpriteFrameCache());
    return slot().get();
}

void SpriteFrameCache::destroyInstance() { slot().reset(); }

SpriteFrameCache::~SpriteFrameCache() { removeSpriteFrames(); }

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return sheets_.count(plist) != 0;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    if (sheets_.count(plist)) return true;
    FileUtils* fu = FileUtils::getInstance();
    std::string path = fu->fullPathForFilename(plist);
    if (path.empty()) {
        log("sprite sheet not found => %s", plist.c_str());
        return false;
    }
    ValueMap dict = fu->getValueMapFromFile(path);
    auto framesIt = dict.find("frames");
    if (framesIt == dict.end() || framesIt->second.getType() != Value::Type::MAP) {
        log("sprite sheet has no frames => %s", plist.c_str());
        return false;
    }
    std::string textureName;
    auto meta = dict.find("metadata");
    if (meta != dict.end()) {
        const ValueMap& m = meta->second.asValueMap();
        auto t = m.find("textureFileName");
        if (t == m.end()) t = m.find("realTextureFileName");
        if (t != m.end()) textureName = t->second.asString();
    }
    std::string dir = path.substr(0, path.find_last_of('/') + 1);
    std::string texturePath;
    if (!textureName.empty()) texturePath = dir + textureName;
    else texturePath = path.substr(0, path.size() - (path.size() > 6 ? 6 : 0)) + ".png";
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(texturePath);
    if (!texture) {
        log("sprite sheet picture not found => %s", texturePath.c_str());
        return false;
    }
    const float scale = Director::getInstance()->getContentScaleFactor();
    // The entry is made only once the picture is there, so a failed load leaves the sheet unlisted
    // and a later call tries again.
    std::set<std::string>& names = sheets_[plist];
    for (const auto& kv : framesIt->second.asValueMap()) {
        const ValueMap& f = kv.second.asValueMap();
        Rect rect;
        bool rotated = false;
        Size original;
        auto get = [&](const char* k) -> const Value& {
            auto it = f.find(k);
            return it == f.end() ? Value::Null : it->second;
        };
        if (!get("frame").isNull()) {
            auto n = numbers(get("frame").asString());
            if (n.size() >= 4) rect = Rect(n[0], n[1], n[2], n[3]);
            rotated = get("rotated").asBool();
            auto s = numbers(get("sourceSize").asString());
            original = s.size() >= 2 ? Size(s[0], s[1]) : rect.size;
        } else if (!get("textureRect").isNull()) {
            auto n = numbers(get("textureRect").asString());
            if (n.size() >= 4) rect = Rect(n[0], n[1], n[2], n[3]);
            rotated = get("textureRotated").asBool();
            auto s = numbers(get("spriteSourceSize").asString());
            original = s.size() >= 2 ? Size(s[0], s[1]) : rect.size;
        } else {
            rect = Rect(get("x").asFloat(), get("y").asFloat(), get("width").asFloat(), get("height").asFloat());
            original = Size(get("originalWidth").asFloat(), get("originalHeight").asFloat());
            if (original.width == 0) original = rect.size;
        }
        // The size in the list is that of the upright picture, so a rotated frame takes up the
        // swapped size in the sheet. With {{2,4},{60,40}}, rotated, and a scale of 2, the
        // rectangle becomes origin (1,2) and size 20 by 30 points, while the original size, read
        // before the swap, is 30 by 20 when the list gives none.
        if (rotated) rect.size = Size(rect.size.height, rect.size.width);
        Rect points(rect.origin / scale, rect.size / scale);
        SpriteFrame* frame = SpriteFrame::create(texture, points, rotated);
        frame->setOriginalSize(original / scale);
        frame->name_ = kv.first;
        addSpriteFrame(frame, kv.first);
        names.insert(kv.first);
    }
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // A name already present is taken over by the new frame. Retaining first keeps a frame alive
    // when it is added again under its own name.
    frame->retain();
    auto it = frames_.find(name);
    if (it != frames_.end()) it->second->release();
    frames_[name] = frame;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = frames_.find(name);
    if (it == frames_.end()) return;
    it->second->release();
    frames_.erase(it);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = sheets_.find(plist);
    if (it == sheets_.end()) return;
    // A frame name another loaded sheet also has stays: that sheet still needs it.
    for (const auto& name : it->second) {
        bool shared = false;
        for (const auto& other : sheets_) shared = shared || (other.first != plist && other.second.count(name));
        if (!shared) removeSpriteFrameByName(name);
    }
    // Erased last, since the loop above walks the name set inside this entry.
    sheets_.erase(it);
}

bool SpriteFrameCache::releaseSheet(const std::string& plist) {
    auto it = holds_.find(plist);
    // A sheet with no holds answers true. With two holds the first call answers false, and the
    // second drops the entry and answers true.
    if (it == holds_.end()) return true;
    if (--it->second > 0) return false;
    holds_.erase(it);
    return true;
}

void SpriteFrameCache::removeSpriteFrames() {
    // Gives up the cache's references; a sprite that retained a frame keeps it. Hold counts stay
    // as they are.
    for (auto& kv : frames_) kv.second->release();
    frames_.clear();
    sheets_.clear();
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    if (it == frames_.end()) {
        log("sprite frame not found => %s", name.c_str());
        return nullptr;
    }
    return it->second;
}

}  // namespace engine
