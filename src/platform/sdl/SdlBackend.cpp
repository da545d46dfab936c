/*
 * Serves the game's folders, sound, window frontend and screenshots through SDL, and drives the
 * main loop. A screenshot does not read the window: it walks the world again into a DrawList and
 * paints that on a software renderer over a surface in memory, then encodes and writes the pixels.
 * For that time the world's canvas and cameras take the picture's size, and they get their old
 * values back before the file is written.
 */
#include "platform/sdl/SdlBackend.hpp"

#include <SDL.h>

#include <cmath>
#include <utility>
#include <vector>

#include "engine/AudioOut.hpp"
#include "engine/OutputFile.hpp"
#include "engine/World.hpp"
#include "host/Camera.hpp"
#include "platform/CanvasFit.hpp"
#include "platform/DrawList.hpp"
#include "platform/FrameStep.hpp"
#include "platform/PngEncoder.hpp"
#include "platform/SceneWalk.hpp"
#include "platform/sdl/SdlAudio.hpp"
#include "platform/sdl/SdlFrontend.hpp"
#include "platform/sdl/SdlPainter.hpp"

namespace sidearm {

namespace {

// A string SDL allocated, as ours; empty, with error set to SDL's reason, when SDL gave none.
std::string taken(char* sdl, std::string& error) {
    // Both folder functions pass SDL's result straight in, so the null check and the freeing
    // happen here alone.
    if (!sdl) {
        error = SDL_GetError();
        return {};
    }
    std::string s = sdl;
    SDL_free(sdl);
    return s;
}

}  // namespace

std::string SdlBackend::programFolder(std::string& error) { return taken(SDL_GetBasePath(), error); }

std::string SdlBackend::userDataFolder(std::string& error) { return taken(SDL_GetPrefPath("sidearm", "Sidearm"), error); }

std::unique_ptr<AudioOut> SdlBackend::openAudio(std::string& why) { return SdlAudio::open(why); }

std::unique_ptr<Frontend> SdlBackend::makeFrontend(World& world, const RunOptions& options) {
    return std::make_unique<SdlFrontend>(world, options);
}

bool SdlBackend::saveScreenshot(World& world, Vec2 size, const std::string& path, std::string& error) {
    // Rounded to whole pixels and at least 1 x 1, so a zero or negative size still gives a valid
    // surface.
    const int width = std::max(1, static_cast<int>(std::lround(size.x))),
              height = std::max(1, static_cast<int>(std::lround(size.y)));
    // RGBA32 puts the bytes in memory as red, green, blue, alpha on any processor, and at four
    // bytes a pixel the rows follow each other without gaps, as the encoder is given no row
    // length.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = std::string("cannot make a picture: ") + SDL_GetError();
        return false;
    }
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    if (!sdl) {
        error = std::string("cannot make a picture: ") + SDL_GetError();
        SDL_FreeSurface(surface);
        return false;
    }
    // The cameras and the canvas are for the picture's size, then go back to the screen they had.
    const Vec2 picture{static_cast<float>(width), static_cast<float>(height)};
    const UIRect::Canvas canvas = world.canvas();
    world.setCanvas(CanvasFit(picture).canvas());
    std::vector<std::pair<Camera*, Vec2>> cameras;
    world.forEachCamera([&](Camera& cam) {
        // Each camera's size is noted before it is changed, as cameras may differ from one
        // another.
        cameras.emplace_back(&cam, cam.screenSize());
        cam.setScreenSize(picture);
    });
    {
        // The inner block destroys the painter, and with it its textures, before the renderer they
        // belong to is destroyed below.
        DrawList list;
        SceneWalk().walk(world, picture, list);
        SdlPainter(sdl, world.log(), world.contentDir()).paint(list);
    }
    for (auto& [cam, was] : cameras) cam->setScreenSize(was);
    world.setCanvas(canvas);
    // The pixels belong to the surface, so they are encoded before it is freed; the file is then
    // written from the encoded copy.
    const auto png = encodePng(static_cast<const std::uint8_t*>(surface->pixels), width, height);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    std::string why;
    if (OutputFile::write(path, {reinterpret_cast<const char*>(png.data()), png.size()}, why)) return true;
    error = "cannot write the picture to " + path + " (" + why + ")";
    return false;
}

int SdlBackend::loop(std::unique_ptr<FrameStep> run) {
    // idle() is asked only after a step that continues the run. Its seconds are cut to whole
    // milliseconds, so 0.0045 waits 4.
    while (run->step())
        if (const double wait = run->idle(); wait > 0) SDL_Delay(static_cast<Uint32>(wait * 1000));
    return run->finish();
}

}  // namespace sidearm
