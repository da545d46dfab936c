#include "platform/sdl/SdlFrontend.hpp"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/InputState.hpp"
#include "engine/World.hpp"
#include "host/Store.hpp"

namespace sidearm {
namespace {

// Holders of one key name are told apart, so "Pad Left" from the d-pad and from the stick
// (or from two pads) each hold it until their own release.
constexpr int kKeyboard = 0;
int padButtonSource(SDL_JoystickID id) { return 1000 + static_cast<int>(id); }
int padStickSource(SDL_JoystickID id) { return 100000 + static_cast<int>(id); }
constexpr long kMousePointer = 0;
long fingerPointer(SDL_FingerID id) { return 1 + static_cast<long>(id & 0x3fffffff); }
constexpr float kStickThreshold = 0.5f;

const char* padButtonName(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: return "Pad A";
        case SDL_CONTROLLER_BUTTON_B: return "Pad B";
        case SDL_CONTROLLER_BUTTON_X: return "Pad X";
        case SDL_CONTROLLER_BUTTON_Y: return "Pad Y";
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "Pad Left";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "Pad Right";
        case SDL_CONTROLLER_BUTTON_BACK: return "Pad Back";
        default: return nullptr;
    }
}

// Whether the machine has a graphics device for a GL driver to run on. Without one (a virtual X server,
// a container) GL is drawn by the processor anyway, and SDL's own software renderer draws the same frames
// while opening in a fraction of the time: no GL driver to load, no shaders to compile.
bool graphicsDevice() {
#if defined(__linux__) && !defined(__ANDROID__)
    std::error_code ec;
    for (const char* device : {"/dev/dri", "/dev/nvidiactl", "/dev/dxg"})
        if (std::filesystem::exists(device, ec)) return true;
    return false;
#else
    return true;
#endif
}

}  // namespace

SdlFrontend::SdlFrontend(World& world, const RunOptions& options)
    : world_(world), options_(options), driver_(world, options), ads_(world.ads().screen()), overlay_(ads_, driver_.mapper()) {}

