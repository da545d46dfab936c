/*
 * Forwards each call of the webpage namespace to an EM_JS body, which looks up its hook on
 * Module.sidearm and does nothing if it is absent. In the other direction, onHidden and onState
 * give the page a function pointer and a context that a JavaScript closure holds and uses later,
 * so the context must outlive its registration.
 */
#include "platform/web/WebPage.hpp"

#include <emscripten.h>

// The page's side is Module.sidearm, set by web/page.js; a page without it (a bare test harness) gets nothing.
// clang-format off
EM_JS(void, sidearm_page_call, (const char* what), {
    const name = UTF8ToString(what);
    if (Module.sidearm && Module.sidearm[name]) Module.sidearm[name]();
});
EM_JS(void, sidearm_page_finished, (int code), {
    if (Module.sidearm && Module.sidearm.finished) Module.sidearm.finished(code);
});
// A null fn reaches the page as a null hook instead of a closure, which is how a registered call
// is withdrawn.
EM_JS(void, sidearm_page_on_hidden, (void* fn, void* context), {
    if (Module.sidearm && Module.sidearm.onHide) Module.sidearm.onHide(fn ? function() { dynCall('vi', fn, [context]); } : null);
});
EM_JS(void, sidearm_page_on_state, (void* fn, void* context), {
    if (Module.sidearm && Module.sidearm.onState)
        Module.sidearm.onState(function() { return JSON.parse(UTF8ToString(dynCall('ii', fn, [context]))); });
});
// The text is parsed here, before the closure is made, so the caller may free json on return; the
// new closure no longer needs fn or its context.
EM_JS(void, sidearm_page_last_state, (const char* json), {
    if (Module.sidearm && Module.sidearm.onState) {
        const last = JSON.parse(UTF8ToString(json));
        Module.sidearm.onState(function() { return last; });
    }
});
// HEAPF32 counts in 4-byte floats, so the byte address is divided by 4: address 4096 fills
// elements 1024 to 1027.
EM_JS(void, sidearm_page_insets, (float* out), {
    const v = Module.sidearm && Module.sidearm.insets ? Module.sidearm.insets() : [0, 0, 0, 0];
    for (let i = 0; i < 4; ++i) HEAPF32[(out >> 2) + i] = v[i];
});
EM_JS(void, sidearm_page_frame_figures, (double frames, double mean, double p95), {
    if (Module.sidearm && Module.sidearm.frameFigures) Module.sidearm.frameFigures(frames, mean, p95);
});
// clang-format on

namespace sidearm::webpage {

void started() { sidearm_page_call("started"); }
void firstFrame() { sidearm_page_call("firstFrame"); }
void storeChanged() { sidearm_page_call("storeChanged"); }
void onHidden(void (*fn)(void*), void* context) { sidearm_page_on_hidden(reinterpret_cast<void*>(fn), context); }
ScreenInsets insets() {
    float v[4] = {0, 0, 0, 0};
    sidearm_page_insets(v);
    return {v[0], v[1], v[2], v[3]};
}
void onState(const char* (*fn)(void*), void* context) { sidearm_page_on_state(reinterpret_cast<void*>(fn), context); }
void lastState(const char* json) { sidearm_page_last_state(json); }
void finished(int code) { sidearm_page_finished(code); }
void frameFigures(long frames, double meanMs, double p95Ms) {
    sidearm_page_frame_figures(static_cast<double>(frames), meanMs, p95Ms);
}

}  // namespace sidearm::webpage
