// The colours the current colour took, one for each step the user made, so
// that undo and redo can walk back and forth through them. Memory only, and
// bounded: the oldest steps go first.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>

#include "colour/colour.hpp"

namespace colour {

class History {
public:
    static constexpr std::size_t kMaxSteps = 300;

    explicit History(TColor first) : colours_{first} {}

    // The current colour settled on colour. A colour other than the one undo
    // and redo stand on is a new step, and the steps redo would have
    // retraced are gone.
    void record(TColor colour);
    // The colour one step back (or forward), which is then the one stood on;
    // nothing at either end.
    std::optional<TColor> undo();
    std::optional<TColor> redo();

private:
    std::deque<TColor> colours_;   // oldest first
    std::size_t at_ = 0;           // the colour stood on
};

}  // namespace colour
