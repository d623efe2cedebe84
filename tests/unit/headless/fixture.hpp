// Shared helpers of the headless backend's tests: a sink that records every
// event, and windows placed by their client area on screen.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "platform/headless/headless.hpp"

namespace headless_test {

using namespace platform;
using WindowState = HeadlessPlatform::WindowState;

// Sink that stores every event it receives, by kind, in arrival order. onMouseHook runs after the
// event is stored, so a test can react the way the program would, for example by taking capture.
struct RecordingSink : EventSink {
    std::vector<MouseEvent> mouse;
    std::vector<KeyEvent> keys;
    // True for a gained focus, false for a lost one.
    std::vector<std::pair<WindowId, bool>> focus;
    std::vector<WindowId> closeRequests;
    std::vector<WindowId> captureLost;
    std::vector<std::pair<WindowId, Rect>> exposes;
    std::function<void(const MouseEvent&)> onMouseHook;   // the program's reaction, if any

    void onMouse(const MouseEvent& event) override {
        mouse.push_back(event);
        if (onMouseHook) onMouseHook(event);
    }
    void onKey(const KeyEvent& event) override { keys.push_back(event); }
    void onWindow(const WindowEvent& event) override {
        using Kind = WindowEvent::Kind;
        if (event.kind == Kind::FocusGained || event.kind == Kind::FocusLost)
            focus.emplace_back(event.window, event.kind == Kind::FocusGained);
        if (event.kind == Kind::CloseRequested) closeRequests.push_back(event.window);
        if (event.kind == Kind::CaptureLost) captureLost.push_back(event.window);
        if (event.kind == Kind::Exposed) exposes.emplace_back(event.window, event.area);
    }

    // Empties the recorded events but keeps onMouseHook.
    void clear() {
        mouse.clear();
        keys.clear();
        focus.clear();
        closeRequests.clear();
        captureLost.clear();
        exposes.clear();
    }
};

// A shown window whose client area lies at client (screen coordinates).
inline WindowId openWindow(HeadlessPlatform& platform, Rect client,
                           WindowKind kind = WindowKind::Tool, bool topmost = false,
                           WindowId owner = 0) {
    // The outer top-left is placed so that the client lands at client.left, client.top. For
    // example, a tool window with insets 3 and 21 and its client at 300, 100 gets its outer corner
    // at 297, 79. The window is shown before it is returned.
    WindowSpec spec;
    spec.kind = kind;
    spec.clientSize = {client.width, client.height};
    spec.topmost = topmost;
    spec.owner = owner;
    const WindowId id = platform.createWindow(spec);
    const Insets insets = platform.frameInsets(id);
    platform.moveWindow(id, {client.left - insets.left, client.top - insets.top});
    platform.showWindow(id);
    return id;
}

// Fills the whole client with one colour and presents all of it as the dirty rectangle.
inline void presentFilled(HeadlessPlatform& platform, WindowId window, std::uint32_t rgb) {
    const Size size = platform.window(window)->clientSize;
    Surface surface;
    surface.resize(size.width, size.height);
    surface.pixels.assign(surface.pixels.size(), rgb);
    platform.present(window, surface, {{0, 0, size.width, size.height}});
}

inline std::uint32_t screenPixel(HeadlessPlatform& platform, Point p) {
    // Starts non-zero, so a read that writes nothing cannot pass for a black pixel.
    std::uint32_t pixel = 0xDEADBEEF;
    platform.readScreen({p.x, p.y, 1, 1}, &pixel);
    return pixel;
}

}  // namespace headless_test
