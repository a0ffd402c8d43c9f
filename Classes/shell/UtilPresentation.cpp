// Util's presentation helpers: the background music, the button pulse, sprite sheets, sprite
// swaps and label colours. They work on the engine's nodes, so they live with the shell's layers.
#include "data/Util.h"

#include <algorithm>

#include "data/SaveStore.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/node/Label.h"
#include "engine/node/Sprite.h"
#include "engine/node/SpriteFrame.h"
#include "engine/node/Texture.h"

void Util::setBackgroundMusic(std::string name) {
    if (getCurrentBGM() != name) {
        auto* audio = engine::AudioEngine::getInstance();
        audio->stopBackgroundMusic(false);
        if (!name.empty() && isBGM()) audio->playBackgroundMusic(name.c_str(), true);
    }
    SaveStore::setStringKey("current_bgm", name);
}

engine::ActionInterval* Util::buttonScaleAction() {
    return engine::Repeat::create(
        engine::Sequence::create(engine::ScaleTo::create(0.1f, 1.03f), engine::ScaleTo::create(0.1f, 0.97f),
                                 engine::ScaleTo::create(0.1f, 1.0f)),
        1);
}

void Util::loadSpriteFrame(std::vector<std::string> sheets) {
    auto* cache = engine::SpriteFrameCache::getInstance();
    for (const std::string& sheet : sheets) {
        cache->addSpriteFramesWithFile(sheet);
        cache->holdSheet(sheet);
    }
}

void Util::unloadSpriteFrame(std::vector<std::string> sheets) {
    // Textures still held by sprites or frames stay alive through their own references.
    engine::Director::getInstance()->getTextureCache()->removeAllTextures();
    auto* cache = engine::SpriteFrameCache::getInstance();
    // A sheet another screen on stage still holds stays.
    for (const std::string& sheet : sheets)
        if (cache->releaseSheet(sheet)) cache->removeSpriteFramesFromFile(sheet);
}

void Util::replaceSpriteImage(engine::Sprite* sprite, std::string file) {
    if (!sprite) return;
    engine::Sprite* picture = engine::Sprite::create(file);
    if (!picture) return;  // cannot be loaded: the sprite keeps its picture
    sprite->setTexture(file);
    sprite->setTextureRect(picture->getTextureRect());
}

void Util::replaceSpriteImageFromCache(engine::Sprite* sprite, std::string frameName) {
    if (!sprite) return;
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) return;
    sprite->setSpriteFrame(frame);
    // As with a picture file: the sprite takes the frame's rectangle and its size (not the
    // untrimmed size).
    sprite->setTextureRect(frame->getRect());
}

// Letters are indexed by character, as the label's per-letter sprites are.
void Util::changeLabelColor(engine::Label* label, std::string part, engine::Color3B color) {
    if (!label || part.empty()) return;
    const std::vector<std::string> text = getOneChara(label->getString());
    const std::vector<std::string> wanted = getOneChara(part);
    const auto found = std::search(text.begin(), text.end(), wanted.begin(), wanted.end());
    if (found == text.end()) return;
    const int first = static_cast<int>(found - text.begin());
    for (int i = first; i < first + static_cast<int>(wanted.size()); ++i)
        if (engine::Sprite* letter = label->getLetter(i)) letter->setColor(color);
}

void Util::purgeCachedPicture(const std::string& path) {
    engine::Director::getInstance()->getTextureCache()->removeTextureForKey(path);
}
