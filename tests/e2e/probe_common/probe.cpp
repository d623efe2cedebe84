// The command table of the backend probes. Commands arrive one a line,
// "TAG VERB ARGS..."; a command prints its answer lines, then "done TAG", so a
// test knows when it ran. Windows are named by the ids the backend gives them,
// printed as "window ID" when they open.
//
//   tool W H [X Y]       a topmost tool window with a client area of W x H, its
//                        outer top-left corner at X Y, else centred on the desktop
//   dialog OWNER         a modal dialog window of OWNER
//   popup X Y W H        the frame window: a maroon outline two pixels wide
//   fill ID RRGGBB       size ID W H      move ID X Y      topmost ID 0|1
//   enable ID 0|1        show ID          hide ID          activate ID
//   title ID TEXT        taskbar ID TEXT  capture ID       release
//   geometry ID          "geometry origin X Y insets LEFT TOP RIGHT BOTTOM"
//   cursor NAME          loads and sets it: "cursor ID again ID" (0: no such resource)
//   pos                  "pos ok X Y", or "pos failed CODE TEXT"
//   read X Y W H         "read RRGGBB ..." row by row; "!" marks a pixel with its top byte set
//   desktop, monitor ID  "desktop LEFT TOP WIDTH HEIGHT", "monitor LEFT TOP WIDTH HEIGHT"
//   syscolour NAME       "syscolour NAME RRGGBB" (ButtonFace, Highlight, TooltipBackground),
//                        or "syscolour NAME none" for a name the seam has not
//   clip ID TEXT         "clip true|false"
//   text ID X Y CX CY CW CH TEXT   black text clipped to (CX, CY, CW, CH): "text width W
//                        ascent A height H changed N outside M" (M pixels changed outside the clip)
//   colour ID RRGGBB     the native colour dialog: "colour open", and when it closes
//                        "colour true|false RRGGBB custom0 RRGGBB" (or "colour none ...")
//   box ID TEXT          the native message box: "box open", and when it closes "box true|false"
//   timer MS COUNT       "timer ID", "tick MS" at each tick, "timer stopped" after the last
//   dialogrect           "dialogrect LEFT TOP WIDTH HEIGHT" of the system's open dialog, or
//                        "dialogrect none"
//   quit
//
// Events as they come: "mouse press|release ID BUTTON client X Y screen X Y state S",
// "mouse move|leave ID client X Y screen X Y state S", "key ID NAME [CHARACTER] mods M",
// "focus ID in|out", "close ID", "capturelost ID".
//
// The commands that open a native dialog run its loop inside the command; the
// backend's timer goes on taking lines meanwhile, so they queue here in order.
#include "tests/e2e/probe_common/probe.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <sstream>
#include <utility>

namespace probe {
namespace {

using namespace platform;

constexpr std::uint32_t kToolColour = 0x336699;
constexpr std::uint32_t kDialogColour = 0x00FF00;
constexpr std::uint32_t kFrameColour = 0x800000;
constexpr int kFrameThickness = 2;

void say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

constexpr std::pair<const char*, SystemColour> kSystemColourNames[] = {
    {"ButtonFace", SystemColour::ButtonFace},
    {"Highlight", SystemColour::Highlight},
    {"TooltipBackground", SystemColour::TooltipBackground},
};

long long millisecondsSince(std::chrono::steady_clock::time_point start) {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now() - start).count();
}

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

const char* keyName(Key k) {
    static const std::map<Key, const char*> names = {
        {Key::Other, "other"}, {Key::Tab, "tab"},     {Key::Enter, "enter"},       {Key::Escape, "escape"},
        {Key::Space, "space"}, {Key::Left, "left"},   {Key::Right, "right"},       {Key::Up, "up"},
        {Key::Down, "down"},   {Key::Home, "home"},   {Key::End, "end"},           {Key::PageUp, "pageup"},
        {Key::PageDown, "pagedown"}, {Key::Character, "character"}};
    return names.at(k);
}

std::string hex(std::uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(v & 0xFFFFFF));
    return text;
}

std::string rectText(Rect r) {
    std::ostringstream line;
    line << r.left << ' ' << r.top << ' ' << r.width << ' ' << r.height;
    return line.str();
}

// The frame window's outline: around the outside, then around the inside.
std::vector<Point> framePolygon(int w, int h, int d) {
    return {{0, 0}, {0, h}, {w, h}, {w, 0}, {d, 0}, {d, d}, {w - d, d}, {w - d, h - d}, {d, h - d}, {d, 0}, {0, 0}};
}

class Probe final : public EventSink {
public:
    Probe(Platform& os, const Host& host) : os_(os), host_(host) {}

    bool running() const { return running_; }

