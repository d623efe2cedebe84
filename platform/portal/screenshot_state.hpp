// What reads of the portal source get between a sampling's start and the
// portal's answer, kept apart from the bus so that it is tested alone.
#pragma once

#include <cstdint>

#include "platform/platform.hpp"
#include "platform/portal/picture.hpp"

namespace platform::portal {

class ScreenshotState {
public:
    // Names one request for a picture; answers carry it, and only the answer
    // to the latest request counts.
    using Ticket = std::uint64_t;

    // A new sampling of the desktop whose X root is `root`: the previous
    // picture goes, and an answer still due to an older request is ignored.
    Ticket begin(Rect root);

    void arrived(Ticket ticket, Picture picture);
    void cancelled(Ticket ticket, ScreenTrouble trouble = {});
    void failed(Ticket ticket, ScreenTrouble trouble = {});
    // The desktop asks the user before it answers: the answer still counts.
    void asksUser(Ticket ticket);

    // Whether reads still wait for the answer to `ticket`.
    bool awaits(Ticket ticket) const;
    // Whether that answer waits for the user.
    bool asking(Ticket ticket) const;

    // NoPicture while the answer is due and after a refusal was said; Denied
    // or Failed once when the portal refused or the request failed;
    // AwaitsUser once when the desktop asks the user; Done with the
    // picture's pixels at r once it came.
    Platform::ScreenRead read(Rect r, std::uint32_t* out);
    // Why the last refusal or failure came, where known.
    const ScreenTrouble& trouble() const { return trouble_; }

private:
    enum class Phase { Idle, Waiting, AskingUser, Ready, Cancelled, Failed };

    void end(Ticket ticket, Phase phase, ScreenTrouble trouble);

    Phase phase_ = Phase::Idle;
    Ticket latest_ = 0;
    bool askingTold_ = false;
    Rect root_;
    Picture picture_;
    ScreenTrouble trouble_;
};

}  // namespace platform::portal
