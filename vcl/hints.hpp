// Tooltips. A control whose ShowHint is set explains itself once the pointer
// has rested on it for half a second: a small native window below the
// pointer gives its name, the colour it holds where it holds one and its
// access key where it has one. The tip goes when the pointer leaves the
// control, at a press and at a key, and after one of those it comes back only
// once the pointer has been on another control; none comes while a button is
// held (the eyedropper, a drag) or while another window is modal. Screen
// readers have the names already and hear nothing of tips. A note is the same
// window below a control with a text of the program's own, gone after a few
// seconds, which readers are told.
#pragma once

#include <string>

#include "platform/platform.hpp"
#include "vcl/scale.hpp"

namespace vcl {

class TControl;
class TForm;

using platform::Point;
using platform::Rect;

// What the tooltip of a control says.
std::string HintText(const TControl& control);

// The native tooltip window: the text in the info colours, in a thin frame.
class THintWindow {
public:
    explicit THintWindow(platform::Platform& os) : os_(os) {}
    ~THintWindow();
    THintWindow(const THintWindow&) = delete;
    THintWindow& operator=(const THintWindow&) = delete;

    // Shows text with its top-left at at (device pixels), moved just enough to
    // lie inside area; the window belongs to owner.
    void ActivateHint(Point at, const std::string& text, Scale scale, Rect area, platform::WindowId owner);
    void Hide();
    // The window goes; a later tip makes a new one.
    void Destroy();

    bool Showing() const { return showing_; }
    const std::string& Caption() const { return caption_; }
    platform::WindowId windowId() const { return window_; }
    platform::WindowId owner() const { return owner_; }
    void HandleExpose(Rect area);

private:
    platform::Platform& os_;
    platform::WindowId window_ = 0;
    platform::WindowId owner_ = 0;
    platform::Surface surface_;
    std::string caption_;
    bool showing_ = false;
};

class THints {
public:
    static constexpr unsigned kHintPauseMs = 500;
    static constexpr unsigned kNoteShowsMs = 3000;

    explicit THints(platform::Platform& os) : os_(os), window_(os) {}
    ~THints();
    THints(const THints&) = delete;
    THints& operator=(const THints&) = delete;

    // The pointer moved with no button held to screen (device pixels), over
    // control; null: over none of the program's controls.
    void PointerOver(TControl* control, Point screen = {});
    // A press, a key, a capture: the tip goes and stays away on this control.
    void Cancel();
    // The form is hidden or goes: nothing of it is pointed at any more.
    void Forget(const TForm& form);
    // A short text of the program's own just below the control, said to
    // screen readers as well.
    void ShowNote(const TControl& below, const std::string& text);

    const THintWindow& Window() const { return window_; }
    // True when the window is the tooltip's.
    bool HandleExpose(platform::WindowId window, Rect area);

private:
    void after(unsigned ms, void (THints::*step)());
    void stopTimer();
    void showTip();
    void hide();

    platform::Platform& os_;
    TControl* target_ = nullptr;
    Point pointer_;   // where it last moved to
    bool dismissed_ = false;
    platform::TimerId timer_ = 0;
    THintWindow window_;
};

}  // namespace vcl
