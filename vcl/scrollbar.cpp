// The horizontal scroll bar: arrow buttons, trough and thumb, with auto-repeat
// while an arrow or the trough is held, and the keyboard of a focused bar.
#include "vcl/stdctrls.hpp"

#include <algorithm>

#include "vcl/forms.hpp"
#include "vcl/style.hpp"

namespace vcl {

namespace {

// An arrow button is at most 16 units wide and never wider than half the bar, so on a bar 20 wide
// each arrow gets 10.
constexpr int kMaxArrowWidth = 16;
constexpr int kThumbWidth = 12;
// A held arrow or trough steps once at the press, again after 400 ms, then every 50 ms.
constexpr unsigned kRepeatDelayMs = 400;
constexpr unsigned kRepeatIntervalMs = 50;

// A small solid triangle pointing left or right, centred in r.
void drawArrow(TCanvas& canvas, Rect r, bool pointsRight, int shift) {
    // An odd row count from 1 to 7 that leaves 2 units above and below: height 16 gives min(12, 7)
    // = 7 rows, height 8 gives 5, and heights of 4 or less give 1.
    const int rows = std::max(1, std::min(r.height - 4, 7) / 2 * 2 + 1);
    const int half = rows / 2;
    // The triangle is half + 1 columns wide, so this centres it; column i is a vertical run of 2 *
    // (half - i) + 1 pixels around cy, from the full base down to a one-pixel tip.
    const int cx = r.left + r.width / 2 - (half + 1) / 2 + shift;
    const int cy = r.top + r.height / 2 + shift;
    for (int i = 0; i <= half; ++i) {
        const int x = pointsRight ? cx + i : cx + half - i;
        canvas.VLine(x, cy - (half - i), 2 * (half - i) + 1, colour::clBlack);
    }
}

}  // namespace

TScrollBar::TScrollBar(TWinControl* parent) : TWinControl(parent) {
    TabStop = true;
    color_ = syscolor::clScrollBar;
}

TScrollBar::~TScrollBar() = default;

void TScrollBar::SetPosition(int position) {
    // The upper bound is max(Min, Max) because std::clamp needs lo <= hi; if Max is below Min,
    // every value becomes Min.
    position = std::clamp(position, Min, std::max(Min, Max));
    if (position == position_) return;
    // Only the thumb moves, and only where it lands on another unit: the
    // sliders follow every sampled colour, many positions to a unit.
    const Rect before = ThumbRect();
    position_ = position;
    // Only the old and new thumb areas are repainted, and only when the thumb's left edge moved;
    // OnChange still fires for every change of value.
    if (ThumbRect().left != before.left) {
        InvalidatePart(before);
        InvalidatePart(ThumbRect());
    }
    AccessibleChanged();
    if (OnChange) OnChange(this);
}

Rect TScrollBar::DecrementButton() const {
    return {0, 0, std::min(kMaxArrowWidth, Width() / 2), Height()};
}

Rect TScrollBar::IncrementButton() const {
    const int w = std::min(kMaxArrowWidth, Width() / 2);
    return {Width() - w, 0, w, Height()};
}

// The thumb's travel is the track between the arrows minus its own width. Example: width 300,
// arrows 16, track 16..284, travel 256, range 255; position 255 puts the thumb at 272, flush
// against the right arrow. The range floor of 1 avoids a division by zero when Max equals Min.
Rect TScrollBar::ThumbRect() const {
    const int trackLeft = DecrementButton().right();
    const int travel = std::max(0, IncrementButton().left - trackLeft - kThumbWidth);
    const int range = std::max(1, Max - Min);
    return {trackLeft + (position_ - Min) * travel / range, 0, kThumbWidth, Height()};
}

// This inverts ThumbRect with rounding to nearest. In the same example, thumbLeft 144 gives offset
// 128 and (128 * 255 + 128) / 256 = 128.
int TScrollBar::positionForThumbAt(int thumbLeft) const {
    const int trackLeft = DecrementButton().right();
    const int travel = std::max(1, IncrementButton().left - trackLeft - kThumbWidth);
    const int offset = std::clamp(thumbLeft - trackLeft, 0, travel);
    return Min + (offset * (Max - Min) + travel / 2) / travel;
}

TScrollBar::Part TScrollBar::partAt(int x) const {
    if (x < DecrementButton().right()) return Part::Decrement;
    if (x >= IncrementButton().left) return Part::Increment;
    const Rect thumb = ThumbRect();
    if (x < thumb.left) return Part::PageLeft;
    if (x >= thumb.right()) return Part::PageRight;
    return Part::Thumb;
}

void TScrollBar::Paint(TCanvas& canvas) {
    const Rect dec = DecrementButton();
    const Rect inc = IncrementButton();
    // An arrow looks held only while the pointer is still over the part that was pressed; its
    // arrow then moves one pixel right and down.
    const bool holdDec = pressed_ == Part::Decrement && partAt(lastX_) == Part::Decrement;
    const bool holdInc = pressed_ == Part::Increment && partAt(lastX_) == Part::Increment;
    style::trough(canvas, {dec.right(), 0, inc.left - dec.right(), Height()});
    style::buttonFace(canvas, dec, holdDec);
    drawArrow(canvas, dec, false, holdDec ? 1 : 0);
    style::buttonFace(canvas, inc, holdInc);
    drawArrow(canvas, inc, true, holdInc ? 1 : 0);
    style::buttonFace(canvas, ThumbRect(), false);
    if (Focused()) style::thumbFocus(canvas, ThumbRect());
}

void TScrollBar::step(Part part) {
    switch (part) {
        case Part::Decrement: SetPosition(position_ - SmallChange); break;
        case Part::Increment: SetPosition(position_ + SmallChange); break;
        case Part::PageLeft:
            // A held trough stops paging once the thumb has reached the pointer.
            if (lastX_ < ThumbRect().left) SetPosition(position_ - LargeChange);
            break;
        case Part::PageRight:
            if (lastX_ >= ThumbRect().right()) SetPosition(position_ + LargeChange);
            break;
        case Part::Thumb:
        case Part::None: break;
    }
}

void TScrollBar::startRepeat() {
    // Assigning a new timer destroys any earlier one. The first tick switches the timer to the
    // faster interval, and ticks step only while the pointer is over the pressed part.
    repeat_ = std::make_unique<TTimer>();
    repeat_->SetInterval(kRepeatDelayMs);
    repeat_->SetOnTimer([this](TObject*) {
        if (repeat_->Interval() != kRepeatIntervalMs) repeat_->SetInterval(kRepeatIntervalMs);
        if (partAt(lastX_) == pressed_) step(pressed_);
    });
}

void TScrollBar::stopRepeat() {
    repeat_.reset();
    pressed_ = Part::None;
    Invalidate();
}

void TScrollBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // Only a left press starts a hold, and only when nothing is already held. A thumb press
    // remembers where on the thumb it landed, so dragging keeps that point under the pointer.
    if (button == TMouseButton::mbLeft && pressed_ == Part::None) {
        lastX_ = x;
        pressed_ = partAt(x);
        if (pressed_ == Part::Thumb) {
            dragOffset_ = x - ThumbRect().left;
        } else {
            step(pressed_);
            startRepeat();
        }
        Invalidate();
    }
    TWinControl::MouseDown(button, shift, x, y);
}

