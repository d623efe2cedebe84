// The event loop's wait over its own descriptor and the services beside it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>

#include "platform/polled/poll_services.hpp"

namespace platform {
namespace {

// Opens an anonymous pipe and closes both ends on destruction. fill writes one byte, so the read
// end then polls as readable.
struct Pipe {
    int fds[2] = {-1, -1};
    Pipe() { EXPECT_EQ(pipe(fds), 0); }
    ~Pipe() {
        close(fds[0]);
        close(fds[1]);
    }
    // ASSERT_EQ in a void function returns only from fill, so the test body goes on after a failed
    // write.
    void fill() { ASSERT_EQ(write(fds[1], "x", 1), 1); }
    int readEnd() const { return fds[0]; }
};

// A fake service that polls its fd for input, asks for timeoutMs and counts each onPollReady call
// in woken.
class Service : public PolledService {
public:
    int fd = -1;
    int timeoutMs = -1;
    int woken = 0;
    int pollFd() const override { return fd; }
    short pollEvents() const override { return POLLIN; }
    int pollTimeoutMs() const override { return timeoutMs; }
    void onPollReady() override { ++woken; }
};

// The result says whether the loop's own descriptor is readable. Services whose fd is ready, or
// whose timeout has run out, are woken. Null entries are skipped, as is a service with fd -1 even
// when its timeout is 0.
TEST(PollWithServices, WakesTheServicesThatAreReadyOrDueBesideItsOwnDescriptor) {
    const struct {
        const char* name;
        bool ownReady, serviceReady;
        int serviceTimeoutMs;
        bool readable;
        int woken;
    } kCases[] = {
        {"both ready: the service is woken too", true, true, -1, true, 1},
        {"only the service ready", false, true, -1, false, 1},
        {"the service's time is up", false, false, 0, false, 1},
        {"own descriptor ready, service idle", true, false, -1, true, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Pipe own, theirs, unpolled;
        if (c.ownReady) own.fill();
        if (c.serviceReady) theirs.fill();
        // This pipe is readable but never passed to the poll, so readiness outside the listed
        // descriptors wakes nothing.
        unpolled.fill();
        Service service, withoutDescriptor;
        service.fd = theirs.readEnd();
        service.timeoutMs = c.serviceTimeoutMs;
        withoutDescriptor.timeoutMs = 0;   // no descriptor: neither its time nor it counts
        // The 1000 ms wait is cut short by the ready descriptor. Cases with nothing ready end
        // after 50 ms, or at once when the service's timeout is 0.
        const bool readable = pollWithServices(own.readEnd(), c.ownReady || c.serviceReady ? 1000 : 50,
                                               std::array<PolledService*, 3>{&service, nullptr, &withoutDescriptor});
        EXPECT_EQ(readable, c.readable);
        EXPECT_EQ(service.woken, c.woken);
        EXPECT_EQ(withoutDescriptor.woken, 0);
    }
}

// The service's timeout of 0 shortens the endless own wait (-1) to none. The call returns false
// because the own pipe is empty, and the service is woken once.
TEST(PollWithServices, WaitsNoLongerThanTheSoonestServiceAsks) {
    Pipe own, theirs;
    Service service;
    service.fd = theirs.readEnd();
    service.timeoutMs = 0;
    // An endless wait of its own ends at once for the service that is due.
    EXPECT_FALSE(pollWithServices(own.readEnd(), -1, std::array<PolledService*, 1>{&service}));
    EXPECT_EQ(service.woken, 1);
}

}  // namespace
}  // namespace platform
