// The event loop's one wait: a descriptor of its own and the services beside it.
#pragma once

#include <poll.h>

#include <array>
#include <cerrno>
#include <cstddef>

#include "platform/polled/polled_service.hpp"

namespace platform {

// Waits until fd is readable, a service's descriptor is ready or the first
// time is up (timeoutMs or a service's own), then wakes each service whose
// descriptor is ready or whose time is up, even when fd is readable too.
// Null services and services without a descriptor are passed over. True when
// fd is readable.
template <std::size_t N>
bool pollWithServices(int fd, int timeoutMs, const std::array<PolledService*, N>& services) {
    std::array<pollfd, N + 1> fds{};
    fds[0] = {fd, POLLIN, 0};
    for (std::size_t i = 0; i < N; ++i) {
        PolledService* service = services[i];
        const int serviceFd = service ? service->pollFd() : -1;
        fds[i + 1] = {serviceFd, serviceFd >= 0 ? service->pollEvents() : short{0}, 0};   // -1 is skipped
        const int limit = serviceFd >= 0 ? service->pollTimeoutMs() : -1;
        if (limit >= 0 && (timeoutMs < 0 || limit < timeoutMs)) timeoutMs = limit;
    }
    int ready = 0;
    do {
        ready = poll(fds.data(), fds.size(), timeoutMs);
    } while (ready < 0 && errno == EINTR);
    for (std::size_t i = 0; i < N; ++i)
        if (fds[i + 1].fd >= 0 && (fds[i + 1].revents != 0 || services[i]->pollTimeoutMs() == 0))
            services[i]->onPollReady();
    return ready > 0 && fds[0].revents != 0;
}

}  // namespace platform
