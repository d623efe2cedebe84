// One sampling tick of the eyedropper on a real X server, through the real
// window and platform, beside what the X server itself charges for the same
// work: the pointer query plus the 6x6 screen read (the floor). Also a soak of
// 100,000 ticks for resident memory and the CPU of live sampling at 10 Hz, the
// program's own timer driving it. Needs DISPLAY; scripts/bench starts Xvfb.
//
// A second connection of our own paints the "desktop" the eyedropper samples
// (two coloured halves at the top-left of the screen) and moves the pointer, so
// that successive ticks can see different colours as they do in live use.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.hpp"
#include "tintara/tintara.hpp"
#include "vcl/application.hpp"
#include "vrect_dlg/vrect.hpp"

// Last: Xlib's macros (None, Bool, Status...) would clash with the class library's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

constexpr int kSpotA = 50, kSpotB = 150, kSpotY = 50;   // over the red and the blue half

struct Session {
    std::unique_ptr<platform::Platform> os;
    std::unique_ptr<vcl::TApplication> app;
    tintara::TDLG_TINTARA* window = nullptr;
    Display* raw = nullptr;
    Window root = None;
    Window magnifier = None;   // the floor loop presents into it
    GC gc = nullptr;

    ~Session() {
        app.reset();   // forms before the platform they live on
        os.reset();
        if (raw) XCloseDisplay(raw);
    }
};

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "tick_bench: %s\n", why.c_str());
    std::exit(1);
}

Window plainWindow(Display* d, Window parent, int x, int y, unsigned w, unsigned h, unsigned long pixel) {
    XSetWindowAttributes a{};
    a.background_pixel = pixel;
    a.override_redirect = True;   // no window manager frame or placement
    return XCreateWindow(d, parent, x, y, w, h, 0, CopyFromParent, InputOutput, CopyFromParent,
                         CWBackPixel | CWOverrideRedirect, &a);
}

void warp(Session& s, int x, int y) {
    XWarpPointer(s.raw, None, s.root, 0, 0, 0, 0, x, y);
}

// Dispatches the program's events for a while, so that mapping and the first
// expose are done before anything is measured.
void settle(Session& s, unsigned ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until && s.app->DispatchOne()) {
    }
}

void start(Session& n) {
    std::string whyNot;
    n.os = platform::createPlatform({}, whyNot);
    if (!n.os) fail(whyNot);
    n.raw = XOpenDisplay(nullptr);
    if (!n.raw) fail("cannot open a second connection to the display");
    n.root = DefaultRootWindow(n.raw);
    const Window desk = plainWindow(n.raw, n.root, 0, 0, 200, 100, 0xFF0000);
    XMapWindow(n.raw, plainWindow(n.raw, desk, 100, 0, 100, 100, 0x0000FF));
    XMapWindow(n.raw, desk);
    n.magnifier = plainWindow(n.raw, n.root, 0, 200, 60, 60, 0xC0C0C0);
    XMapWindow(n.raw, n.magnifier);
    n.gc = XCreateGC(n.raw, n.magnifier, 0, nullptr);
    warp(n, kSpotA, kSpotY);
    XSync(n.raw, False);

    n.app = std::make_unique<vcl::TApplication>(*n.os);
    n.app->Initialize();
    n.window = n.app->CreateForm<tintara::TDLG_TINTARA>();
    n.app->CreateForm<vrect_dlg::TVRECT>();
    n.window->ShowWindow();
    settle(n, 500);
    // Into sampling state as a left press on the eyedropper puts it.
    n.window->CUR_IMGMouseDown(n.window->CUR_IMG, vcl::TMouseButton::mbLeft, vcl::TShiftState{vcl::ssLeft},
                               0, 0);
    n.app->FlushAll();
    if (n.window->CUR_IMG->Visible()) fail("the press on CUR_IMG did not start sampling");
}

// The machine is shared: timings are the median of several repetitions.
void timed(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
}

Session& session() {
    static Session s;
    static const bool started = (start(s), true);
    (void)started;
    return s;
}

void oneTick(Session& s) {
    s.window->Timer1Timer(nullptr);
    s.app->FlushAll();
}

long rssKib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(u.ru_utime) + seconds(u.ru_stime);
}

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// ---- the floor: what the X server charges for the tick's two round trips

void BM_FloorQueryAndRead6x6(benchmark::State& state) {
    Session& s = session();
    for (auto _ : state) {
        Window rootReturn = None, child = None;
        int x = 0, y = 0, wx = 0, wy = 0;
        unsigned mask = 0;
        XQueryPointer(s.raw, s.root, &rootReturn, &child, &x, &y, &wx, &wy, &mask);
        XImage* image = XGetImage(s.raw, s.root, x - 1, y - 1, 6, 6, AllPlanes, ZPixmap);
        benchmark::DoNotOptimize(image);
        if (image) XDestroyImage(image);
    }
}
BENCHMARK(BM_FloorQueryAndRead6x6)->Apply(timed);

// The bare loop a sampler cannot do without: query, read, magnify 10x by
// nearest neighbour, present the 60x60 result, and a round trip to finish.
void floorLoopOnce(Session& s, std::vector<std::uint32_t>& big) {
    Window rootReturn = None, child = None;
    int x = 0, y = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(s.raw, s.root, &rootReturn, &child, &x, &y, &wx, &wy, &mask);
    XImage* small = XGetImage(s.raw, s.root, x - 1, y - 1, 6, 6, AllPlanes, ZPixmap);
    if (!small) return;
    for (int py = 0; py < 60; ++py)
        for (int px = 0; px < 60; ++px)
            big[static_cast<std::size_t>(py) * 60 + px] = static_cast<std::uint32_t>(XGetPixel(small, px / 10, py / 10));
    XDestroyImage(small);
    Visual* visual = DefaultVisual(s.raw, DefaultScreen(s.raw));
    XImage* out = XCreateImage(s.raw, visual, static_cast<unsigned>(DefaultDepth(s.raw, DefaultScreen(s.raw))), ZPixmap,
                               0, reinterpret_cast<char*>(big.data()), 60, 60, 32, 240);
    XPutImage(s.raw, s.magnifier, s.gc, out, 0, 0, 0, 0, 60, 60);
    out->data = nullptr;
    XDestroyImage(out);
}

