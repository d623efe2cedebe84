// What a sampling does with the ScreenCast session as it stands, kept apart
// from the bus and PipeWire so that it is tested alone: sample its frames,
// wait a moment for the first one, tell the user that the desktop asks, or
// take the portal's screenshot for this press.
#pragma once

#include <chrono>

namespace platform::portal {

// Where the session's thread is: setting up (Starting), waiting on Start
// while the desktop asks the user (AskingUser), receiving frames (Running),
// or done: the user cancelled the desktop's question (Refused), a step
// failed, or the session closed after sampling.
enum class CastPhase { Starting, AskingUser, Running, Refused, Failed, Ended };

struct CastFacts {
    CastPhase phase = CastPhase::Starting;
    bool framed = false;           // a frame came
    bool tokenKept = false;        // the desktop was handed a restore token: it should not ask
    bool askingTold = false;       // a sampling already said that the desktop asks
    std::chrono::milliseconds sincePress{0};
};

enum class CastStep { Sample, Wait, TellAsking, Screenshot };

// A press whose session shows no frame by then takes the screenshot.
inline constexpr std::chrono::milliseconds kFirstFrameDeadline{750};
// A stream that ran this long without a frame gives none (headless kwin);
// a busy desktop's first frame comes well before.
inline constexpr std::chrono::milliseconds kNoFrameGiveUp{3000};

CastStep nextCastStep(const CastFacts& facts);

// Whether a session says that the cast is of no use for the rest of the
// run: the user cancelled the desktop's question, or the stream ran
// kNoFrameGiveUp without a frame.
bool castUselessForTheRun(CastPhase phase, bool framed, std::chrono::milliseconds running);

}  // namespace platform::portal
