/*
 * Keeps one texture per picture file, keyed by full path, and knows its size without decoding it.
 * addImage() resolves the name, returns a cached entry if there is one, and otherwise reads the
 * size from the PNG header. The cache holds a reference until removal, so a texture retained by a
 * sprite outlives its entry.
 */
#include "engine/node/Texture.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

Texture2D* Texture2D::createWithSize(const std::string& key, int pixelsWide, int pixelsHigh) {
    auto* t = new Texture2D();
    t->path_ = key;
    t->width_ = pixelsWide;
    t->height_ = pixelsHigh;
    t->autorelease();
    return t;
}

Size Texture2D::getContentSize() const {
    float s = Director::getInstance()->getContentScaleFactor();
    return Size(width_ / s, height_ / s);
}

TextureCache::~TextureCache() { removeAllTextures(); }

bool TextureCache::readPngSize(const std::string& fullPath, int& width, int& height) {
    FILE* f = std::fopen(fullPath.c_str(), "rb");
    if (!f) return false;
    // These 24 bytes hold the 8-byte signature, the first chunk's length and type, then the width
    // at 16 and the height at 20, both big-endian.
    unsigned char h[24];
    size_t n = std::fread(h, 1, sizeof h, f);
    std::fclose(f);
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (n < 24 || std::memcmp(h, sig, 8) != 0 || std::memcmp(h + 12, "IHDR", 4) != 0) return false;
    auto be32 = [](const unsigned char* p) {
        return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
    };
    // The format allows at most 2^31 - 1 in either side; a larger value is a damaged file.
    const uint32_t w = be32(h + 16), hh = be32(h + 20);
    if (w == 0 || hh == 0 || w > 0x7fffffffu || hh > 0x7fffffffu) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(hh);
    return true;
}

Texture2D* TextureCache::addImage(const std::string& filename) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(filename);
    if (path.empty()) {
        log("texture not found => %s", filename.c_str());
        return nullptr;
    }
    auto it = textures_.find(path);
    if (it != textures_.end()) return it->second;
    int w = 0, h = 0;
    if (!readPngSize(path, w, h)) {
        log("texture is not a picture => %s", path.c_str());
        return nullptr;
    }
    // Not autoreleased: the reference from new belongs to the map and is given up in
    // removeTextureForKey() or removeAllTextures().
    auto* t = new Texture2D();
    t->path_ = path;
    t->width_ = w;
    t->height_ = h;
    textures_[path] = t;
    return t;
}

Texture2D* TextureCache::getTextureForKey(const std::string& filename) const {
    std::string path = FileUtils::getInstance()->fullPathForFilename(filename);
    // A name that resolves to no file is tried as the key itself, which still finds an entry by
    // its full path after the file is gone.
    auto it = textures_.find(path.empty() ? filename : path);
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeTextureForKey(const std::string& filename) {
    // An absolute path is used as it stands, so an entry can be dropped even when its file no
    // longer exists.
    std::string path = FileUtils::isAbsolutePath(filename) ? filename
                                                           : FileUtils::getInstance()->fullPathForFilename(filename);
    auto it = textures_.find(path);
    if (it == textures_.end()) return;
    it->second->release();
    textures_.erase(it);
}

void TextureCache::removeAllTextures() {
    for (auto& kv : textures_) kv.second->release();
    textures_.clear();
}

}  // namespace engine
