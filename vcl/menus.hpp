// Popup menus: a small native window of items that opens where the user
// asked for it (at the pointer, or below a control for the keyboard), takes
// the pointer while it is open and gives the owner's keys to its items. Up
// and Down move through the items (wrapping), Home and End go to the first
// and last, Return and Space choose, Escape closes; a release over an item
// chooses it once the pointer has moved or pressed inside the menu, and a
// press outside closes it, as does the owner losing the activation, a modal
// box and another program's grab. Screen readers see a menu with menu items,
// the highlighted one focused.
#pragma once

#include <optional>
#include <string>

#include "vcl/forms.hpp"

namespace vcl {

class TPopupMenu;

class TMenuItem : public TControl {
public:
    TMenuItem(TWinControl* parent, std::string caption);
    const std::string& Caption() const { return caption_; }
    bool Highlighted() const;
    void Paint(TCanvas& canvas) override;
    // Chooses the item: the menu closes, then OnClick runs.
    void Click() override;

private:
    TPopupMenu& menu() const;
    std::string caption_;
};

class TPopupMenu : public TForm {
public:
    // The caption names the menu for screen readers and the system.
    explicit TPopupMenu(const std::string& caption);
    ~TPopupMenu() override;

    TMenuItem* Add(const std::string& caption, TNotifyEvent onClick);
    // Opens with its top-left at the pointer (device pixels) and nothing
    // highlighted; inside the work area of the main window.
    void Popup(Point screen);
    // Opens just below the control with its first item highlighted.
    void PopupBelow(const TControl& control);
    void CloseUp();
    bool IsOpen() const { return open_; }
    const TMenuItem* HighlightedItem() const { return highlighted_; }
    void Choose(TMenuItem& item);

    void Paint(TCanvas& canvas) override;
    void HandleMouse(const platform::MouseEvent& event) override;
    void CaptureCancelled() override;

protected:
    bool KeyPreview(const platform::KeyEvent& event) override;

private:
    void layOut();
    void open(Point screen, TMenuItem* highlighted, std::optional<Point> pointer);
    void highlight(TMenuItem* item);
    void step(int by);
    TMenuItem* itemAt(Point client);

    std::vector<TMenuItem*> items_;
    TMenuItem* highlighted_ = nullptr;
    bool open_ = false;
    // Releases choose only once the pointer has moved or pressed in the menu:
    // the release of the right press that opened it chooses nothing.
    bool armed_ = false;
    std::optional<Point> pointerAt_;   // screen, where the pointer was last seen
};

}  // namespace vcl