void BM_FloorBareLoop(benchmark::State& state) {
    Session& s = session();
    std::vector<std::uint32_t> big(60 * 60);
    for (auto _ : state) {
        floorLoopOnce(s, big);
        XSync(s.raw, False);
    }
}
BENCHMARK(BM_FloorBareLoop)->Apply(timed);

// ---- the real tick

// Timer1Timer, the repaint and present of what changed, then a round trip
// (the platform's own pointer query) so that the server has drawn it all.
void BM_Tick(benchmark::State& state) {
    Session& s = session();
    warp(s, kSpotA, kSpotY);
    XSync(s.raw, False);
    for (auto _ : state) {
        oneTick(s);
        benchmark::DoNotOptimize(s.os->cursorPos());
    }
}
BENCHMARK(BM_Tick)->Apply(timed);

// As a tick runs in the event loop: no extra round trip; the next tick's
// pointer query waits for the server to finish this one's present.
void BM_TickNoFinalRoundTrip(benchmark::State& state) {
    Session& s = session();
    warp(s, kSpotA, kSpotY);
    XSync(s.raw, False);
    for (auto _ : state) oneTick(s);
    s.os->cursorPos();
}
BENCHMARK(BM_TickNoFinalRoundTrip)->Apply(timed);

// The pointer alternates between two colours, so every tick changes the
// sampled colour and with it everything that shows it.
void colourChangingTicks(benchmark::State& state, Session& s) {
    bool onA = false;
    for (auto _ : state) {
        state.PauseTiming();
        onA = !onA;
        warp(s, onA ? kSpotA : kSpotB, kSpotY);
        XSync(s.raw, False);
        state.ResumeTiming();
        oneTick(s);
        benchmark::DoNotOptimize(s.os->cursorPos());
    }
}

void BM_TickColourChanging(benchmark::State& state) { colourChangingTicks(state, session()); }
BENCHMARK(BM_TickColourChanging)->Apply(timed);

// The same with the window expanded, where the texts change as well; the
// window is collapsed again after.
void BM_TickColourChangingExpanded(benchmark::State& state) {
    Session& s = session();
    s.window->BTNClick(nullptr);
    settle(s, 300);
    colourChangingTicks(state, s);
    s.window->BTNClick(nullptr);
    settle(s, 300);
}
BENCHMARK(BM_TickColourChangingExpanded)->Apply(timed);

// ---- soak: resident memory over 100,000 ticks must stay flat

void BM_Soak100k(benchmark::State& state) {
    Session& s = session();
    for (auto _ : state) {
        bool onA = false;
        auto tick = [&] {
            onA = !onA;
            warp(s, onA ? kSpotA : kSpotB, kSpotY);
            oneTick(s);
        };
        for (int i = 0; i < 1000; ++i) tick();
        const long before = rssKib();
        for (int i = 0; i < 100000; ++i) tick();
        s.os->cursorPos();
        const long after = rssKib();
        state.counters["rss_before_KiB"] = static_cast<double>(before);
        state.counters["rss_after_KiB"] = static_cast<double>(after);
        state.counters["rss_growth_KiB"] = static_cast<double>(after - before);
    }
}
BENCHMARK(BM_Soak100k)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- live sampling at 10 Hz: the program's own timer, for 10 s

double liveCpuPercent(const std::function<void()>& step, double seconds, int& steps) {
    const double cpu0 = cpuSeconds(), wall0 = wallSeconds();
    steps = 0;
    while (wallSeconds() - wall0 < seconds) {
        step();
        ++steps;
    }
    return (cpuSeconds() - cpu0) / (wallSeconds() - wall0) * 100;
}

void BM_LiveSampling10Hz(benchmark::State& state) {
    Session& s = session();
    for (auto _ : state) {
        bool onA = false;
        int steps = 0;
        const double percent = liveCpuPercent(
            [&] {
                s.app->DispatchOne();
                onA = !onA;
                warp(s, onA ? kSpotA : kSpotB, kSpotY);
                XFlush(s.raw);
            },
            10.0, steps);
        state.counters["cpu_percent"] = percent;
        state.counters["dispatches"] = steps;
    }
}
BENCHMARK(BM_LiveSampling10Hz)->Iterations(1)->Unit(benchmark::kMillisecond);

// The bare loop at 10 Hz for the same 10 s, timed by sleeping.
void BM_FloorBareLoop10Hz(benchmark::State& state) {
    Session& s = session();
    std::vector<std::uint32_t> big(60 * 60);
    for (auto _ : state) {
        bool onA = false;
        int steps = 0;
        const double percent = liveCpuPercent(
            [&] {
                struct timespec pause = {0, 100'000'000};
                nanosleep(&pause, nullptr);
                onA = !onA;
                warp(s, onA ? kSpotA : kSpotB, kSpotY);
                floorLoopOnce(s, big);
                XFlush(s.raw);
            },
            10.0, steps);
        state.counters["cpu_percent"] = percent;
        state.counters["dispatches"] = steps;
    }
}
BENCHMARK(BM_FloorBareLoop10Hz)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
