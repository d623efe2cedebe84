// Undo and redo of the current colour.
#include "colour/history.hpp"

namespace colour {

void History::record(TColor colour) {
    // Settling again on the colour stood on, as after an undo, adds no step.
    if (colours_[at_] == colour) return;
    colours_.erase(colours_.begin() + static_cast<std::ptrdiff_t>(at_) + 1, colours_.end());
    colours_.push_back(colour);
    // At most kMaxSteps steps plus the first colour are kept; at_ is set only after trimming.
    if (colours_.size() > kMaxSteps + 1) colours_.pop_front();
    at_ = colours_.size() - 1;
}

std::optional<TColor> History::undo() {
    if (at_ == 0) return std::nullopt;
    return colours_[--at_];
}

std::optional<TColor> History::redo() {
    if (at_ + 1 == colours_.size()) return std::nullopt;
    return colours_[++at_];
}

}  // namespace colour
