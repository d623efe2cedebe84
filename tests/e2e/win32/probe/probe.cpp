// A small Windows program that drives the Win32 backend through the seam, for
// the tests under Wine. Commands arrive on standard input, one a line:
// "TAG VERB ARGS..."; each answer is printed, then "done TAG". Events from the
// backend are printed as they come. Closing the first tool window ends the
// program with exit code 0, as the real program does.
//
// Standard input is read by a second thread (a read blocks) that queues the
// lines; a 20 ms timer of the backend takes them, so every command runs on the
// user-interface thread, nested modal loops included.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/platform.hpp"

namespace {

using namespace platform;

class LineQueue {
public:
    LineQueue() { InitializeCriticalSection(&lock_); }
    ~LineQueue() { DeleteCriticalSection(&lock_); }
    LineQueue(const LineQueue&) = delete;
    LineQueue& operator=(const LineQueue&) = delete;

    void push(std::string line) {
        EnterCriticalSection(&lock_);
        lines_.push_back(std::move(line));
        LeaveCriticalSection(&lock_);
    }
    bool pop(std::string& line) {
        EnterCriticalSection(&lock_);
        const bool any = !lines_.empty();
        if (any) {
            line = std::move(lines_.front());
            lines_.pop_front();
        }
        LeaveCriticalSection(&lock_);
        return any;
    }

private:
    CRITICAL_SECTION lock_;
    std::deque<std::string> lines_;
};

DWORD WINAPI readStandardInput(void* queue) {
    auto& lines = *static_cast<LineQueue*>(queue);
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    std::string pending;
    char buffer[256];
    DWORD n = 0;
    while (ReadFile(input, buffer, sizeof buffer, &n, nullptr) && n > 0) {
        pending.append(buffer, n);
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
            lines.push(pending.substr(0, end));
    }
    lines.push("0 quit");
    return 0;
}

void say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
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

BOOL CALLBACK findSystemDialog(HWND hwnd, LPARAM result) {
    char name[16] = {};
    GetClassNameA(hwnd, name, sizeof name);
    if (std::string(name) != "#32770" || !IsWindowVisible(hwnd)) return TRUE;
    *reinterpret_cast<HWND*>(result) = hwnd;
    return FALSE;
}

class Probe final : public EventSink {
public:
    explicit Probe(Platform& os) : os_(os) {}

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
    void onFocus(WindowId window, bool gained) override {
        say("focus " + std::to_string(window) + (gained ? " in" : " out"));
    }
    void onCloseRequest(WindowId window) override {
        say("close " + std::to_string(window));
        if (window == mainWindow_) running_ = false;
    }
    void onCaptureLost(WindowId window) override { say("capturelost " + std::to_string(window)); }
    void onExpose(WindowId window, Rect area) override {
        std::ostringstream line;
        line << "expose " << window << ' ' << area.left << ' ' << area.top << ' ' << area.width << ' ' << area.height;
        say(line.str());
    }

    void run(const std::string& line) {
        std::istringstream in(line);
        std::string tag;
        std::string verb;
        in >> tag >> verb;
        const auto command = commands().find(verb);
        if (command == commands().end())
            say("error unknown command " + verb);
        else
            (this->*command->second)(in);
        say("done " + tag);
    }

    bool running() const { return running_; }

private:
    using Command = void (Probe::*)(std::istringstream&);

    static const std::map<std::string, Command>& commands() {
        static const std::map<std::string, Command> table = {
            {"tool", &Probe::tool},         {"popup", &Probe::popup},       {"fill", &Probe::fill},
            {"text", &Probe::text},         {"size", &Probe::size},         {"move", &Probe::move},
            {"geometry", &Probe::geometry}, {"topmost", &Probe::topmost},   {"enable", &Probe::enable},
            {"show", &Probe::show},         {"hide", &Probe::hide},         {"activate", &Probe::activate},
            {"capture", &Probe::capture},   {"release", &Probe::release},   {"cursor", &Probe::cursor},
            {"pos", &Probe::pos},           {"read", &Probe::read},         {"desktop", &Probe::desktop},
            {"monitor", &Probe::monitor},   {"syscolor", &Probe::syscolor}, {"clip", &Probe::clip},
            {"color", &Probe::color},       {"box", &Probe::box},           {"timer", &Probe::timer},
            {"dialogrect", &Probe::dialogRect}, {"quit", &Probe::quit}};
        return table;
    }

    struct ProbeWindow {
        Surface surface;
    };

