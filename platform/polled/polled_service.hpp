// A service the X11 event loop wakes beside the X socket: a screen source
// whose answers arrive between reads, the screen readers' bus. It names a
// descriptor for poll() (-1: none), the events to wait for on it, how long
// the loop may wait at most (-1: no limit), and what to do when the
// descriptor is ready or that time is up.
#pragma once

namespace platform {

class PolledService {
public:
    virtual ~PolledService() = default;

    virtual int pollFd() const { return -1; }
    virtual short pollEvents() const { return 0; }
    virtual int pollTimeoutMs() const { return -1; }
    virtual void onPollReady() {}
};

}  // namespace platform
