// TTimer: ticks through the platform's event loop, each tick under the event guard.
#pragma once

#include "vcl/types.hpp"
#include "platform/platform.hpp"

namespace vcl {

class TTimer : public TObject {
public:
    TTimer() = default;
    ~TTimer() override;
    TTimer(const TTimer&) = delete;
    TTimer& operator=(const TTimer&) = delete;

    unsigned Interval() const { return interval_; }
    void SetInterval(unsigned ms);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Setting the handler starts the timer when it is enabled; a refused timer
    // raises "Nicht genügend Timer verfügbar".
    void SetOnTimer(TNotifyEvent handler);

private:
    void update();

    unsigned interval_ = 1000;
    bool enabled_ = true;
    TNotifyEvent onTimer_;
    platform::TimerId id_ = 0;
};

}  // namespace vcl
