// What the program's sd-bus users share: owners of a connection, a slot, a
// message and an error, and the glue of a connection to a poll() loop (its
// descriptor, the events and the wait it asks for, the handling of what came).
#pragma once

#include <systemd/sd-bus.h>
#include <time.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <limits>
#include <memory>

namespace platform::sdbus {

// What is still queued is sent only on a connection that is up: flushing one
// that is still authenticating would wait for a peer that may never answer.
struct BusClose {
    void operator()(sd_bus* bus) const {
        if (sd_bus_is_ready(bus) > 0) sd_bus_flush(bus);
        sd_bus_close_unref(bus);
    }
};
using Bus = std::unique_ptr<sd_bus, BusClose>;

struct SlotUnref {
    void operator()(sd_bus_slot* slot) const { sd_bus_slot_unref(slot); }
};
// Dropping a slot removes its match or forgets its pending reply.
using Slot = std::unique_ptr<sd_bus_slot, SlotUnref>;

struct MessageUnref {
    void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
using Message = std::unique_ptr<sd_bus_message, MessageUnref>;

// An error that sd-bus may fill in, freed with it.
struct BusError {
    sd_bus_error error{};   // SD_BUS_ERROR_NULL, which is a C compound literal
    BusError() = default;
    BusError(const BusError&) = delete;
    BusError& operator=(const BusError&) = delete;
    ~BusError() { sd_bus_error_free(&error); }
};

// sd-bus's clock: CLOCK_MONOTONIC in µs.
inline std::uint64_t monotonicNowUs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000 + static_cast<std::uint64_t>(now.tv_nsec) / 1000;
}

// The wait for poll() until an absolute time of that clock, rounded up so
// that the wait never ends early; -1 for UINT64_MAX, which sd-bus uses for
// "no time set".
inline int millisecondsUntil(std::uint64_t deadlineUs, std::uint64_t nowUs) {
    if (deadlineUs == std::numeric_limits<std::uint64_t>::max()) return -1;
    if (deadlineUs <= nowUs) return 0;
    const std::uint64_t ms = (deadlineUs - nowUs + 999) / 1000;
    return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}

// -1 without a connection.
inline int pollFdOf(sd_bus* bus) { return bus ? std::max(sd_bus_get_fd(bus), -1) : -1; }

inline short pollEventsOf(sd_bus* bus) { return static_cast<short>(bus ? std::max(sd_bus_get_events(bus), 0) : 0); }

// Until the connection's next timeout or `deadlineUs`, whichever comes first.
inline int pollTimeoutMsOf(sd_bus* bus, std::uint64_t deadlineUs = std::numeric_limits<std::uint64_t>::max()) {
    std::uint64_t untilUs = std::numeric_limits<std::uint64_t>::max();
    if (bus && sd_bus_get_timeout(bus, &untilUs) < 0) untilUs = std::numeric_limits<std::uint64_t>::max();
    return millisecondsUntil(std::min(untilUs, deadlineUs), monotonicNowUs());
}

// Handles everything that has arrived; negative once the connection is lost.
inline int processAll(sd_bus* bus) {
    int r = 0;
    do {
        r = sd_bus_process(bus, nullptr);
    } while (r > 0);
    return r;
}

template <typename>
struct HandlerClass;
template <typename T>
struct HandlerClass<void (T::*)(sd_bus_message*)> {
    using Type = T;
};

// A message handler for sd-bus that hands the message to the member function
// Handler of the object given as the handler's user data.
template <auto Handler>
int callMember(sd_bus_message* message, void* self, sd_bus_error*) {
    (static_cast<typename HandlerClass<decltype(Handler)>::Type*>(self)->*Handler)(message);
    return 0;
}

}  // namespace platform::sdbus
