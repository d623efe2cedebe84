// Another X client for the desktop tests, for what xdotool and xprop cannot
// ask: the close request a window manager's close button sends, and the
// stacking order of two windows whatever window manager frames them.
//
// Usage: desktop_peer close WINDOW   sends WM_DELETE_WINDOW
//        desktop_peer above A B      exits 0 when A's frame is above B's, else 1
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

Display* g_display = nullptr;

// The child of the root holding xid: its window manager's frame, or itself.
Window topLevelOf(Window xid) {
    for (Window current = xid;;) {
        Window root = None, parent = None;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(g_display, current, &root, &parent, &children, &count)) return current;
        if (children) XFree(children);
        if (parent == root || parent == None) return current;
        current = parent;
    }
}

int close(Window w) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(g_display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(g_display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(g_display, w, False, NoEventMask, &e);
    XSync(g_display, False);
    return 0;
}

int above(Window a, Window b) {
    const Window topA = topLevelOf(a), topB = topLevelOf(b);
    Window root = None, parent = None;
    Window* stack = nullptr;   // bottom to top
    unsigned count = 0;
    if (!XQueryTree(g_display, DefaultRootWindow(g_display), &root, &parent, &stack, &count)) return 2;
    int indexA = -1, indexB = -1;
    for (unsigned i = 0; i < count; ++i) {
        if (stack[i] == topA) indexA = static_cast<int>(i);
        if (stack[i] == topB) indexB = static_cast<int>(i);
    }
    if (stack) XFree(stack);
    return indexA >= 0 && indexB >= 0 && indexA > indexB ? 0 : 1;
}

Window windowArg(const char* text) { return static_cast<Window>(std::strtoul(text, nullptr, 0)); }

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (!((command == "close" && argc == 3) || (command == "above" && argc == 4))) {
        std::fprintf(stderr, "usage: desktop_peer close WINDOW | above A B\n");
        return 2;
    }
    g_display = XOpenDisplay(nullptr);
    if (!g_display) {
        std::fprintf(stderr, "desktop_peer: cannot open the display\n");
        return 2;
    }
    const int result = command == "close" ? close(windowArg(argv[2])) : above(windowArg(argv[2]), windowArg(argv[3]));
    XCloseDisplay(g_display);
    return result;
}