    // tool W H: a topmost tool window placed as the program places its main window.
    void tool(std::istringstream& in) {
        WindowSpec spec;
        spec.kind = WindowKind::Tool;
        spec.title = "probe tool";
        spec.topmost = true;
        spec.iconResource = "MAINICON";
        in >> spec.clientSize.width >> spec.clientSize.height;
        const WindowId id = open(spec, 0x336699);
        if (!mainWindow_) mainWindow_ = id;
        os_.setTaskbarName(id, "Probe");
        const Rect desk = os_.virtualDesktop();
        const Insets in2 = os_.frameInsets(id);
        const int outerW = spec.clientSize.width + in2.left + in2.right;
        const int outerH = spec.clientSize.height + in2.top + in2.bottom;
        os_.moveWindow(id, {std::max(0, (desk.width - outerW) / 2), std::max(0, (desk.height - outerH) / 2)});
        os_.showWindow(id);
        os_.activate(id);
        present(id);
        say("window " + std::to_string(id));
    }

    // popup X Y W H: the frame window, a maroon outline two pixels wide.
    void popup(std::istringstream& in) {
        WindowSpec spec;
        spec.kind = WindowKind::Popup;
        spec.topmost = true;
        spec.owner = mainWindow_;
        Point at;
        in >> at.x >> at.y >> spec.clientSize.width >> spec.clientSize.height;
        const WindowId id = open(spec, 0x800000);
        const int w = spec.clientSize.width;
        const int h = spec.clientSize.height;
        const int d = 2;
        os_.setRegion(id, {{0, 0}, {0, h}, {w, h}, {w, 0}, {d, 0}, {d, d}, {w - d, d}, {w - d, h - d}, {d, h - d},
                           {d, 0}, {0, 0}});
        os_.moveWindow(id, at);
        os_.showWindow(id);
        present(id);
        say("window " + std::to_string(id));
    }

    WindowId open(const WindowSpec& spec, std::uint32_t colour) {
        const WindowId id = os_.createWindow(spec);
        Surface& s = windows_[id].surface;
        s.resize(spec.clientSize.width, spec.clientSize.height);
        std::fill(s.pixels.begin(), s.pixels.end(), colour);
        return id;
    }

    void present(WindowId id) {
        const Surface& s = windows_[id].surface;
        os_.present(id, s, {0, 0, s.width, s.height});
    }

    // fill ID RRGGBB
    void fill(std::istringstream& in) {
        WindowId id = 0;
        std::string colour;
        in >> id >> colour;
        Surface& s = windows_[id].surface;
        std::fill(s.pixels.begin(), s.pixels.end(), static_cast<std::uint32_t>(std::stoul(colour, nullptr, 16)));
        present(id);
    }

    // text ID X Y CLIPX CLIPY CLIPW CLIPH STRING: black text on the window's
    // background; reports its metrics, the pixels it changed, and those that
    // changed outside the clip (which must be none).
    void text(std::istringstream& in) {
        WindowId id = 0;
        Point at;
        Rect clip;
        std::string words;
        in >> id >> at.x >> at.y >> clip.left >> clip.top >> clip.width >> clip.height;
        std::getline(in >> std::ws, words);
        Surface& s = windows_[id].surface;
        const Surface before = s;
        const FontSpec font{"MS Sans Serif", 11, false};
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

    // size ID W H
    void size(std::istringstream& in) {
        WindowId id = 0;
        Size sz;
        in >> id >> sz.width >> sz.height;
        windows_[id].surface.resize(sz.width, sz.height);
        os_.setClientSize(id, sz);
        Surface& s = windows_[id].surface;
        std::fill(s.pixels.begin(), s.pixels.end(), 0x336699u);
        present(id);
    }

    void move(std::istringstream& in) {
        WindowId id = 0;
        Point p;
        in >> id >> p.x >> p.y;
        os_.moveWindow(id, p);
    }

    void geometry(std::istringstream& in) {
        WindowId id = 0;
        in >> id;
        const Point o = os_.clientOrigin(id);
        const Insets i = os_.frameInsets(id);
        std::ostringstream line;
        line << "geometry origin " << o.x << ' ' << o.y << " insets " << i.left << ' ' << i.top << ' ' << i.right
             << ' ' << i.bottom;
        say(line.str());
    }

    void topmost(std::istringstream& in) {
        WindowId id = 0;
        int on = 0;
        in >> id >> on;
        os_.setTopmost(id, on != 0);
    }

    void enable(std::istringstream& in) {
        WindowId id = 0;
        int on = 0;
        in >> id >> on;
        os_.setEnabled(id, on != 0);
    }

    void show(std::istringstream& in) { os_.showWindow(idFrom(in)); }
    void hide(std::istringstream& in) { os_.hideWindow(idFrom(in)); }
    void activate(std::istringstream& in) { os_.activate(idFrom(in)); }
    void capture(std::istringstream& in) { os_.setCapture(idFrom(in)); }
    void release(std::istringstream&) { os_.releaseCapture(); }

    static WindowId idFrom(std::istringstream& in) {
        WindowId id = 0;
        in >> id;
        return id;
    }

    // cursor NAME: load and set it; "cursor 0" when the resource is missing.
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

    // read X Y W H: the pixels as RRGGBB, row by row.
    void read(std::istringstream& in) {
        Rect r;
        in >> r.left >> r.top >> r.width >> r.height;
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(r.width) * r.height, 0xDEADBEEF);
        os_.readScreen(r, pixels.data());
        std::string line = "read";
        for (std::uint32_t p : pixels) line += ' ' + hex(p) + (p > 0xFFFFFF ? "!" : "");
        say(line);
    }

