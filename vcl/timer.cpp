// TTimer over the platform's timers; every tick runs under the event guard.
#include "vcl/timer.hpp"

#include "vcl/application.hpp"
#include "vcl/messages.hpp"

namespace vcl {

TTimer::~TTimer() {
    // Checking Application keeps a timer destroyed after the application from calling the
    // platform.
    if (id_ && Application) OS().stopTimer(id_);
}

void TTimer::SetInterval(unsigned ms) {
    interval_ = ms;
    update();
}

void TTimer::SetEnabled(bool enabled) {
    enabled_ = enabled;
    update();
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
    onTimer_ = std::move(handler);
    update();
}

void TTimer::update() {
    // Every setter restarts from scratch, so the old platform timer is stopped before any new one
    // starts.
    if (id_) OS().stopTimer(id_);
    id_ = 0;
    if (!enabled_ || !onTimer_ || interval_ == 0) return;
    // The tick captures this, so it relies on the destructor stopping the timer first.
    id_ = OS().startTimer(interval_, [this] { Application->Guard([this] { onTimer_(this); }); });
    if (!id_) throw Exception(messages::kNoTimer);
}

}  // namespace vcl
