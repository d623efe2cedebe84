// Another X client for the fault tests: it grabs the pointer or the keyboard
// or maps an override-redirect window while the program runs, or watches,
// through the RECORD extension, for X errors the server sends the program.
// It prints one line saying what the server answered, holds what it took
// until its standard input closes, then lets go and exits. While it holds the
// pointer, the presses and releases that come to it instead of the program
// are printed: "press BUTTON", "release BUTTON".
//
// Usage: fault_peer grab-pointer | grab-keyboard
//        fault_peer grab-pointer-when-free MILLISECONDS   ("waiting", then the result)
//        fault_peer patch X Y WIDTH HEIGHT RRGGBB
//        fault_peer record-errors RESOURCE   (any resource of the client, e.g. its window;
//                                        one line per error, "errors N" at the end)
#include <poll.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

const char* grabResultName(int result) {
    switch (result) {
        case GrabSuccess: return "Success";
        case AlreadyGrabbed: return "AlreadyGrabbed";
        case GrabInvalidTime: return "InvalidTime";
        case GrabNotViewable: return "NotViewable";
        case GrabFrozen: return "Frozen";
        default: return "unknown";
    }
}

int grabPointer(Display* display) {
    return XGrabPointer(display, DefaultRootWindow(display), False,
                        ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                        GrabModeAsync, None, None, CurrentTime);
}

// Spins until the pointer is free, as a client waiting for someone else's
// grab to end would; reports how long it waited.
void grabPointerWhenFree(Display* display, int limitMs) {
    const auto start = std::chrono::steady_clock::now();
    int result = grabPointer(display);
    std::printf("grab-pointer waiting\n");
    std::fflush(stdout);
    while (result == AlreadyGrabbed &&
           std::chrono::steady_clock::now() - start < std::chrono::milliseconds(limitMs)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));   // the polling interval
        result = grabPointer(display);
    }
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::printf("grab-pointer %s after %lld ms\n", grabResultName(result), static_cast<long long>(waited.count()));
}

// An override-redirect window of one colour: no window manager frames it, and
// it stacks above every managed window, as a pop-up menu or a notification does.
void mapPatch(Display* display, int x, int y, unsigned width, unsigned height, unsigned long rgb) {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = rgb;   // depth-24 TrueColor: the pixel is 0x00RRGGBB
    attributes.event_mask = StructureNotifyMask;
    const Window w = XCreateWindow(display, DefaultRootWindow(display), x, y, width, height, 0, CopyFromParent,
                                   InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask,
                                   &attributes);
    XMapRaised(display, w);
    XEvent event;
    do XNextEvent(display, &event);
    while (event.type != MapNotify);
    XSync(display, False);
    std::printf("patch mapped 0x%lx\n", w);
}

void printError(XPointer count, XRecordInterceptData* data) {
    if (data->category == XRecordFromServer && data->data_len > 0 && data->data[0] == X_Error) {
        const auto* error = reinterpret_cast<const xError*>(data->data);
        std::printf("x-error %u request %u.%u resource 0x%x\n", error->errorCode, error->majorCode,
                    error->minorCode, static_cast<unsigned>(error->resourceID));
        std::fflush(stdout);
        ++*reinterpret_cast<int*>(count);
    }
    XRecordFreeData(data);
}

// RECORD delivers on a second connection of its own; the first one controls it.
void recordErrors(Display* control, XID clientResource) {
    Display* data = XOpenDisplay(nullptr);
    XRecordRange* range = data ? XRecordAllocRange() : nullptr;
    if (!range) {
        std::printf("cannot record\n");
        if (data) XCloseDisplay(data);
        return;
    }
    range->errors.first = BadRequest;
    range->errors.last = 255;
    XRecordClientSpec client = clientResource;
    const XRecordContext context = XRecordCreateContext(control, 0, &client, 1, &range, 1);
    int errors = 0;
    XSync(control, False);
    XRecordEnableContextAsync(data, context, printError, reinterpret_cast<XPointer>(&errors));
    XFlush(data);
    std::printf("recording\n");
    std::fflush(stdout);
    pollfd fds[2] = {{0, POLLIN, 0}, {ConnectionNumber(data), POLLIN, 0}};
    char buffer[256];
    while (poll(fds, 2, -1) >= 0) {
        XRecordProcessReplies(data);
        if ((fds[0].revents & (POLLIN | POLLHUP)) && read(0, buffer, sizeof buffer) <= 0) break;
    }
    XRecordDisableContext(control, context);
    XSync(control, False);
    XRecordProcessReplies(data);
    XRecordFreeContext(control, context);
    std::printf("errors %d\n", errors);
    XFree(range);
    XCloseDisplay(data);
}

void holdUntilInputCloses(Display* display) {
    pollfd fds[2] = {{0, POLLIN, 0}, {ConnectionNumber(display), POLLIN, 0}};
    char buffer[256];
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == ButtonPress || event.type == ButtonRelease) {
                std::printf("%s %u\n", event.type == ButtonPress ? "press" : "release", event.xbutton.button);
                std::fflush(stdout);
            }
        }
        if (poll(fds, 2, -1) < 0) return;
        if ((fds[0].revents & (POLLIN | POLLHUP)) && read(0, buffer, sizeof buffer) <= 0) return;
    }
}

bool runAction(Display* display, int argc, char** argv) {
    const std::string action = argc > 1 ? argv[1] : "";
    if (action == "grab-pointer") {
        std::printf("grab-pointer %s\n", grabResultName(grabPointer(display)));
    } else if (action == "grab-keyboard") {
        const int result = XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync,
                                         GrabModeAsync, CurrentTime);
        std::printf("grab-keyboard %s\n", grabResultName(result));
    } else if (action == "grab-pointer-when-free" && argc == 3) {
        grabPointerWhenFree(display, std::atoi(argv[2]));
    } else if (action == "patch" && argc == 7) {
        mapPatch(display, std::atoi(argv[2]), std::atoi(argv[3]), static_cast<unsigned>(std::atoi(argv[4])),
                 static_cast<unsigned>(std::atoi(argv[5])), std::strtoul(argv[6], nullptr, 16));
    } else if (action == "record-errors" && argc == 3) {
        recordErrors(display, std::strtoul(argv[2], nullptr, 0));
    } else {
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "fault_peer: cannot open the display\n");
        return 2;
    }
    if (!runAction(display, argc, argv)) {
        std::fprintf(stderr, "usage: fault_peer grab-pointer | grab-keyboard | grab-pointer-when-free MS | "
                             "patch X Y W H RRGGBB | record-errors RESOURCE\n");
        return 2;
    }
    std::fflush(stdout);
    holdUntilInputCloses(display);
    XUngrabPointer(display, CurrentTime);
    XUngrabKeyboard(display, CurrentTime);
    XCloseDisplay(display);
    return 0;
}
