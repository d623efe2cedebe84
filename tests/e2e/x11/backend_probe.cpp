// A small program that drives the X11 backend through the seam, for the e2e
// tests: it opens a tool window, prints every event the backend delivers and
// runs commands read from stdin, one per line: "<tag> <verb> <arguments>".
// After each command it prints "done <tag>", so a test knows when it ran.
//
// Usage: backend_probe [X Y]   (with X Y: the window's outer top-left corner)
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "platform/platform.hpp"

namespace {

using namespace platform;

constexpr Size kMainSize{344, 127};
constexpr Size kFrameSize{508, 124};
constexpr int kFrameThickness = 2;
constexpr unsigned kCommandPollMs = 10;

const char* actionName(MouseEvent::Action a) {
    switch (a) {
        case MouseEvent::Action::Press: return "press";
        case MouseEvent::Action::Release: return "release";
        case MouseEvent::Action::Move: return "move";
        case MouseEvent::Action::Leave: return "leave";
    }
    return "?";
}

const char* buttonName(MouseButton b) {
    switch (b) {
        case MouseButton::Left: return "left";
        case MouseButton::Right: return "right";
        case MouseButton::Middle: return "middle";
    }
    return "?";
}

const std::map<Key, const char*> kKeyNames{
    {Key::Other, "other"}, {Key::Tab, "tab"},         {Key::Enter, "enter"},  {Key::Escape, "escape"},
    {Key::Space, "space"}, {Key::Left, "left"},       {Key::Right, "right"},  {Key::Up, "up"},
    {Key::Down, "down"},   {Key::Home, "home"},       {Key::End, "end"},      {Key::PageUp, "pageup"},
    {Key::PageDown, "pagedown"}, {Key::Character, "char"},
};

// The frame window's outline: around the outside, then around the inside.
std::vector<Point> framePolygon(int w, int h, int d) {
    return {{0, 0}, {0, h}, {w, h}, {w, 0}, {d, 0}, {d, d}, {w - d, d}, {w - d, h - d}, {d, h - d}, {d, 0}, {0, 0}};
}

class Probe final : public EventSink {
public:
    explicit Probe(Platform& p) : p_(p) {}

    void open(const std::optional<Point>& place) {
        WindowSpec spec{WindowKind::Tool, "Probe \xC3\xB6 window", kMainSize, true, 0, "MAINICON"};
        main_ = p_.createWindow(spec);
        p_.setTaskbarName(main_, "Probe");
        fill(main_, 0x336699);
        if (place) p_.moveWindow(main_, *place);
        p_.showWindow(main_);
        p_.startTimer(kCommandPollMs, [this] { pollCommands(); });
    }

    bool running() const { return running_; }

    void onMouse(const MouseEvent& e) override {
        say("mouse ", actionName(e.action), " ", buttonName(e.button), " w", e.window, " ", e.client.x, " ",
            e.client.y, " screen ", e.screen.x, " ", e.screen.y, " state ", e.state);
    }
    void onKey(const KeyEvent& e) override {
        say("key ", kKeyNames.at(e.key), " ", e.character ? std::string(1, e.character) : "-", " mods ",
            e.modifiers);
    }
    void onFocus(WindowId w, bool gained) override { say("focus w", w, " ", gained ? "in" : "out"); }
    void onCloseRequest(WindowId w) override {
        say("close w", w);
        if (w == main_) running_ = false;
        else p_.hideWindow(w);
    }
    void onCaptureLost(WindowId w) override { say("capturelost w", w); }
    void onExpose(WindowId w, Rect r) override {
        if (auto s = surfaces_.find(w); s != surfaces_.end()) p_.present(w, s->second, r);
    }

private:
    template <typename... Parts>
    void say(const Parts&... parts) {
        std::ostringstream line;
        (line << ... << parts);
        std::cout << line.str() << std::endl;
    }

    void fill(WindowId w, std::uint32_t rgb) {
        Surface& s = surfaces_[w];
        const Size size = w == main_ ? mainSize_ : w == frame_ ? kFrameSize : Size{200, 100};
        s.resize(size.width, size.height);
        std::fill(s.pixels.begin(), s.pixels.end(), rgb);
        p_.present(w, s, {0, 0, s.width, s.height});
    }

    // stdin is read raw: a buffered stream could hold lines that poll() no longer sees.
    void pollCommands() {
        pollfd in{STDIN_FILENO, POLLIN, 0};
        char chunk[4096];
        while (running_ && poll(&in, 1, 0) > 0) {
            const ssize_t n = read(STDIN_FILENO, chunk, sizeof chunk);
            if (n <= 0) {
                running_ = false;
                return;
            }
            pending_.append(chunk, static_cast<std::size_t>(n));
        }
        for (std::size_t end; running_ && (end = pending_.find('\n')) != std::string::npos;) {
            std::istringstream words(pending_.substr(0, end));
            pending_.erase(0, end + 1);
            std::string tag, verb;
            words >> tag >> verb;
            run(verb, words);
            say("done ", tag);
        }
    }