    // The backend's timer: takes the lines that arrived and runs those queued.
    void poll() {
        std::vector<std::string> lines;
        if (!host_.takeLines(lines)) inputEnded_ = true;
        queue_.insert(queue_.end(), lines.begin(), lines.end());
        while (running_ && !queue_.empty()) {
            const std::string line = std::move(queue_.front());
            queue_.pop_front();
            run(line);
        }
        if (inputEnded_ && queue_.empty()) running_ = false;
    }

    void onMouse(const MouseEvent& e) override {
        std::ostringstream line;
        line << "mouse " << actionName(e.action) << ' ' << e.window;
        if (e.action == MouseEvent::Action::Press || e.action == MouseEvent::Action::Release)
            line << ' ' << buttonName(e.button);
        line << " client " << e.client.x << ' ' << e.client.y << " screen " << e.screen.x << ' ' << e.screen.y
             << " state " << e.state;
        say(line.str());
    }
    void onKey(const KeyEvent& e) override {
        std::ostringstream line;
        line << "key " << e.window << ' ' << keyName(e.key);
        if (e.key == Key::Character) line << ' ' << e.character;
        line << " mods " << e.modifiers;
        say(line.str());
    }
    void onWindow(const WindowEvent& event) override {
        switch (event.kind) {
            case WindowEvent::Kind::FocusGained: return onFocus(event.window, true);
            case WindowEvent::Kind::FocusLost: return onFocus(event.window, false);
            case WindowEvent::Kind::CloseRequested: return onCloseRequest(event.window);
            case WindowEvent::Kind::CaptureLost: return say("capturelost " + std::to_string(event.window));
            case WindowEvent::Kind::Exposed: return onExpose(event.window, event.area);
            default: return;
        }
    }
    void onFocus(WindowId window, bool gained) {
        say("focus " + std::to_string(window) + (gained ? " in" : " out"));
    }
    // Closing the first tool window ends the probe, as it ends the program.
    void onCloseRequest(WindowId window) {
        say("close " + std::to_string(window));
        if (window == mainWindow_) running_ = false;
        else os_.hideWindow(window);
    }
    void onExpose(WindowId window, Rect area) {
        if (auto w = windows_.find(window); w != windows_.end()) os_.present(window, w->second.surface, {area});
    }

private:
    using Command = void (Probe::*)(std::istringstream&);

    static const std::map<std::string, Command>& commands() {
        static const std::map<std::string, Command> table = {
            {"tool", &Probe::tool},         {"dialog", &Probe::dialog},     {"popup", &Probe::popup},
            {"fill", &Probe::fill},         {"size", &Probe::size},         {"move", &Probe::move},
            {"topmost", &Probe::topmost},   {"enable", &Probe::enable},     {"show", &Probe::show},
            {"hide", &Probe::hide},         {"activate", &Probe::activate}, {"title", &Probe::title},
            {"taskbar", &Probe::taskbar},   {"capture", &Probe::capture},   {"release", &Probe::release},
            {"geometry", &Probe::geometry}, {"cursor", &Probe::cursor},     {"pos", &Probe::pos},
            {"read", &Probe::read},         {"desktop", &Probe::desktop},   {"monitor", &Probe::monitor},
            {"syscolour", &Probe::syscolour}, {"clip", &Probe::clip},       {"text", &Probe::text},
            {"colour", &Probe::colour},     {"box", &Probe::box},           {"timer", &Probe::timer},
            {"dialogrect", &Probe::dialogRect}, {"quit", &Probe::quit}};
        return table;
    }

    void run(const std::string& line) {
        std::istringstream in(line);
        std::string tag;
        std::string verb;
        in >> tag >> verb;
        const auto command = commands().find(verb);
        if (command == commands().end())
            say("unknown " + verb);
        else
            (this->*command->second)(in);
        say("done " + tag);
    }

    struct ProbeWindow {
        Surface surface;
        std::uint32_t colour = 0;
    };

    static WindowId idFrom(std::istringstream& in) {
        WindowId id = 0;
        in >> id;
        return id;
    }

    static std::string restOf(std::istringstream& in) {
        std::string words;
        std::getline(in >> std::ws, words);
        return words;
    }

    WindowId open(const WindowSpec& spec, std::uint32_t colour) {
        const WindowId id = os_.createWindow(spec);
        ProbeWindow& w = windows_[id];
        w.colour = colour;
        w.surface.resize(spec.clientSize.width, spec.clientSize.height);
        std::fill(w.surface.pixels.begin(), w.surface.pixels.end(), colour);
        return id;
    }

    void present(WindowId id) {
        const Surface& s = windows_[id].surface;
        os_.present(id, s, {{0, 0, s.width, s.height}});
    }

