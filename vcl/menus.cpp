// Popup menus: the window, its items, and how mouse and keys move and choose.
#include "vcl/menus.hpp"

#include <algorithm>

#include "vcl/application.hpp"
#include "vcl/hints.hpp"
#include "vcl/style.hpp"

namespace vcl {

namespace {

using syscolor::clHighlight;
using syscolor::clHighlightText;
using syscolor::clMenu;
using syscolor::clMenuText;

// The classic look, in units: a raised frame of two edges and a gap inside
// it, items a little taller than their text, room for a check mark before it.
constexpr int kFrame = 3;
constexpr int kItemPaddingY = 3;
constexpr int kTextLeft = 17;
constexpr int kTextRight = 17;

TFont itemFont(bool highlighted) {
    TFont font;
    font.Color = highlighted ? clHighlightText : clMenuText;
    return font;
}

}  // namespace

// ---- items

TMenuItem::TMenuItem(TWinControl* parent, std::string caption) : TControl(parent), caption_(std::move(caption)) {}

TPopupMenu& TMenuItem::menu() const { return *static_cast<TPopupMenu*>(Form()); }

bool TMenuItem::Highlighted() const { return menu().HighlightedItem() == this; }

void TMenuItem::Paint(TCanvas& canvas) {
    const bool lit = Highlighted();
    canvas.FillRect(ClientRect(), lit ? clHighlight : clMenu);
    const TFont font = itemFont(lit);
    canvas.TextOut(kTextLeft, (Height() - canvas.TextHeight(font)) / 2, caption_, font);
}

void TMenuItem::Click() { menu().Choose(*this); }

// ---- the menu

TPopupMenu::TPopupMenu(const std::string& caption) : TForm(TBorderStyle::bsMenu, 2 * kFrame, 2 * kFrame) {
    SetCaption(caption);
    SetColor(clMenu);
}

TPopupMenu::~TPopupMenu() { CloseUp(); }

TMenuItem* TPopupMenu::Add(const std::string& caption, TNotifyEvent onClick) {
    TMenuItem* item = Make<TMenuItem>(this, caption);
    item->OnClick = std::move(onClick);
    items_.push_back(item);
    return item;
}

// Every item as wide as the widest caption needs, at the form's scale.
void TPopupMenu::layOut() {
    int width = 0;
    int height = 0;
    for (const TMenuItem* item : items_) {
        const platform::TextMetrics m = MeasureText(scale(), itemFont(false), item->Caption());
        width = std::max(width, kTextLeft + m.width + kTextRight);
        height = std::max(height, m.height + 2 * kItemPaddingY);
    }
    int top = kFrame;
    for (TMenuItem* item : items_) {
        item->SetBounds(kFrame, top, width, height);
        top += height;
    }
    SetClientSize(width + 2 * kFrame, top + kFrame);
}

void TPopupMenu::Paint(TCanvas& canvas) {
    Rect r = ClientRect();
    canvas.FillRect(r, clMenu);
    style::edge(canvas, r, style::Edge::RaisedButton);
}

void TPopupMenu::Popup(Point screen) { open(screen, nullptr, screen); }

void TPopupMenu::PopupBelow(const TControl& control) {
    open(control.ClientToScreen({0, control.Height()}), items_.empty() ? nullptr : items_.front(), std::nullopt);
}

// While the menu holds the pointer nothing else lies under it: no control of
// another form stays hot.
void TPopupMenu::open(Point screen, TMenuItem* highlighted, std::optional<Point> pointer) {
    CloseUp();
    for (TForm* form : Application->Forms())
        if (form != this) form->EndHover();
    Application->Hints().Cancel();
    layOut();
    const platform::Size outer = OuterDeviceSize();
    const TForm* main = Application->MainForm();
    const Rect area = OS().workArea(main ? main->windowId() : windowId());
    MoveTo(PlacedInside({screen.x, screen.y, outer.width, outer.height}, area));
    highlighted_ = nullptr;
    highlight(highlighted);
    open_ = true;
    armed_ = false;
    pointerAt_ = pointer;
    Application->SetOpenMenu(this);
    ShowWindow();
    SetCaptureControl(this);
}

void TPopupMenu::CloseUp() {
    if (!open_) return;
    open_ = false;
    highlight(nullptr);
    Application->SetOpenMenu(nullptr);
    HideWindow();
}

void TPopupMenu::CaptureCancelled() { CloseUp(); }

void TPopupMenu::Choose(TMenuItem& item) {
    CloseUp();
    if (item.OnClick) item.OnClick(&item);
}

void TPopupMenu::highlight(TMenuItem* item) {
    if (item == highlighted_) return;
    for (TMenuItem* changed : {highlighted_, item})
        if (changed) {
            changed->Invalidate();
            changed->AccessibleChanged();
        }
    highlighted_ = item;
}

void TPopupMenu::step(int by) {
    if (items_.empty()) return;
    const auto at = std::find(items_.begin(), items_.end(), highlighted_);
    const int count = static_cast<int>(items_.size());
    // With nothing highlighted, Down starts at the first item and Up at the last.
    const int from = at == items_.end() ? (by > 0 ? -1 : count) : static_cast<int>(at - items_.begin());
    highlight(items_[static_cast<std::size_t>(((from + by) % count + count) % count)]);
}

TMenuItem* TPopupMenu::itemAt(Point client) {
    for (TMenuItem* item : items_)
        if (item->BoundsRect().contains(client)) return item;
    return nullptr;
}

// The menu holds the pointer: every event comes here, in its own client
// coordinates, wherever the pointer is.
void TPopupMenu::HandleMouse(const platform::MouseEvent& event) {
    if (!open_) return;
    const Point p = scale().toUnits(event.client);
    switch (event.action) {
        case platform::MouseEvent::Action::Press:
            if (!ClientRect().contains(p)) return CloseUp();
            armed_ = true;
            highlight(itemAt(p));
            break;
        case platform::MouseEvent::Action::Move:
            // A window that appears under a resting pointer may be told of a
            // move; only one that went somewhere moves the highlight. Opened
            // by keyboard, the menu learns where the pointer rests first.
            if (event.screen == pointerAt_) break;
            if (!pointerAt_) {
                pointerAt_ = event.screen;
                break;
            }
            pointerAt_ = event.screen;
            armed_ = true;
            highlight(itemAt(p));
            break;
        case platform::MouseEvent::Action::Release:
            if (TMenuItem* item = itemAt(p); item && armed_) Choose(*item);
            break;
        case platform::MouseEvent::Action::Leave: break;
    }
}

// Every key of the owner comes here while the menu is open; none goes on.
bool TPopupMenu::KeyPreview(const platform::KeyEvent& event) {
    switch (event.key) {
        case Key::Up: step(-1); break;
        case Key::Down: step(1); break;
        case Key::Home:
            if (!items_.empty()) highlight(items_.front());
            break;
        case Key::End:
            if (!items_.empty()) highlight(items_.back());
            break;
        case Key::Enter:
        case Key::Space:
            if (highlighted_) Choose(*highlighted_);
            break;
        case Key::Escape: CloseUp(); break;
        default: break;
    }
    return true;
}

}  // namespace vcl