void TScrollBar::MouseMove(TShiftState shift, int x, int y) {
    if (pressed_ != Part::None && x != lastX_) {
        lastX_ = x;
        if (pressed_ == Part::Thumb) SetPosition(positionForThumbAt(x - dragOffset_));
        Invalidate();
    }
    TWinControl::MouseMove(shift, x, y);
}

void TScrollBar::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == TMouseButton::mbLeft && pressed_ != Part::None) stopRepeat();
    TWinControl::MouseUp(button, shift, x, y);
}

// Losing the capture ends a hold just like a release.
void TScrollBar::CaptureCancelled() { stopRepeat(); }

void TScrollBar::KeyDown(platform::Key key, TShiftState, char) {
    switch (key) {
        case platform::Key::Left:
        case platform::Key::Up: SetPosition(position_ - SmallChange); break;
        case platform::Key::Right:
        case platform::Key::Down: SetPosition(position_ + SmallChange); break;
        case platform::Key::PageUp: SetPosition(position_ - LargeChange); break;
        case platform::Key::PageDown: SetPosition(position_ + LargeChange); break;
        // Home and End jump straight to the limits. Every other step is clamped by SetPosition.
        case platform::Key::Home: SetPosition(Min); break;
        case platform::Key::End: SetPosition(Max); break;
        default: break;
    }
}

}  // namespace vcl