    void showOpened(WindowId id) {
        os_.showWindow(id);
        present(id);
        say("window " + std::to_string(id));
    }

    void tool(std::istringstream& in) {
        WindowSpec spec{WindowKind::Tool, "Probe \xC3\xB6 window", {}, true, 0, "MAINICON"};
        in >> spec.clientSize.width >> spec.clientSize.height;
        Point at;
        const bool placed = static_cast<bool>(in >> at.x >> at.y);
        const WindowId id = open(spec, kToolColour);
        if (!mainWindow_) mainWindow_ = id;
        os_.setIconName(id, "Probe");
        if (!placed) {
            const Rect desk = os_.virtualDesktop();
            const Insets frame = os_.frameInsets(id);
            const int outerW = spec.clientSize.width + frame.left + frame.right;
            const int outerH = spec.clientSize.height + frame.top + frame.bottom;
            at = {std::max(0, (desk.width - outerW) / 2), std::max(0, (desk.height - outerH) / 2)};
        }
        os_.moveWindow(id, at);
        showOpened(id);
    }

    void dialog(std::istringstream& in) {
        const WindowSpec spec{WindowKind::Dialog, "Probe dialog", {200, 100}, false, idFrom(in), ""};
        showOpened(open(spec, kDialogColour));
    }

    void popup(std::istringstream& in) {
        WindowSpec spec{WindowKind::Popup, "Probe frame", {}, true, mainWindow_, ""};
        Point at;
        in >> at.x >> at.y >> spec.clientSize.width >> spec.clientSize.height;
        const WindowId id = open(spec, kFrameColour);
        os_.setRegion(id, framePolygon(spec.clientSize.width, spec.clientSize.height, kFrameThickness));
        os_.moveWindow(id, at);
        showOpened(id);
    }

    void fill(std::istringstream& in) {
        const WindowId id = idFrom(in);
        std::uint32_t colour = 0;
        in >> std::hex >> colour;
        ProbeWindow& w = windows_[id];
        w.colour = colour;
        std::fill(w.surface.pixels.begin(), w.surface.pixels.end(), colour);
        present(id);
    }

    void size(std::istringstream& in) {
        const WindowId id = idFrom(in);
        Size sz;
        in >> sz.width >> sz.height;
        ProbeWindow& w = windows_[id];
        w.surface.resize(sz.width, sz.height);
        std::fill(w.surface.pixels.begin(), w.surface.pixels.end(), w.colour);
        os_.setClientSize(id, sz);
        present(id);
    }

    void move(std::istringstream& in) {
        const WindowId id = idFrom(in);
        Point p;
        in >> p.x >> p.y;
        os_.moveWindow(id, p);
    }

    void topmost(std::istringstream& in) {
        const WindowId id = idFrom(in);
        os_.setTopmost(id, idFrom(in) != 0);
    }
    void enable(std::istringstream& in) {
        const WindowId id = idFrom(in);
        os_.setEnabled(id, idFrom(in) != 0);
    }
    void show(std::istringstream& in) { os_.showWindow(idFrom(in)); }
    void hide(std::istringstream& in) { os_.hideWindow(idFrom(in)); }
    void activate(std::istringstream& in) { os_.activate(idFrom(in)); }
    void title(std::istringstream& in) {
        const WindowId id = idFrom(in);
        os_.setTitle(id, restOf(in));
    }
    void taskbar(std::istringstream& in) {
        const WindowId id = idFrom(in);
        os_.setIconName(id, restOf(in));
    }
    void capture(std::istringstream& in) { os_.setCapture(idFrom(in)); }
    void release(std::istringstream&) { os_.releaseCapture(); }

    void geometry(std::istringstream& in) {
        const WindowId id = idFrom(in);
        const Point o = os_.clientOrigin(id);
        const Insets i = os_.frameInsets(id);
        std::ostringstream line;
        line << "geometry origin " << o.x << ' ' << o.y << " insets " << i.left << ' ' << i.top << ' ' << i.right
             << ' ' << i.bottom;
        say(line.str());
    }

    void cursor(std::istringstream& in) {
        std::string name;
        in >> name;
        const CursorId id = os_.loadCursor(name);
        if (id) os_.setCursor(id);
        say("cursor " + std::to_string(id) + " again " + std::to_string(os_.loadCursor(name)));
    }

    void pos(std::istringstream&) {
        const PointerResult r = os_.cursorPos();
        std::ostringstream line;
        if (r.ok)
            line << "pos ok " << r.position.x << ' ' << r.position.y;
        else
            line << "pos failed " << r.error.code << ' ' << r.error.text;
        say(line.str());
    }

