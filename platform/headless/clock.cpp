// Headless backend: the virtual clock, its timers and the test-driven event
// loop. Time moves only in advance(); every due tick runs synchronously.
#include <algorithm>
#include <utility>

#include "platform/headless/headless.hpp"

namespace platform {

std::uint32_t HeadlessPlatform::nowMs() const { return static_cast<std::uint32_t>(now_); }

TimerId HeadlessPlatform::startTimer(unsigned intervalMs, std::function<void()> tick) {
    if (refuseTimers_) {
        ++refusedTimers_[intervalMs];
        return 0;
    }
    const TimerId id = nextTimer_++;
    const unsigned interval = std::max(intervalMs, kMinTimerMs);
    timers_[id] = {interval, now_ + interval,
                   std::make_shared<const std::function<void()>>(std::move(tick))};
    return id;
}

void HeadlessPlatform::stopTimer(TimerId timer) { timers_.erase(timer); }

// The earliest timer due by untilMs; among equal deadlines the one started first.
std::optional<TimerId> HeadlessPlatform::nextDueTimer(std::uint64_t untilMs) const {
    std::optional<TimerId> next;
    std::uint64_t nextDue = untilMs;
    for (const auto& [id, timer] : timers_) {
        if (timer.dueMs <= nextDue && (!next || timer.dueMs < nextDue)) {
            next = id;
            nextDue = timer.dueMs;
        }
    }
    return next;
}

// Looks the next timer up after every tick, since a tick may start or stop any timer.
void HeadlessPlatform::advance(std::uint32_t ms) {
    const std::uint64_t until = now_ + ms;
    while (const std::optional<TimerId> id = nextDueTimer(until)) {
        Timer& timer = timers_.at(*id);
        now_ = timer.dueMs;
        timer.dueMs += timer.intervalMs;
        const auto tick = timer.tick;
        (*tick)();
    }
    now_ = std::max(now_, until);   // a modal loop inside a tick may have advanced further
}

void HeadlessPlatform::refuseTimers(bool refuse) { refuseTimers_ = refuse; }
int HeadlessPlatform::refusedTimers() const {
    int all = 0;
    for (const auto& [interval, count] : refusedTimers_) all += count;
    return all;
}

int HeadlessPlatform::refusedTimers(unsigned intervalMs) const {
    const auto it = refusedTimers_.find(intervalMs);
    return it == refusedTimers_.end() ? 0 : it->second;
}
std::size_t HeadlessPlatform::activeTimerCount() const { return timers_.size(); }

void HeadlessPlatform::setModalDriver(std::function<bool()> driver) {
    modalDriver_ = std::move(driver);
}

// A copy runs, so a step may replace or clear the driver.
bool HeadlessPlatform::dispatch() {
    if (!modalDriver_) return false;
    const std::function<bool()> driver = modalDriver_;
    return driver();
}

}  // namespace platform
