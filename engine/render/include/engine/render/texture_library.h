#pragma once
// Textures by name, for raw images and materials' main textures. The game registers its own pictures;
// the engine ships a few painted in code: "white", "checker", "stripes", "arrows" (chevrons that read well
// when scrolled along a belt), "tread", "noise" and "grid".

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct TextureImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // straight alpha, rows top to bottom
    bool repeat = true;              // wraps when texture coordinates leave 0 … 1
    bool smooth = true;              // linear filtering with mipmaps; off keeps pixels sharp
    std::uint32_t version = 0;       // set by the library
};

class TextureLibrary {
public:
    static TextureLibrary& instance();

    // Refused (with a warning) unless 1 to 4096 pixels a side and four bytes a pixel.
    bool add(std::string name, TextureImage image);
    const TextureImage* find(std::string_view name) const;
    std::vector<std::string> names() const;

private:
    std::map<std::string, TextureImage, std::less<>> images_;
    std::uint32_t nextVersion_ = 1;
};
