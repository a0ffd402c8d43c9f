#pragma once
#include <map>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

// A picture known by its file and size in pixels (read from the PNG header; nothing is decoded).
class Texture2D : public Ref {
public:
    static Texture2D* createWithSize(const std::string& key, int pixelsWide, int pixelsHigh);
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    // Size in points: pixels over the content scale factor.
    Size getContentSize() const;
    const std::string& getPath() const { return path_; }

private:
    friend class TextureCache;
    std::string path_;
    int width_ = 0, height_ = 0;
};

class TextureCache {
public:
    ~TextureCache();
    // Null when the file is not found or is not a PNG.
    Texture2D* addImage(const std::string& filename);
    Texture2D* getTextureForKey(const std::string& filename) const;
    void removeTextureForKey(const std::string& filename);
    void removeAllTextures();
    size_t size() const { return textures_.size(); }

    // Width and height from a PNG file's header; false when it is not a PNG.
    static bool readPngSize(const std::string& fullPath, int& width, int& height);

private:
    std::map<std::string, Texture2D*> textures_;  // by full path, retained
};

}  // namespace engine
