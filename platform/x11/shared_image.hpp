// X11 backend: a window's pixels in a shared memory segment that the X server
// reads them from (MIT-SHM), instead of receiving them through the socket.
//
// Quirks: only a server on this machine can attach the segment, and one
// reached over TCP (an ssh-forwarded display among them) may offer the
// extension all the same, so only a Unix-socket connection uses it. A refused
// attach shows only as an asynchronous error, so the attach is synced. The
// segment is marked for removal as soon as the server has attached it: it then
// goes with the last process that holds it, whether the program ends, crashes
// or the server goes away. The server reads the segment while it processes a
// put request (its completion event says no more than that the request was
// processed), so nothing writes into the segment until a reply or event from
// after the last put has come: the next pointer query of a sampling tick
// brings one, and otherwise a round trip is made. Asking for completion
// events instead would cost the server a write to the socket a put.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <memory>
#include <vector>

#include "platform/platform.hpp"
#include "platform/x11/pixels.hpp"

namespace platform::x11 {

// Writes the part `from` of the surface into the image at `to`, in the image's format.
void writeImage(XImage& image, Point to, const Surface& surface, Rect from, const PixelLayout& layout);

// Whether the server is on this machine, reached through a Unix socket.
bool isLocalConnection(Display* display);

class SharedImage {
public:
    // An image of that size in a segment the server has attached (read-only),
    // or null where the segment cannot be made or the server refuses it.
    static std::unique_ptr<SharedImage> attach(Display* display, Visual* visual, int depth, Size size);
    ~SharedImage();
    SharedImage(const SharedImage&) = delete;
    SharedImage& operator=(const SharedImage&) = delete;

    Size size() const { return size_; }

    // The segment's pixels as the rows of 0x00RRGGBB words of a surface of its
    // size, once the server is done with the last put; null where the image's
    // pixels are other words.
    std::uint32_t* pixelsToPaint();

    // Copies the areas into the segment, once the server is done with the
    // last put, unless the surface paints into the segment itself; then has
    // the server draw them on the window.
    void put(Drawable window, GC gc, const Surface& surface, const std::vector<Rect>& areas,
             const PixelLayout& layout);

private:
    SharedImage(Display* display, Size size);
    bool make(Visual* visual, int depth);
    void waitUntilRead();

    Display* display_;
    Size size_;
    XImage* image_ = nullptr;
    XShmSegmentInfo info_{};
    bool attached_ = false;
    unsigned long lastPut_ = 0;   // the serial of the last put request
};

}  // namespace platform::x11
