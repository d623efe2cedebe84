// A form: a top-level native window that owns its controls and one pixel
// surface of its client size. It hit-tests input, holds the mouse capture and
// the keyboard focus, detects double clicks, and repaints only what is dirty.
// Its geometry is in units; its surface, its native window and the input from
// the platform are in device pixels, converted by the form's scale, which
// follows the dpi the platform gives its window.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vcl/controls.hpp"

namespace vcl {

using platform::Key;

// A form's key event: the handler sets Key to Key::Other to take the key.
using TKeyEvent = std::function<void(TObject* Sender, Key& Key, TShiftState Shift)>;
// A letter pressed with Ctrl, before anything else sees it; Key is the
// letter in upper case. The handler sets Handled to take it.
using TShortCutEvent = std::function<void(char Key, TShiftState Shift, bool& Handled)>;

// Where outer goes to lie inside area, moved no further than that; where it
// is larger than area, its top-left edge stays inside.
Point PlacedInside(Rect outer, Rect area);

enum class TFormStyle { fsNormal, fsStayOnTop };
enum class TBorderStyle { bsToolWindow, bsNone, bsDialog, bsMenu };
enum class TModalResult { mrNone, mrOk, mrCancel };

class TForm : public TWinControl {
public:
    TForm(TBorderStyle border, int clientWidth, int clientHeight);
    ~TForm() override;

    // Controls are owned by the form and live as long as it does.
    template <class T, class... Args>
    T* Make(TWinControl* parent, Args&&... args) {
        auto control = std::make_unique<T>(parent, std::forward<Args>(args)...);
        T* raw = control.get();
        owned_.push_back(std::move(control));
        return raw;
    }

    // The owned control of that name, or null.
    TControl* FindComponent(const std::string& name) const;
    // Every owned control, in the order they were made.
    std::vector<TControl*> Components() const;

    std::string Caption() const { return caption_; }
    void SetCaption(const std::string& caption);

    TFormStyle FormStyle() const { return style_; }
    void SetFormStyle(TFormStyle style);
    TBorderStyle BorderStyle() const { return border_; }

    int ClientWidth() const { return Width(); }
    int ClientHeight() const { return Height(); }
    // A form that grows keeps its top-left corner unless it would leave the
    // work area of its monitor, as after a change of scale.
    void SetClientSize(int width, int height);
    // The outer height, frame included, in units (the frame rounded up to
    // whole units); changing it keeps the top-left corner.
    int OuterHeight() const;
    void SetOuterHeight(int height);
    int OuterWidth() const;
    // The outer size on the screen, frame included, in device pixels.
    platform::Size OuterDeviceSize() const;

    Scale scale() const { return scale_; }
    // The scale a form made now opens at: its owner's, the main form's.
    static Scale ScaleOfNewForm();

    // Tells screen readers what an action did that the screen shows nobody
    // who cannot see it ("In die Zwischenablage kopiert: #FF8000").
    void Announce(const std::string& text);

    // Closing the main form ends the program; closing another cancels it.
    TNotifyEvent OnClose;
    // Every key the form gets, before the focused control sees it.
    TKeyEvent OnKeyDown;
    TShortCutEvent OnShortCut;
    // After every event the program handled (input, a timer tick, a reader's
    // request), once all its handlers have returned: what they changed has
    // settled.
    TNotifyEvent OnEventDone;
    // The user can no longer work in the form: another window took the
    // activation, or a modal box opened over it (then the platform's own news
    // of the lost focus may follow, and is not told again).
    TNotifyEvent OnDeactivate;

    // The native window exists from construction on, hidden until shown. The
    // first show centres the form on the primary monitor unless it was placed.
    void ShowWindow();
    void MoveTo(Point outerTopLeft);
    // Places the outer frame where rule says, now and once more should the
    // window manager's frame turn out other than it was thought to be.
    void PlaceBy(std::function<Point()> rule);
    void HideWindow();
    bool Showing() const { return showing_; }
    // The system has shown its pixels: it was exposed while showing.
    bool Exposed() const { return exposed_; }
    platform::WindowId windowId() const { return window_; }

