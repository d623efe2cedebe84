#include "platform/portal/cast_choice.hpp"

namespace platform::portal {

// Without a token the desktop asks: the press ends with word of it as soon as
// the question is up (or due), instead of waiting behind a dialog that a
// person answers. A question already told is left to the user; that press
// and later ones take the screenshot until the answer comes.
CastStep nextCastStep(const CastFacts& facts) {
    if (facts.framed) return CastStep::Sample;
    const bool late = facts.sincePress >= kFirstFrameDeadline;
    switch (facts.phase) {
        case CastPhase::AskingUser: return facts.askingTold ? CastStep::Screenshot : CastStep::TellAsking;
        case CastPhase::Starting:
            if (!late) return CastStep::Wait;
            return facts.tokenKept || facts.askingTold ? CastStep::Screenshot : CastStep::TellAsking;
        case CastPhase::Running: return late ? CastStep::Screenshot : CastStep::Wait;
        case CastPhase::Refused:
        case CastPhase::Failed:
        case CastPhase::Ended: return CastStep::Screenshot;
    }
    return CastStep::Screenshot;
}

bool castUselessForTheRun(CastPhase phase, bool framed, std::chrono::milliseconds running) {
    if (phase == CastPhase::Refused) return true;
    return !framed && running >= kNoFrameGiveUp;
}

}  // namespace platform::portal