SdlFrontend::~SdlFrontend() {
    world_.setDrawer(nullptr);
    painter_.reset();
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    // SDL's shared state (its desktop-bus connection) goes only with SDL_Quit: the last user calls it.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

bool SdlFrontend::open() {
    // Fingers and the mouse are separate pointers here; SDL's synthetic copies would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
#if defined(__unix__) && !defined(__ANDROID__)
    // The game takes no typed text, yet X's input method would first read the locale's whole table of
    // compose sequences, thousands of lines and most of SDL's start-up; one set by the player still stands.
    setenv("XCOMPOSEFILE", "/dev/null", 0);
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
        world_.log().error(std::string("cannot open a window: ") + SDL_GetError());
        return false;
    }
    videoStarted_ = true;
    int width = options_.width > 0 ? options_.width : kWidth, height = options_.height > 0 ? options_.height : kHeight;
    // Full screen at the desktop's own mode: no mode switch, and the canvas follows the screen's shape.
    // The window is made at the desktop's size from the start: full screen is the window manager's to
    // grant, and without one the window would keep its first size while SDL draws for the screen's.
    SDL_DisplayMode desktop{};
    if (options_.fullscreen && SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0) {
        width = desktop.w;
        height = desktop.h;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | (options_.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
#ifdef __EMSCRIPTEN__
    // The page sizes the canvas; at the screen's own pixels, so a phone's picture is sharp.
    flags |= SDL_WINDOW_ALLOW_HIGHDPI;
#endif
    window_ = SDL_CreateWindow("Sidearm", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window_) {
        world_.log().error(std::string("cannot open a window: ") + SDL_GetError());
        return false;
    }
    // The software renderer draws into the window's own surface, not through a GL texture (which would
    // load the GL driver after all); a renderer the player names (SDL_RENDER_DRIVER) is used as it is.
    const auto software = [this] {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        return SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    };
    const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if ((!named || !*named) && !graphicsDevice()) renderer_ = software();
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = software();
    if (!renderer_) {
        world_.log().error(std::string("cannot open a window: no renderer: ") + SDL_GetError());
        return false;
    }
    SDL_RendererInfo info{};
    keepsPixels_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    painter_ = std::make_unique<SdlPainter>(renderer_, world_.log(), world_.contentDir());
    painter_->setBatching(!keepsPixels_);  // a GPU's renderer: few calls, one a texture in a row
    world_.setDrawer([this](World& w) {
        walk_.walk(w, painter_->outputSize(), next_);
        // The figures change twice a second, so an idle menu still shows nearly no new frames.
        if (const FpsOverlay* fps = driver_.fps()) fps->draw(next_);
        // A frame like the last one on screen is not painted or shown again: an idle menu costs
        // next to nothing. The window's own events (uncovered, resized) ask for a repaint.
        presentDue_ = repaint_ || !(next_ == frame_);
        if (!presentDue_) return;
        std::swap(frame_, next_);
        // The window's surface, which the software renderer draws into, is made anew when the window resizes.
        if (keepsPixels_) painter_->setSurface(SDL_GetWindowSurface(window_));
        // Where the screen keeps what it showed (the software renderer's window surface), only the part
        // that changed is painted again: a menu whose one button pulses repaints that button.
        if (keepsPixels_ && !repaint_)
            painter_->paintChanges(next_, frame_);
        else
            painter_->paint(frame_);
        repaint_ = false;
        if (w.phaseTiming()) w.addDrawCalls(painter_->lastFrame().draws, painter_->lastFrame().textureSwitches);
    });
    return true;
}

Vec2 SdlFrontend::screenSize() const {
    int w = kWidth, h = kHeight;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 SdlFrontend::toScreen(float windowX, float windowY) const {
    int ww = kWidth, wh = kHeight;
    if (window_) SDL_GetWindowSize(window_, &ww, &wh);
    const Vec2 px = screenSize();
    // High-density displays have more pixels than window units.
    const float sx = px.x / static_cast<float>(std::max(ww, 1)), sy = px.y / static_cast<float>(std::max(wh, 1));
    return {windowX * sx, px.y - windowY * sy};
}

void SdlFrontend::pointerMoved(Vec2 p) {
    world_.inputState().setPointer(p);
    if (auto* rec = driver_.recorder()) rec->pointer(driver_.clock(), p);
}

void SdlFrontend::padStick(SDL_JoystickID pad, float x) {
    const int side = x < -kStickThreshold ? -1 : x > kStickThreshold ? 1 : 0;
    int& was = stickSide_[pad];
    if (side == was) return;
    if (was != 0) overlay_.keyUp(was < 0 ? "Pad Left" : "Pad Right", padStickSource(pad));
    if (side != 0) overlay_.keyDown(side < 0 ? "Pad Left" : "Pad Right", padStickSource(pad));
    was = side;
}

void SdlFrontend::handle(const SDL_Event& e) {
    InputMapper& mapper = driver_.mapper();
    switch (e.type) {
        case SDL_QUIT: closed_ = true; break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            world_.store().commit();
            mapper.tapKey(InputMapper::kFocusLost);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                world_.store().commit();
                mapper.tapKey(InputMapper::kFocusLost);  // a level pauses rather than run on unseen
            }
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
            repaint_ = true;  // uncovered, resized, shown again: the picture may be gone
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET: repaint_ = true; break;
        case SDL_KEYDOWN:
            if (!e.key.repeat) overlay_.keyDown(SDL_GetKeyName(e.key.keysym.sym), kKeyboard);
            break;
        case SDL_KEYUP: overlay_.keyUp(SDL_GetKeyName(e.key.keysym.sym), kKeyboard); break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                pointerMoved(toScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            const Vec2 p = toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            pointerMoved(p);
            if (e.type == SDL_MOUSEBUTTONDOWN)
                overlay_.pointerDown(kMousePointer, p, screenSize(), true);
            else
                overlay_.pointerUp(kMousePointer, p, screenSize());
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (overlay_.up()) break;  // the wheel would zoom the camera behind the advert
            float y = e.wheel.preciseY;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
            InputState& in = world_.inputState();
            in.setAxis("Mouse ScrollWheel", in.axis("Mouse ScrollWheel") + y);  // several turns in one frame add up
            if (auto* rec = driver_.recorder()) rec->wheel(driver_.clock(), y);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const Vec2 size = screenSize();
            const Vec2 p{e.tfinger.x * size.x, (1 - e.tfinger.y) * size.y};
            pointerMoved(p);  // the pointer is the last touch
            if (e.type == SDL_FINGERDOWN) overlay_.pointerDown(fingerPointer(e.tfinger.fingerId), p, size, false);
            if (e.type == SDL_FINGERUP) overlay_.pointerUp(fingerPointer(e.tfinger.fingerId), p, size);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
                if (pads_.count(id))
                    SDL_GameControllerClose(pad);  // already open (reported twice at start)
                else
                    pads_[id] = pad;
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
                // A pad pulled out mid-press lets go of everything it held.
                for (const char* name : {"Pad A", "Pad B", "Pad X", "Pad Y", "Pad Left", "Pad Right", "Pad Back"}) {
                    mapper.keyUp(name, padButtonSource(it->first));
                    mapper.keyUp(name, padStickSource(it->first));
                }
                stickSide_.erase(it->first);
                SDL_GameControllerClose(it->second);
                pads_.erase(it);
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (const char* name = padButtonName(e.cbutton.button)) {
                if (e.type == SDL_CONTROLLERBUTTONDOWN)
                    overlay_.keyDown(name, padButtonSource(e.cbutton.which));
                else
                    overlay_.keyUp(name, padButtonSource(e.cbutton.which));
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) padStick(e.caxis.which, static_cast<float>(e.caxis.value) / 32767.f);
            break;
        default: break;
    }
}

void SdlFrontend::frame(float dt) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    if (closed_) return;
    presentDue_ = false;
    driver_.frame(dt, screenSize());
    if (presentDue_) {
        // Where the renderer queues its drawing (most do), the present is where it draws: timed as
        // a phase of its own, so the profile shows what the frame costs the process.
        World::PhaseTimer timer(world_, World::Phase::Present);
        SDL_RenderPresent(renderer_);
        ++presented_;
    }
}

int SdlFrontend::start() {
    if (!open()) return 1;  // open() has said why
    if (int code = driver_.prepare(); code != 0) return code;
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    const int refresh = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
    pacer_.emplace(refresh, (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0);
    ticks_ = static_cast<double>(SDL_GetPerformanceFrequency());
    return 0;
}

bool SdlFrontend::step() {
    if (finished()) return false;
    const Uint64 now = SDL_GetPerformanceCounter();
    // The first frame has no previous one to measure from.
    const float dt = frameStart_ == 0
                         ? 1.0f / 60
                         : std::min(kMaxFrameTime, static_cast<float>(static_cast<double>(now - frameStart_) / ticks_));
    frameStart_ = now;
    frame(dt);
    return !finished();
}

double SdlFrontend::idle() {
    if (!pacer_) return 0;
    return pacer_->waitAfter(static_cast<double>(SDL_GetPerformanceCounter() - frameStart_) / ticks_);
}

}  // namespace sidearm
