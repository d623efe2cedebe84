// The application object: owns the link to the platform, routes every event to
// its form under the event guard, shows errors in the error box, and runs the
// event loop. Mouse and Clipboard are the class library's global helpers.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/platform.hpp"
#include "vcl/forms.hpp"

namespace vcl {
class TAccessibleTree;
class THints;
}

namespace vcl {

class TApplication : public TObject, private platform::EventSink {
public:
    // The title comes from the executable's name (TitleFromExecutable).
    explicit TApplication(platform::Platform& os);
    ~TApplication() override;

    void Initialize() {}
    std::string Title() const { return title_; }
    TForm* MainForm() const { return mainForm_; }
    TForm* ActiveForm() const { return activeForm_; }
    const std::vector<TForm*>& Forms() const { return allForms_; }
    // The tree a screen reader reads, once the platform has one listening.
    TAccessibleTree* Accessibility() const { return accessibility_.get(); }
    // Offers the tree to the platform, once; kept only when an assistive technology listens.
    void StartAccessibility();
    // The tooltips of every form.
    THints& Hints() { return *hints_; }
    const THints& Hints() const { return *hints_; }
    // Whether tooltips come at all; switching them off ends the one showing.
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool show);

    // The first form created becomes the main form.
    template <class T, class... Args>
    T* CreateForm(Args&&... args) {
        auto form = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = form.get();
        adopt(std::move(form));
        return raw;
    }

    // Shows the main form and dispatches events until it closes: true. False
    // when the platform ends the event loop first (the X display went away, a
    // quit message came from outside).
    bool Run();
    void Terminate() { terminated_ = true; }
    bool Terminated() const { return terminated_; }

    // The event guard: runs f, reporting an escaping error in the error box,
    // then tells every form that the event is done.
    template <class F>
    void Guard(F&& f) {
        try {
            f();
        } catch (const EAbort&) {
        } catch (const std::exception& e) {
            ShowException(e.what());
        }
        EventDone();
        FlushAll();
    }
    void ShowException(const std::string& message);
    void MessageBox(const std::string& text, const std::string& caption);

    // Modal loops: other forms are disabled and the on-top ones leave the top band.
    void BeginModal(TForm* modal);
    void EndModal(TForm* modal);
    bool DispatchOne();

    void registerForm(TForm* form);
    void unregisterForm(TForm* form);
    void EventDone();
    void FlushAll();
    TForm* captureForm() const;
    // The popup menu that is open, if one is: it takes every key, and closes
    // when the program loses the activation or a modal box opens.
    TForm* OpenMenu() const { return openMenu_; }
    void SetOpenMenu(TForm* menu) { openMenu_ = menu; }
    platform::Platform& os() { return os_; }
    bool screenLimitationTold = false;   // see CheckScreenReadable

private:
    void adopt(std::unique_ptr<TForm> form);
    TForm* formOf(platform::WindowId window) const;

    void onMouse(const platform::MouseEvent& event) override;
    void onKey(const platform::KeyEvent& event) override;
    void onWindow(const platform::WindowEvent& event) override;
    void onFocus(platform::WindowId window, bool gained);
    void onCloseRequest(platform::WindowId window);
    void onCaptureLost(platform::WindowId window);
    void onExpose(platform::WindowId window, platform::Rect area);
    void onDestroyed(platform::WindowId window);
    void onFrameChanged(platform::WindowId window);
    void onDpiChanged(platform::WindowId window, platform::Rect suggestedOuter);
    void onAccessibilityEnded() override;
    bool mainFormUp() const;

    platform::Platform& os_;
    std::string title_;
    std::vector<std::unique_ptr<TForm>> forms_;
    std::map<platform::WindowId, TForm*> byWindow_;
    std::vector<TForm*> allForms_;
    TForm* mainForm_ = nullptr;
    TForm* activeForm_ = nullptr;   // from the focus events
    TForm* openMenu_ = nullptr;
    bool terminated_ = false;
    std::vector<std::pair<TForm*, bool>> disabledByModal_;
    bool accessibilityOffered_ = false;
    std::unique_ptr<TAccessibleTree> accessibility_;
    std::unique_ptr<THints> hints_;
    bool showHint_ = true;
};

// The one application of the process, set while a TApplication lives.
extern TApplication* Application;
platform::Platform& OS();

// The executable's name without its directory, cut before its first ".",
// every character after the first in lower case.
std::string TitleFromExecutable(platform::Platform& os);

class TMouse {
public:
    // Raises EOSError when the system cannot tell.
    Point CursorPos() const;
    // Moves the pointer there. Where no program may move it (Wayland), the
    // position read here moves instead, until the mouse capture ends or
    // RestoreCursorPos.
    void SetCursorPos(Point p);
    void RestoreCursorPos() { offset_ = {}; }
    void CaptureEnded() { RestoreCursorPos(); }

private:
    Point offset_;   // what CursorPos adds to the system's position
};
extern TMouse* Mouse;

class TClipboard {
public:
    // Both raise "Zwischenablage kann nicht geöffnet werden" when another
    // program holds it. AsText is empty when the clipboard holds no text.
    void SetAsText(const std::string& text);
    std::string AsText() const;
};
TClipboard* Clipboard();

}  // namespace vcl
