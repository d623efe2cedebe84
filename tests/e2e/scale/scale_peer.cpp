// Another X client for the scale tests, for what the X tools cannot tell: the
// pointer's current shape, read back with XFixes.
//
// Usage: scale_peer cursor   prints "WIDTHxHEIGHT hot X,Y" of the shape the pointer shows
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2 || std::string(argv[1]) != "cursor") {
        std::fprintf(stderr, "usage: scale_peer cursor\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "scale_peer: cannot open the display\n");
        return 2;
    }
    int eventBase = 0, errorBase = 0;
    XFixesCursorImage* image =
        XFixesQueryExtension(display, &eventBase, &errorBase) ? XFixesGetCursorImage(display) : nullptr;
    if (image) {
        std::printf("%ux%u hot %u,%u\n", image->width, image->height, image->xhot, image->yhot);
        XFree(image);
    }
    XCloseDisplay(display);
    return image ? 0 : 1;
}
