// Undo and redo of the current colour. Whatever the source, a colour that C1
// holds once an event is done and nothing is held (no button down on the
// eyedropper, the palette or a slider, no sampling by keyboard) is one step:
// a whole drag or eyedropper press counts once. Going back and forth goes
// through C1 and COLORINIT like every other source.
#include "tintara/tintara.hpp"

namespace tintara {

struct ColorStep {
    std::optional<vcl::TColor> (colour::History::*go)();
    const char* done;      // said before the colour stepped to
    const char* nothing;   // said at the end of the history
};

namespace {

constexpr ColorStep kUndo{&colour::History::undo, "Rückgängig: ", "Nichts rückgängig zu machen"};
constexpr ColorStep kRedo{&colour::History::redo, "Wiederholt: ", "Nichts zu wiederholen"};

}  // namespace

void TDLG_TINTARA::FormEventDone(TObject*) {
    if (ColorSettled()) ColorHistory.record(C1->Color());
}

bool TDLG_TINTARA::ColorSettled() const { return !CaptureControl() && CUR_IMG->Visible(); }

void TDLG_TINTARA::UndoColor() { StepColor(kUndo); }

void TDLG_TINTARA::RedoColor() { StepColor(kRedo); }

// A step while something is held would be overwritten by the next sample.
void TDLG_TINTARA::StepColor(const ColorStep& step) {
    if (!ColorSettled()) return;
    ColorHistory.record(C1->Color());
    const std::optional<vcl::TColor> colour = (ColorHistory.*step.go)();
    if (!colour) {
        Announce(step.nothing);
        return;
    }
    C1->SetColor(*colour);
    COLORINIT();
    Announce(step.done + HHEX->Text());
}

}  // namespace tintara
