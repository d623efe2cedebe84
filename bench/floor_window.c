/* The floor for start-up time, memory and idle CPU: the least an Xlib program
 * does to show a 344x127 window with something drawn in it. It maps the
 * window, paints it on the first Expose and then waits for events until it is
 * killed, closed by the window manager, or (with --exit) right after painting.
 * With --tick it waits in a bare 10 Hz poll() loop instead, as a program with
 * a 100 ms timer does: the floor for idle CPU. With --scale N (1 to 4) the
 * window and what is drawn in it are N times as large, the floor of a display
 * scaled by N.
 * _NET_WM_PID is set only so that the probe can tell its window from others. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
    int exitAfterPaint = 0, tick = 0, scale = 1;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--exit") == 0) exitAfterPaint = 1;
        if (strcmp(argv[i], "--tick") == 0) tick = 1;
        if (strcmp(argv[i], "--scale") == 0 && i + 1 < argc) scale = atoi(argv[++i]);
    }
    if (scale < 1 || scale > 4) return 2;
    Display* display = XOpenDisplay(NULL);
    if (!display) return 1;
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);

    XSetWindowAttributes attributes;
    memset(&attributes, 0, sizeof attributes);
    attributes.background_pixel = 0xC0C0C0;
    attributes.event_mask = ExposureMask | StructureNotifyMask;
    const Window window = XCreateWindow(display, root, 0, 0, (unsigned)(344 * scale), (unsigned)(127 * scale), 0,
                                        CopyFromParent, InputOutput, CopyFromParent, CWBackPixel | CWEventMask,
                                        &attributes);
    XStoreName(display, window, "floor");
    Atom atoms[2];
    char* names[2] = {"_NET_WM_PID", "WM_DELETE_WINDOW"};
    XInternAtoms(display, names, 2, False, atoms);
    const long pid = (long)getpid();
    XChangeProperty(display, window, atoms[0], XA_CARDINAL, 32, PropModeReplace, (const unsigned char*)&pid, 1);
    XSetWMProtocols(display, window, &atoms[1], 1);
    XMapWindow(display, window);
    GC gc = XCreateGC(display, window, 0, NULL);
    /* The --tick loop's poll() sees only the socket: the map must be sent first. */
    XFlush(display);

    int painted = 0;
    for (;;) {
        if (tick && XEventsQueued(display, QueuedAlready) == 0) {
            struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
            if (poll(&fd, 1, 100) <= 0) continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == Expose && event.xexpose.count == 0) {
            /* A white field with a black frame: enough that the window is visibly drawn. */
            XSetForeground(display, gc, 0xFFFFFF);
            XFillRectangle(display, window, gc, 8 * scale, 8 * scale, (unsigned)(328 * scale), (unsigned)(111 * scale));
            XSetForeground(display, gc, 0x000000);
            XDrawRectangle(display, window, gc, 8 * scale, 8 * scale, (unsigned)(328 * scale - 1), (unsigned)(111 * scale - 1));
            XFlush(display);
            if (!painted && exitAfterPaint) break;
            painted = 1;
        } else if (event.type == ClientMessage && (Atom)event.xclient.data.l[0] == atoms[1]) {
            break;
        }
    }
    XFreeGC(display, gc);
    XCloseDisplay(display);
    return 0;
}
