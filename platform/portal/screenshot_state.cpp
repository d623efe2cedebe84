// The portal source's answers as reads see them.
#include "platform/portal/screenshot_state.hpp"

#include <utility>

namespace platform::portal {

// Clears the old picture and trouble, and resets askingTold_ so that a new AskingUser phase is
// reported again. Incrementing latest_ makes every earlier ticket fail awaits. The first ticket is
// 1.
ScreenshotState::Ticket ScreenshotState::begin(Rect root) {
    picture_ = {};
    root_ = root;
    phase_ = Phase::Waiting;
    askingTold_ = false;
    trouble_ = {};
    return ++latest_;
}

bool ScreenshotState::awaits(Ticket ticket) const {
    return (phase_ == Phase::Waiting || phase_ == Phase::AskingUser) && ticket == latest_;
}

bool ScreenshotState::asking(Ticket ticket) const { return phase_ == Phase::AskingUser && ticket == latest_; }

void ScreenshotState::arrived(Ticket ticket, Picture picture) {
    // An answer to an older ticket, or one that comes after the request has already ended, changes
    // nothing.
    if (!awaits(ticket)) return;
    picture_ = std::move(picture);
    phase_ = Phase::Ready;
}

void ScreenshotState::cancelled(Ticket ticket, ScreenTrouble trouble) {
    end(ticket, Phase::Cancelled, std::move(trouble));
}

void ScreenshotState::failed(Ticket ticket, ScreenTrouble trouble) { end(ticket, Phase::Failed, std::move(trouble)); }

void ScreenshotState::asksUser(Ticket ticket) {
    if (awaits(ticket)) phase_ = Phase::AskingUser;
}

void ScreenshotState::end(Ticket ticket, Phase phase, ScreenTrouble trouble) {
    // Only the first ending for the latest ticket counts, since after it the phase is no longer
    // Waiting or AskingUser.
    if (!awaits(ticket)) return;
    phase_ = phase;
    trouble_ = std::move(trouble);
}

Platform::ScreenRead ScreenshotState::read(Rect r, std::uint32_t* out) {
    switch (phase_) {
        case Phase::Ready:
            // A Ready picture stays until the next begin, so every read in this phase is answered
            // from it.
            samplePicture(picture_, root_, r, out);
            return Platform::ScreenRead::Done;
        case Phase::Cancelled:
            // Dropping to Idle makes the refusal a one-time answer: later reads get NoPicture
            // until the next begin.
            phase_ = Phase::Idle;
            return Platform::ScreenRead::Denied;
        case Phase::Failed:
            phase_ = Phase::Idle;
            return Platform::ScreenRead::Failed;
        case Phase::AskingUser:
            if (askingTold_) break;
            askingTold_ = true;
            return Platform::ScreenRead::AwaitsUser;
        case Phase::Idle:
        case Phase::Waiting:
            break;
    }
    return Platform::ScreenRead::NoPicture;
}

}  // namespace platform::portal
