// Tooltips: what a control's tip says, the tooltip window, and when it shows.
#include "vcl/hints.hpp"

#include "vcl/accessible.hpp"
#include "vcl/application.hpp"
#include "vcl/style.hpp"

namespace vcl {

namespace {

using syscolor::clInfoText;
// Room for the pointer's arrow between its hotspot and the tip, in units.
constexpr int kBelowPointer = 20;
// Between the frame and the text, in units.
constexpr int kPaddingX = 3;
constexpr int kPaddingY = 1;

TFont hintFont() {
    TFont font;
    font.Color = clInfoText;
    return font;
}

}  // namespace

std::string HintText(const TControl& control) { return ShortName(control); }

// ---- the window

THintWindow::~THintWindow() { Destroy(); }

void THintWindow::Destroy() {
    if (window_) os_.destroyWindow(window_);
    window_ = 0;
    showing_ = false;
}

void THintWindow::ActivateHint(Point at, const std::string& text, Scale scale, Rect area, platform::WindowId owner) {
    if (window_ && owner != owner_) Destroy();
    const TFont font = hintFont();
    const platform::TextMetrics metrics = MeasureText(scale, font, text);
    const Rect units{0, 0, metrics.width + 2 * (kPaddingX + 1), metrics.height + 2 * (kPaddingY + 1)};
    const Rect device = scale.toDevice(units);
    if (!window_) {
        platform::WindowSpec spec;
        spec.kind = platform::WindowKind::Tooltip;
        spec.clientSize = {device.width, device.height};
        spec.owner = owner;
        window_ = os_.createWindow(spec);
        owner_ = owner;
    }
    caption_ = text;
    os_.setTitle(window_, text);   // what the system and its tools name the tip by
    surface_.resize(device.width, device.height);
    TCanvas canvas(surface_, scale, {0, 0}, device);
    style::tip(canvas, units);
    canvas.TextOut(kPaddingX + 1, kPaddingY + 1, text, font);
    os_.setClientSize(window_, {device.width, device.height});
    os_.moveWindow(window_, PlacedInside({at.x, at.y, device.width, device.height}, area));
    os_.present(window_, surface_, {device});
    os_.showWindow(window_);
    showing_ = true;
}

void THintWindow::Hide() {
    if (showing_) os_.hideWindow(window_);
    showing_ = false;
}

void THintWindow::HandleExpose(Rect area) {
    if (showing_) os_.present(window_, surface_, {area.intersection({0, 0, surface_.width, surface_.height})});
}

// ---- when it shows

THints::~THints() { stopTimer(); }

void THints::PointerOver(TControl* control, Point screen) {
    pointer_ = screen;
    TControl* tipped = control && control->ShowHint ? control : nullptr;
    if (tipped != target_) {
        hide();
        target_ = tipped;
        dismissed_ = false;
    }
    // Every move starts the pause again: the tip comes once the pointer rests.
    if (target_ && !dismissed_ && !window_.Showing() && Application->ShowHint()) after(kHintPauseMs, &THints::showTip);
}

void THints::Cancel() {
    dismissed_ = true;
    hide();
}

void THints::Forget(const TForm& form) {
    if (target_ && target_->Form() == &form) target_ = nullptr;
    if (window_.owner() == form.windowId()) {
        stopTimer();
        window_.Destroy();
    }
    hide();
}

void THints::ShowNote(const TControl& below, const std::string& text) {
    hide();
    const TForm* form = below.Form();
    if (!form || !form->Showing()) return;
    window_.ActivateHint(below.ClientToScreen({0, below.Height()}), text, form->scale(),
                         os_.workArea(form->windowId()), form->windowId());
    after(kNoteShowsMs, &THints::hide);
    if (TAccessibleTree* readers = Application->Accessibility()) readers->announce(*form, text);
}

bool THints::HandleExpose(platform::WindowId window, Rect area) {
    if (window == 0 || window != window_.windowId()) return false;
    window_.HandleExpose(area);
    return true;
}

// A platform timer of its own, not a TTimer: a system that grants none leaves
// the program without tips rather than with an error box.
void THints::after(unsigned ms, void (THints::*step)()) {
    stopTimer();
    timer_ = os_.startTimer(ms, [this, step] {
        stopTimer();
        Application->Guard([this, step] { (this->*step)(); });
    });
}

void THints::stopTimer() {
    if (timer_) os_.stopTimer(timer_);
    timer_ = 0;
}

void THints::showTip() {
    const TForm* form = target_ ? target_->Form() : nullptr;
    if (!form || !form->Showing() || !form->Enabled() || Application->captureForm()) return;
    const std::string text = HintText(*target_);
    if (text.empty()) return;
    const Scale scale = form->scale();
    window_.ActivateHint({pointer_.x, pointer_.y + scale.pixelsOf(kBelowPointer)}, text, scale,
                         os_.workArea(form->windowId()), form->windowId());
}

void THints::hide() {
    stopTimer();
    window_.Hide();
}

}  // namespace vcl
