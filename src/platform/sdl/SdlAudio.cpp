#include "platform/sdl/SdlAudio.hpp"

#include <SDL.h>

#include <cstring>

#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#endif

namespace sidearm {

namespace {

#if defined(__linux__) && !defined(__ANDROID__)
extern "C" void alsaSaysNothing(const char*, int, const char*, int, const char*, ...) {}

// While SDL looks for a sound device, the sound library that SDL loads on Linux prints its own lines
// to stderr for every card it fails to find; the game's one warning says all of it. Its handler of
// errors is set through the same copy of the library that SDL loads (one per process), and put back after.
class QuietAlsa final {
public:
    QuietAlsa() {
        lib_ = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (lib_) set_ = reinterpret_cast<SetHandler>(dlsym(lib_, "snd_lib_error_set_handler"));
        if (set_) set_(&alsaSaysNothing);
    }
    ~QuietAlsa() {
        if (set_) set_(nullptr);  // the library's own handler again
        if (lib_) dlclose(lib_);
    }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

private:
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    void* lib_ = nullptr;
    SetHandler set_ = nullptr;
};
#else
struct QuietAlsa {};
#endif

}  // namespace

struct SdlAudio::Key {};

std::unique_ptr<SdlAudio> SdlAudio::open(std::string& why) {
    [[maybe_unused]] const QuietAlsa quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
        return nullptr;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    // The dummy driver swallows sound at real time for nothing; the recorder serves a silent run better.
    if (!driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0) {
        why = std::string("the only audio driver is \"") + (driver ? driver : "none") + "\"";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    auto audio = std::make_unique<SdlAudio>(Key{});
    SDL_AudioSpec want{};
    want.freq = audio->mixer_.sampleRate();
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudio::callback;
    want.userdata = audio.get();
    SDL_AudioSpec got{};
    // No allowed changes: SDL converts to whatever the hardware wants, the mixer always sees our format.
    audio->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (audio->device_ == 0) {
        why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_PauseAudioDevice(audio->device_, 0);
    return audio;
}

SdlAudio::~SdlAudio() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();  // the last SDL user tidies up
}

void SdlAudio::callback(void* self, unsigned char* stream, int bytes) {
    auto* audio = static_cast<SdlAudio*>(self);
    audio->mixer_.render(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

}  // namespace sidearm
