/*
 * Turns the PNG bytes compiled into the program into an SDL surface and sets it as the window's
 * icon; a failed decode or surface is logged and returns false.
 */
#include "window_icon.h"

#include <SDL.h>

#include "engine/core/log.h"
#include "window_icon_png.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>

namespace window_icon {

bool apply(SDL_Window* window) {
    int width = 0, height = 0, channels = 0;
    // The final 4 asks for RGBA whatever the PNG holds, which the width * 4 row length below
    // relies on.
    stbi_uc* pixels = stbi_load_from_memory(kWindowIconPng, static_cast<int>(sizeof kWindowIconPng), &width,
                                            &height, &channels, 4);
    if (!pixels) {
        Debug::LogWarning(std::string("window icon: ") + stbi_failure_reason());
        return false;
    }
    // RGBA bytes in memory order, whatever the machine's endianness.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Debug::LogWarning(std::string("window icon: ") + SDL_GetError());
        stbi_image_free(pixels);
        return false;
    }
    SDL_SetWindowIcon(window, surface);  // SDL keeps its own copy
    // The surface only borrows pixels, so it goes before the buffer does.
    SDL_FreeSurface(surface);
    stbi_image_free(pixels);
    return true;
}

}  // namespace window_icon
