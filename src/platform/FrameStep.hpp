#pragma once
// A run as a backend's loop sees it. The loop (a desktop's while loop, a browser's animation frames, a
// phone's own) calls step() once a frame and nothing else of the run lives on its stack: the run keeps
// all of its state itself, so a loop that returns before the first frame serves as well as one that
// returns after the last.
namespace sidearm {

/// One run, advanced a frame at a time.
class FrameStep {
public:
    virtual ~FrameStep() = default;
    /// Advance one frame; false once the run is over, when only finish() is left to call.
    virtual bool step() = 0;
    /// Seconds to let pass before the next step so that frames keep to the display; asked once after
    /// every step that goes on. A loop whose platform paces it (a browser's) need not ask.
    virtual double idle() { return 0; }
    /// The page or app goes out of sight: save now, as the platform may run no further frame (a hidden
    /// page's animation frames stop, and a closing one never gets another).
    virtual void hidden() {}
    /// End the run, writing what it leaves behind; the process's exit code. Called once, after the last step.
    virtual int finish() = 0;
};

}  // namespace sidearm
