// Times the eyedropper from the press to the first colour it takes, as a user
// meets it: the left button is pressed on the eyedropper through XTEST and the
// pointer moved to a target at once; then the swatch of the current colour is
// read from the program's window every half millisecond until it changes.
// The time includes the wait for the program's next sampling tick and, with
// the portal, the whole screenshot. The targets take turns, so that each press
// changes the colour; presses lie farther apart than a double click, or
// PAUSE milliseconds apart (a source that keeps its session open for a while
// after sampling is timed fresh with a longer pause).
//
//   first_sample WINDOW EYEDROPPER SWATCH TARGET1 TARGET2 REPETITIONS [PAUSE]
//   (points as X,Y: the eyedropper and the swatch in the window's client
//   coordinates, the targets on the root) prints one line of milliseconds a
//   press; exits 1 when a press took no colour within 10 s, 2 on misuse.
// The button is released after every press, and before any exit.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kPatience = 10s;
constexpr auto kPollInterval = 500us;
constexpr auto kBeyondDoubleClick = 600ms;   // the program's double-click time is 500 ms

struct Point {
    int x = 0;
    int y = 0;
};

std::optional<Point> parsePoint(const char* text) {
    Point p;
    char comma = 0;
    char rest = 0;
    if (std::sscanf(text, "%d%c%d%c", &p.x, &comma, &p.y, &rest) != 3 || comma != ',') return std::nullopt;
    return p;
}

// A read of a window that went away fails; the caller sees no pixel.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

std::optional<unsigned long> pixelOf(Display* display, Window window, Point at) {
    XImage* image = XGetImage(display, window, at.x, at.y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return std::nullopt;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return pixel;
}

Point onRoot(Display* display, Window window, Point client) {
    Window child = 0;
    Point root;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), client.x, client.y, &root.x, &root.y, &child);
    return root;
}

void moveTo(Display* display, Point root) { XTestFakeMotionEvent(display, -1, root.x, root.y, CurrentTime); }

void release(Display* display) {
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
}

// Milliseconds from the press to the swatch's change; nullopt when none came.
std::optional<double> timePress(Display* display, Window window, Point eyedropper, Point swatch, Point target) {
    moveTo(display, onRoot(display, window, eyedropper));
    XSync(display, False);
    const std::optional<unsigned long> before = pixelOf(display, window, swatch);
    if (!before) return std::nullopt;
    const Clock::time_point pressed = Clock::now();
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    moveTo(display, target);
    XFlush(display);
    while (Clock::now() - pressed < kPatience) {
        const std::optional<unsigned long> now = pixelOf(display, window, swatch);
        if (!now) return std::nullopt;
        if (*now != *before) return std::chrono::duration<double, std::milli>(Clock::now() - pressed).count();
        std::this_thread::sleep_for(kPollInterval);
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    const bool counted = argc == 7 || argc == 8;
    std::optional<Point> points[4];
    for (int i = 0; i < 4 && counted; ++i) points[i] = parsePoint(argv[2 + i]);
    const Window window = counted ? std::strtoul(argv[1], nullptr, 0) : 0;
    const int repetitions = counted ? std::atoi(argv[6]) : 0;
    const auto pause = argc == 8 ? std::chrono::milliseconds(std::atoi(argv[7])) : kBeyondDoubleClick;
    if (window == 0 || repetitions <= 0 || pause < kBeyondDoubleClick || !points[0] || !points[1] || !points[2] ||
        !points[3]) {
        std::fprintf(stderr,
                     "usage: first_sample WINDOW EYEDROPPER SWATCH TARGET1 TARGET2 REPETITIONS [PAUSE] (points as X,Y, "
                     "PAUSE in ms, at least 600)\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "first_sample: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    int status = 0;
    for (int i = 0; i < repetitions && status == 0; ++i) {
        const Clock::time_point started = Clock::now();
        const std::optional<double> ms = timePress(display, window, *points[0], *points[1], *points[2 + i % 2]);
        release(display);
        if (ms) {
            std::printf("%.1f\n", *ms);
            std::fflush(stdout);
        } else {
            std::fprintf(stderr, "first_sample: press %d took no colour\n", i + 1);
            status = 1;
        }
        std::this_thread::sleep_until(started + pause);
    }
    XCloseDisplay(display);
    return status;
}
