// The read-only edit: sunken border, its colour, the text with a selection the
// user makes with the mouse or Shift and the arrow keys, and Ctrl+C to copy it.
// Entering it with the keyboard selects all its text.
#include "vcl/stdctrls.hpp"

#include <algorithm>

#include "vcl/application.hpp"
#include "vcl/style.hpp"

namespace vcl {

namespace {
// kBorder is used only by offsetAt. Paint and CharacterRects indent text by kTextIndent inside the
// client area.
constexpr int kBorder = 2;
constexpr int kTextIndent = 1;
}  // namespace

TEdit::TEdit(TWinControl* parent) : TWinControl(parent) {
    TabStop = true;
    color_ = syscolor::clWindow;
}

void TEdit::SetText(const std::string& text) {
    // Identical text keeps the selection. New text collapses anchor and caret to offset 0.
    if (text == text_) return;
    text_ = text;
    select(0, 0);
    Invalidate();
    AccessibleChanged();
}

std::string TEdit::SelText() const {
    // Needs selStart_ and selLength_ within the text, which select keeps by clamping.
    return text_.substr(static_cast<std::size_t>(selStart_), static_cast<std::size_t>(selLength_));
}

void TEdit::SelectAll() { select(0, static_cast<int>(text_.size())); }

// anchor is the fixed end and caret the moving one. Both are clamped to [0, size]. Example:
// select(5,2) gives start 2 and length 3, and select(-1,99) on five bytes gives 0 and 5.
void TEdit::select(int anchor, int caret) {
    const int size = static_cast<int>(text_.size());
    anchor_ = std::clamp(anchor, 0, size);
    caret_ = std::clamp(caret, 0, size);
    selStart_ = std::min(anchor_, caret_);
    selLength_ = std::abs(caret_ - anchor_);
    Invalidate();
    AccessibleChanged();
}

int TEdit::offsetAt(int x) const {
    int best = 0;
    // Offset 0 starts as the best match, measured against the left edge of the text.
    int bestDistance = std::abs(x - (kBorder + kTextIndent));
    // Measures every byte prefix and keeps the boundary nearest x. The strict < means a tie keeps
    // the earlier offset.
    for (int i = 1; i <= static_cast<int>(text_.size()); ++i) {
        const int edge = kBorder + kTextIndent + MeasureText(scale(), Font, text_.substr(0, i)).width;
        if (std::abs(x - edge) < bestDistance) {
            best = i;
            bestDistance = std::abs(x - edge);
        }
    }
    return best;
}

// As Paint lays the text out: one line, vertically centred.
std::vector<Rect> TEdit::CharacterRects() const {
    // One line height for every rectangle, taken from the measure of "Ag".
    const int height = MeasureText(scale(), Font, "Ag").height;
    const int top = (Height() - height) / 2;
    std::vector<Rect> rects;
    int left = kTextIndent;
    for (std::size_t i = 0; i < text_.size();) {
        std::size_t next = i + 1;
        while (next < text_.size() && (static_cast<unsigned char>(text_[next]) & 0xC0) == 0x80) ++next;
        const int right = kTextIndent + MeasureText(scale(), Font, text_.substr(0, next)).width;
        rects.push_back({left, top, right - left, height});
        left = right;
        i = next;
    }
    return rects;
}

void TEdit::Paint(TCanvas& canvas) {
    Rect r = ClientRect();
    canvas.FillRect(r, Color());
    style::edge(canvas, r, style::Edge::SunkenField);
    TCanvas inner = canvas.forChild(r);
    // Centres one line of text vertically in the client area.
    const int textTop = (r.height - inner.TextHeight(Font)) / 2;
    const std::string before = text_.substr(0, static_cast<std::size_t>(selStart_));
    const std::string after = text_.substr(static_cast<std::size_t>(selStart_ + selLength_));
    int x = kTextIndent;
    inner.TextOut(x, textTop, before, Font);
    x += inner.TextWidth(before, Font);
    // The highlight shows only while focused. Otherwise the selected text is drawn in the normal
    // font.
    if (selLength_ > 0 && Focused()) {
        const std::string selected = SelText();
        const int w = inner.TextWidth(selected, Font);
        inner.FillRect({x, textTop, w, inner.TextHeight(Font)}, syscolor::clHighlight);
        TFont highlighted = Font;
        highlighted.Color = syscolor::clHighlightText;
        inner.TextOut(x, textTop, selected, highlighted);
        x += w;
    } else {
        inner.TextOut(x, textTop, SelText(), Font);
        x += inner.TextWidth(SelText(), Font);
    }
    inner.TextOut(x, textTop, after, Font);
    // The caret is drawn only when focused with an empty selection, at the width of the text
    // before caret_.
    if (Focused() && selLength_ == 0) {
        const int caretX = kTextIndent + inner.TextWidth(text_.substr(0, static_cast<std::size_t>(caret_)), Font);
        inner.VLine(caretX, textTop, inner.TextHeight(Font), colour::clBlack);
    }
}

void TEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == TMouseButton::mbLeft) {
        // A double press selects everything. Shift keeps the anchor and moves the caret to the
        // click. A plain press puts both ends at the nearest boundary.
        if (shift.Contains(ssDouble))
            SelectAll();
        else
            select(shift.Contains(ssShift) ? anchor_ : offsetAt(x), offsetAt(x));
    }
    TWinControl::MouseDown(button, shift, x, y);
}

void TEdit::MouseMove(TShiftState shift, int x, int y) {
    // While the press holds the capture, dragging moves only the caret, which extends the
    // selection from the anchor.
    if (MouseCapture()) select(anchor_, offsetAt(x));
    TWinControl::MouseMove(shift, x, y);
}

void TEdit::KeyDown(platform::Key key, TShiftState shift, char character) {
    const bool extend = shift.Contains(ssShift);
    auto moveCaret = [&](int to) { select(extend ? anchor_ : to, to); };
    const int end = static_cast<int>(text_.size());
    switch (key) {
        // At offset 0, caret_-1 is clamped back to 0 by select, and Right at the end stops the
        // same way.
        case platform::Key::Left: moveCaret(caret_ - 1); break;
        case platform::Key::Right: moveCaret(caret_ + 1); break;
        case platform::Key::Home: moveCaret(0); break;
        case platform::Key::End: moveCaret(end); break;
        case platform::Key::Character:
            // Only lowercase 'a' and 'c' are matched. Copy needs a non-empty selection.
            if (shift.Contains(ssCtrl) && character == 'a') SelectAll();
            if (shift.Contains(ssCtrl) && character == 'c' && selLength_ > 0) Clipboard()->SetAsText(SelText());
            break;
        default: break;
    }
}

void TEdit::FocusChanged(bool focused) {
    // Any focus gain selects all. Losing focus keeps the selection, but Paint then draws it
    // unhighlighted.
    if (focused) SelectAll();
    Invalidate();
}

}  // namespace vcl