    void run(const std::string& verb, std::istringstream& args) {
        std::string rest;
        if (verb == "move") {
            Point at;
            args >> at.x >> at.y;
            p_.moveWindow(main_, at);
        } else if (verb == "size") {
            args >> mainSize_.width >> mainSize_.height;
            p_.setClientSize(main_, mainSize_);
            fill(main_, 0x336699);
        } else if (verb == "topmost") {
            int on = 0;
            args >> on;
            p_.setTopmost(main_, on != 0);
        } else if (verb == "title" || verb == "taskbar" || verb == "clip") {
            std::getline(args >> std::ws, rest);
            if (verb == "title") p_.setTitle(main_, rest);
            if (verb == "taskbar") p_.setTaskbarName(main_, rest);
            if (verb == "clip") say("clip ", p_.setClipboardText(main_, rest) ? "ok" : "failed");
        } else if (verb == "read") {
            readScreen(args);
        } else if (verb == "insets") {
            const Insets i = p_.frameInsets(main_);
            say("insets ", i.left, " ", i.top, " ", i.right, " ", i.bottom);
        } else if (verb == "origin") {
            const Point o = p_.clientOrigin(main_);
            say("origin ", o.x, " ", o.y);
        } else if (verb == "desktop") {
            const Rect d = p_.virtualDesktop(), m = p_.monitorOf(main_);
            say("desktop ", d.left, " ", d.top, " ", d.width, " ", d.height, " monitor ", m.left, " ", m.top,
                " ", m.width, " ", m.height);
        } else if (verb == "pos") {
            const PointerResult r = p_.cursorPos();
            say("pos ", r.ok ? "ok" : "failed", " ", r.position.x, " ", r.position.y);
        } else if (verb == "capture") {
            p_.setCapture(main_);
        } else if (verb == "release") {
            p_.releaseCapture();
        } else if (verb == "cursor") {
            args >> rest;
            const CursorId id = p_.loadCursor(rest);
            p_.setCursor(id);
            say("cursor ", id);
        } else if (verb == "enable") {
            int on = 1;
            args >> on;
            p_.setEnabled(main_, on != 0);
        } else if (verb == "hide") {
            p_.hideWindow(main_);
        } else if (verb == "show") {
            p_.showWindow(main_);
        } else if (verb == "activate") {
            p_.activate(main_);
        } else if (verb == "dialog") {
            openDialog();
        } else if (verb == "frame") {
            Point at;
            args >> at.x >> at.y;
            openFrame(at);
        } else if (verb == "fill") {
            std::uint32_t rgb = 0;
            args >> std::hex >> rgb;
            fill(main_, rgb);
        } else if (verb == "syscolour") {
            int index = 0;
            args >> index;
            const auto c = p_.systemColor(index);
            say("syscolour ", index, " ", c ? std::to_string(*c) : "none");
        } else if (verb == "quit") {
            running_ = false;
        } else {
            say("unknown ", verb);
        }
    }

    void readScreen(std::istringstream& args) {
        Rect r;
        args >> r.left >> r.top >> r.width >> r.height;
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(r.width) * r.height, 0xDEADBEEF);
        p_.readScreen(r, pixels.data());
        std::ostringstream line;
        line << "pixels" << std::hex;
        for (std::uint32_t px : pixels) line << ' ' << px;
        say(line.str());
    }

    void openDialog() {
        WindowSpec spec{WindowKind::Dialog, "Probe dialog", {200, 100}, false, main_, ""};
        const WindowId dialog = p_.createWindow(spec);
        fill(dialog, 0x00FF00);
        p_.showWindow(dialog);
        say("dialog w", dialog);
    }

    void openFrame(Point at) {
        WindowSpec spec{WindowKind::Popup, "VRECT", kFrameSize, true, 0, ""};
        frame_ = p_.createWindow(spec);
        p_.setRegion(frame_, framePolygon(kFrameSize.width, kFrameSize.height, kFrameThickness));
        fill(frame_, 0x800000);
        p_.moveWindow(frame_, at);
        p_.showWindow(frame_);
        say("frame w", frame_);
    }

    Platform& p_;
    WindowId main_ = 0;
    WindowId frame_ = 0;
    Size mainSize_ = kMainSize;
    std::map<WindowId, Surface> surfaces_;
    std::string pending_;
    bool running_ = true;
};

}  // namespace

int main(int argc, char** argv) {
    std::string whyNot;
    std::unique_ptr<Platform> platform = createPlatform({}, whyNot);
    if (!platform) {
        std::cout << "no platform: " << whyNot << std::endl;
        return 2;
    }
    std::optional<Point> place;
    if (argc == 3) place = Point{std::atoi(argv[1]), std::atoi(argv[2])};
    Probe probe(*platform);
    platform->setSink(&probe);
    probe.open(place);
    while (probe.running()) {
        if (!platform->dispatch()) {
            std::cout << "connection lost" << std::endl;
            return 3;
        }
    }
    std::cout << "bye" << std::endl;
    return 0;
}