    void desktop(std::istringstream&) { say("desktop " + rectText(os_.virtualDesktop())); }
    void monitor(std::istringstream& in) { say("monitor " + rectText(os_.monitorOf(idFrom(in)))); }

    static std::string rectText(Rect r) {
        std::ostringstream line;
        line << r.left << ' ' << r.top << ' ' << r.width << ' ' << r.height;
        return line.str();
    }

    void syscolor(std::istringstream& in) {
        int index = 0;
        in >> index;
        const auto c = os_.systemColor(index);
        say("syscolor " + std::to_string(index) + ' ' + (c ? hex(*c) : std::string("none")));
    }

    // clip ID TEXT
    void clip(std::istringstream& in) {
        const WindowId id = idFrom(in);
        std::string words;
        std::getline(in >> std::ws, words);
        say(std::string("clip ") + (os_.setClipboardText(id, words) ? "true" : "false"));
    }

    // color ID BBGGRR: the colour dialog; the answer comes when it closes.
    void color(std::istringstream& in) {
        const WindowId id = idFrom(in);
        std::string colour;
        in >> colour;
        std::uint32_t value = static_cast<std::uint32_t>(std::stoul(colour, nullptr, 16));
        say("color open");
        const std::optional<bool> ok = os_.chooseColor(id, value, custom_);
        say(std::string("color ") + (!ok ? "none" : *ok ? "true " : "false ") + (ok ? hex(value) : "") +
            " custom0 " + hex(custom_[0]));
    }

    // box ID TEXT: the message box; the answer comes when it closes.
    void box(std::istringstream& in) {
        const WindowId id = idFrom(in);
        std::string words;
        std::getline(in >> std::ws, words);
        say("box open");
        say(std::string("box ") + (os_.messageBox(id, words, "Probe caption") ? "true" : "false"));
    }

    // timer MS COUNT: a timer that ticks COUNT times, then stops itself from its own tick.
    void timer(std::istringstream& in) {
        unsigned interval = 0;
        int count = 0;
        in >> interval >> count;
        auto left = std::make_shared<int>(count);
        auto id = std::make_shared<TimerId>(0);
        const std::uint32_t start = os_.nowMs();
        *id = os_.startTimer(interval, [this, left, id, start] {
            say("tick " + std::to_string(os_.nowMs() - start));
            if (--*left == 0) {
                os_.stopTimer(*id);
                say("timer stopped");
            }
        });
        say("timer " + std::to_string(*id));
    }

    // dialogrect: the outer rectangle of the open system dialog, as Windows
    // sees it (the window manager's frame under Wine may differ).
    void dialogRect(std::istringstream&) {
        HWND found = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), findSystemDialog, reinterpret_cast<LPARAM>(&found));
        RECT r{};
        if (found) GetWindowRect(found, &r);
        say("dialogrect " + rectText({r.left, r.top, r.right - r.left, r.bottom - r.top}));
    }

    void quit(std::istringstream&) { running_ = false; }

    Platform& os_;
    std::map<WindowId, ProbeWindow> windows_;
    WindowId mainWindow_ = 0;
    std::array<std::uint32_t, 16> custom_ = [] {
        std::array<std::uint32_t, 16> unset{};
        unset.fill(0xFFFFFFFF);
        return unset;
    }();
    bool running_ = true;
};

}  // namespace

int main() {
    _setmode(_fileno(stdout), _O_BINARY);   // "\n" ends a line, as the test reads it
    std::string whyNot;
    std::unique_ptr<Platform> os = createPlatform({}, whyNot);
    if (!os) {
        say("error " + whyNot);
        return 1;
    }
    Probe probe(*os);
    os->setSink(&probe);

    LineQueue lines;
    CloseHandle(CreateThread(nullptr, 0, readStandardInput, &lines, 0, nullptr));
    const TimerId poll = os->startTimer(20, [&] {
        std::string line;
        while (probe.running() && lines.pop(line)) probe.run(line);
    });
    if (!poll) {
        say("error no timer");
        return 1;
    }
    say("ready");
    while (probe.running() && os->dispatch()) {
    }
    os->stopTimer(poll);
    os->setSink(nullptr);
    os.reset();
    say("exit");
    std::fflush(stdout);
    ExitProcess(0);   // the input thread may still be blocked in its read
}
