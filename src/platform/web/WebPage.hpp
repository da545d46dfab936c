#pragma once
// What the game tells the page around it (web/page.js), and asks of it. A page without the game's
// hooks (a bare harness) answers nothing and hears nothing.
#include "platform/CanvasFit.hpp"

namespace sidearm::webpage {

/// The game runs: the page takes its loading card away.
void started();
/// The first frame is on screen (the page keeps the time, a figure of the start).
void firstFrame();
/// The store wrote a commit: the page copies the saves to IndexedDB within its bound.
void storeChanged();
/// Call fn(context) when the page is hidden or closed, before the page copies the saves; null: call nothing.
void onHidden(void (*fn)(void*), void* context);
/// The notch and rounded corners the page reports, in canvas pixels.
ScreenInsets insets();
/// Let the page ask for the game's state as JSON: fn(context) returns text that lives until the next call.
void onState(const char* (*fn)(void*), void* context);
/// The run's last state, which the page keeps once the run is gone (and asks fn no more).
void lastState(const char* json);
/// The run is over with this exit code.
void finished(int code);
/// Frame figures for the page's report: frames run, and the main thread's time a frame, mean and 95th
/// percentile, in milliseconds.
void frameFigures(long frames, double meanMs, double p95Ms);

}  // namespace sidearm::webpage