    void read(std::istringstream& in) {
        Rect r;
        in >> r.left >> r.top >> r.width >> r.height;
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(std::max(0, r.width * r.height)), 0xDEADBEEF);
        if (!pixels.empty()) os_.readScreen(r, pixels.data());
        std::string line = "read";
        for (std::uint32_t p : pixels) line += ' ' + hex(p) + (p > 0xFFFFFF ? "!" : "");
        say(line);
    }

    void desktop(std::istringstream&) { say("desktop " + rectText(os_.virtualDesktop())); }
    void monitor(std::istringstream& in) { say("monitor " + rectText(os_.monitorOf(idFrom(in)))); }

    void syscolour(std::istringstream& in) {
        std::string name;
        in >> name;
        const auto known = std::find_if(std::begin(kSystemColourNames), std::end(kSystemColourNames),
                                        [&](const auto& entry) { return name == entry.first; });
        const bool found = known != std::end(kSystemColourNames);
        say("syscolour " + name + ' ' + (found ? hex(os_.systemColor(known->second)) : std::string("none")));
    }

    void clip(std::istringstream& in) {
        const WindowId id = idFrom(in);
        say(std::string("clip ") + (os_.setClipboardText(id, restOf(in)) ? "true" : "false"));
    }

    void text(std::istringstream& in) {
        const WindowId id = idFrom(in);
        Point at;
        Rect clip;
        in >> at.x >> at.y >> clip.left >> clip.top >> clip.width >> clip.height;
        const std::string words = restOf(in);
        Surface& s = windows_[id].surface;
        const Surface before = s;
        const FontSpec font{"", 11, false};
        const TextMetrics m = os_.measureText(font, words);
        os_.drawText(s, clip, at, font, words, 0x000000);
        int changed = 0;
        int outside = 0;
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
                if (s.at(x, y) != before.at(x, y)) ++(clip.contains({x, y}) ? changed : outside);
        present(id);
        std::ostringstream line;
        line << "text width " << m.width << " ascent " << m.ascent << " height " << m.height << " changed "
             << changed << " outside " << outside;
        say(line.str());
    }

    void colour(std::istringstream& in) {
        const WindowId id = idFrom(in);
        std::uint32_t value = 0;
        in >> std::hex >> value;
        say("colour open");
        const std::optional<bool> ok = os_.chooseColor(id, value, custom_);
        say(std::string("colour ") + (!ok ? "none" : *ok ? "true " : "false ") + (ok ? hex(value) : "") +
            " custom0 " + hex(custom_[0]));
    }

    void box(std::istringstream& in) {
        const WindowId id = idFrom(in);
        const std::string words = restOf(in);
        say("box open");
        say(std::string("box ") + (os_.messageBox(id, words, "Probe caption") ? "true" : "false"));
    }

    // A timer that ticks COUNT times, then stops itself from its own tick.
    void timer(std::istringstream& in) {
        unsigned interval = 0;
        int count = 0;
        in >> interval >> count;
        auto left = std::make_shared<int>(count);
        auto id = std::make_shared<TimerId>(0);
        const auto start = std::chrono::steady_clock::now();
        *id = os_.startTimer(interval, [this, left, id, start] {
            say("tick " + std::to_string(millisecondsSince(start)));
            if (--*left == 0) {
                os_.stopTimer(*id);
                say("timer stopped");
            }
        });
        say("timer " + std::to_string(*id));
    }

    void dialogRect(std::istringstream&) {
        const std::optional<Rect> r = host_.systemDialogRect();
        say("dialogrect " + (r ? rectText(*r) : std::string("none")));
    }

    void quit(std::istringstream&) { running_ = false; }

    Platform& os_;
    const Host& host_;
    std::map<WindowId, ProbeWindow> windows_;
    std::deque<std::string> queue_;
    WindowId mainWindow_ = 0;
    CustomColours custom_ = [] {
        CustomColours unset{};
        unset.fill(0xFFFFFFFF);
        return unset;
    }();
    bool inputEnded_ = false;
    bool running_ = true;
};

}  // namespace

int serve(const Host& host) {
    std::string whyNot;
    std::unique_ptr<Platform> os = createPlatform({}, whyNot);
    if (!os) {
        say("no platform: " + whyNot);
        return 1;
    }
    Probe probe(*os, host);
    os->setSink(&probe);
    const TimerId poll = os->startTimer(host.pollMs, [&probe] { probe.poll(); });
    if (!poll) {
        say("no timer");
        return 1;
    }
    say("ready");
    bool connected = true;
    while (probe.running() && (connected = os->dispatch())) {
    }
    os->stopTimer(poll);
    os->setSink(nullptr);
    os.reset();
    if (!connected) {
        say("connection lost");
        return 3;
    }
    say("bye");
    return 0;
}

}  // namespace probe