    // Runs a nested event loop until ModalResult is set or the program ends;
    // other forms take no input.
    TModalResult ShowModal();
    TModalResult ModalResult = TModalResult::mrNone;
    bool Modal() const { return modal_; }

    // Focus and capture.
    TWinControl* ActiveControl() const { return focus_; }
    void SetActiveControl(TWinControl* control);
    void SelectNext(bool forward);
    // The control is going: it is no longer remembered as having had the focus.
    void ForgetFocusOf(const TControl* control);
    std::vector<TWinControl*> TabOrder() const;
    TControl* CaptureControl() const { return capture_; }
    void SetCaptureControl(TControl* control);
    void CancelCapture();
    // No control counts as under the pointer until the next move reaches the form.
    void EndHover();

    void Paint(TCanvas& canvas) override;
    void InvalidateRect(Rect formRect);
    void Flush();   // repaint the dirty rectangle and present it
    const platform::Surface& surface() const { return surface_; }

    // Input from the application, in client coordinates.
    virtual void HandleMouse(const platform::MouseEvent& event);
    void HandleKey(const platform::KeyEvent& event);
    void HandleFocus(bool gained);
    // A modal box disabled the form while it was active.
    void HandleDeactivate();
    void HandleCaptureLost();
    void HandleClose();
    // The native window was destroyed from outside: as a close that cannot be refused.
    void HandleDestroyed();
    void HandleExpose(Rect area);
    void HandleFrameChanged();
    // A new dpi: everything is laid out again at its scale, in place or, when
    // the system suggests one, at the suggested outer top-left.
    void HandleDpiChanged(int dpi, Rect suggestedOuter);

    // Where a dialog of this form goes: centred horizontally, a third down its
    // monitor; the dialog's outer size in device pixels.
    Point DialogPosition(platform::Size outerDevice) const;

protected:
    virtual bool KeyPreview(const platform::KeyEvent&) { return false; }

private:
    bool pressAccessKey(const platform::KeyEvent& event);
    void refocusIfStranded();
    bool shortCut(const platform::KeyEvent& event);
    TControl* hitTest(Point client);
    void updateHover(TControl* under);
    TShiftState shiftOf(const platform::MouseEvent& event, bool doublePress) const;
    bool isDoublePress(const platform::MouseEvent& event);
    void press(const platform::MouseEvent& event);
    void move(const platform::MouseEvent& event);
    void release(const platform::MouseEvent& event);
    platform::Platform& os() const;
    platform::Size deviceClientSize() const;
    void adoptScale(Scale next);
    void keepInWorkArea();
    void invalidateDevice(Rect area);
    Rect surfaceRect() const { return {0, 0, surface_.width, surface_.height}; }
    int frameUnits(int devicePixels) const { return scale_.unitsCovering(devicePixels); }

    std::vector<std::unique_ptr<TControl>> owned_;
    std::string caption_;
    TFormStyle style_ = TFormStyle::fsNormal;
    TBorderStyle border_;
    platform::WindowId window_ = 0;
    bool showing_ = false;
    bool modal_ = false;
    bool exposed_ = false;
    bool placed_ = false;
    std::function<Point()> placement_;   // until the frame is known for sure
    Scale scale_;
    platform::Surface surface_;   // device pixels
    std::vector<Rect> dirty_;     // disjoint, device pixels
    TWinControl* focus_ = nullptr;
    std::vector<TWinControl*> focusHistory_;   // each once, the latest last
    TControl* capture_ = nullptr;
    TControl* hover_ = nullptr;
    bool explicitCapture_ = false;
    bool clickPending_ = false;

    struct LastPress {
        platform::MouseButton button;
        Point screen;
        std::uint32_t timeMs;
        bool used;
    };
    std::optional<LastPress> lastPress_;
};

}  // namespace vcl
