/*
 * Keeps a window's pixels in an MIT-SHM segment and has the X server draw from it. attach builds
 * the object first, then make creates the XImage, a private segment and its mapping, and has the
 * server attach it read-only, with a temporary error handler that catches a refusal. put clips the
 * areas to the image, copies them in unless the surface already paints into the segment, and
 * records each put's serial. Both put and pixelsToPaint wait, through waitUntilRead, until the
 * server has processed past that serial before the segment is written.
 */
#include "platform/x11/shared_image.hpp"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/socket.h>

#include <bit>
#include <cstring>

namespace platform::x11 {
namespace {

// The attach's error, told apart from those of other requests by its serial.
unsigned long g_attachSerial = 0;
// Shared between attachedByServer and the handler; g_usualErrorHandler keeps the previous handler
// so that other errors still reach it.
bool g_attachRefused = false;
XErrorHandler g_usualErrorHandler = nullptr;

// Returning 0 makes Xlib ignore the attach's error; with no previous handler, other errors are
// dropped too.
int noteAttachRefusal(Display* display, XErrorEvent* error) {
    if (error->serial == g_attachSerial) {
        g_attachRefused = true;
        return 0;
    }
    return g_usualErrorHandler ? g_usualErrorHandler(display, error) : 0;
}

bool attachedByServer(Display* display, XShmSegmentInfo& info) {
    g_usualErrorHandler = XSetErrorHandler(noteAttachRefusal);
    // Taken before XShmAttach is sent, so the serial is the attach's own and the handler can match
    // its error.
    g_attachSerial = NextRequest(display);
    g_attachRefused = false;
    const bool sent = XShmAttach(display, &info);
    // The sync makes the server's error arrive and run the handler before the usual handler comes
    // back; otherwise a refusal would reach that handler later.
    XSync(display, False);
    XSetErrorHandler(g_usualErrorHandler);
    return sent && !g_attachRefused;
}

}  // namespace

void writeImage(XImage& image, Point to, const Surface& surface, Rect from, const PixelLayout& layout) {
    const int nativeOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    // On the fast path whole rows are copied with memcpy; otherwise each pixel is encoded for the
    // layout and set with XPutPixel.
    const bool asTheyStand = isPlainXrgb(layout, image.bits_per_pixel) && image.byte_order == nativeOrder;
    for (int y = 0; y < from.height; ++y) {
        if (asTheyStand) {
            char* row = image.data + static_cast<std::size_t>(to.y + y) * image.bytes_per_line +
                        static_cast<std::size_t>(to.x) * 4;
            const std::uint32_t* pixels =
                surface.data() + static_cast<std::size_t>(from.top + y) * surface.width + from.left;
            std::memcpy(row, pixels, static_cast<std::size_t>(from.width) * 4);
            continue;
        }
        for (int x = 0; x < from.width; ++x)
            XPutPixel(&image, to.x + x, to.y + y, encodePixel(surface.at(from.left + x, from.top + y), layout));
    }
}

bool isLocalConnection(Display* display) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    // A TCP connection reports another family, so it is not counted as local.
    return getsockname(ConnectionNumber(display), reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
           address.ss_family == AF_UNIX;
}

// A shmid of -1 marks that no segment exists yet.
SharedImage::SharedImage(Display* display, Size size) : display_(display), size_(size) { info_.shmid = -1; }

std::unique_ptr<SharedImage> SharedImage::attach(Display* display, Visual* visual, int depth, Size size) {
    std::unique_ptr<SharedImage> shared(new SharedImage(display, size));
    return shared->make(visual, depth) ? std::move(shared) : nullptr;
}

// The image keeps a pointer to info_, which is why the object exists first.
bool SharedImage::make(Visual* visual, int depth) {
    image_ = XShmCreateImage(display_, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &info_,
                             static_cast<unsigned>(size_.width), static_cast<unsigned>(size_.height));
    if (!image_) return false;
    // Example: 3200 bytes a row (800 pixels of 32 bits) times 600 rows gives 1,920,000 bytes.
    const std::size_t bytes = static_cast<std::size_t>(image_->bytes_per_line) * static_cast<std::size_t>(size_.height);
    info_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (info_.shmid < 0) return false;
    void* memory = shmat(info_.shmid, nullptr, 0);
    // A failed shmat returns (void*)-1; shmaddr then stays null, so no attach is attempted.
    if (memory != reinterpret_cast<void*>(-1)) info_.shmaddr = image_->data = static_cast<char*>(memory);
    info_.readOnly = True;
    attached_ = info_.shmaddr && attachedByServer(display_, info_);
    // Runs whether the attach worked or not; the segment lasts until its last attachment ends.
    shmctl(info_.shmid, IPC_RMID, nullptr);
    return attached_;
}

// The server lets go of the segment after the requests sent before the detach.
SharedImage::~SharedImage() {
    if (attached_) XShmDetach(display_, &info_);
    if (info_.shmaddr) shmdt(info_.shmaddr);
    if (image_) {
        // Detaching data first keeps XDestroyImage from freeing the shared memory.
        image_->data = nullptr;
        XDestroyImage(image_);
    }
}

// Until a reply or an event from after the last put has come, the server may
// still be reading the segment: a round trip settles it. A put that failed
// was processed all the same.
void SharedImage::waitUntilRead() {
    // Example: with lastPut_ 120 and 118 the last serial known processed, a round trip is made.
    if (LastKnownRequestProcessed(display_) < lastPut_) XSync(display_, False);
}

std::uint32_t* SharedImage::pixelsToPaint() {
    const int nativeOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    // Only 32-bit pixels in native byte order with no row padding can be used as the surface's
    // words.
    if (image_->bits_per_pixel != 32 || image_->byte_order != nativeOrder ||
        image_->bytes_per_line != size_.width * 4)
        return nullptr;
    waitUntilRead();
    return reinterpret_cast<std::uint32_t*>(image_->data);
}

void SharedImage::put(Drawable window, GC gc, const Surface& surface, const std::vector<Rect>& areas,
                      const PixelLayout& layout) {
    const Rect image{0, 0, size_.width, size_.height};
    std::vector<Rect> inside;
    for (const Rect& area : areas)
        if (const Rect r = area.intersection(image); !r.empty()) inside.push_back(r);
    if (inside.empty()) return;
    // When the surface already paints into the segment, pixelsToPaint has done the wait and there
    // is nothing to copy.
    if (surface.data() != reinterpret_cast<const std::uint32_t*>(image_->data)) {
        waitUntilRead();
        for (const Rect& r : inside) writeImage(*image_, {r.left, r.top}, surface, r, layout);
    }
    for (const Rect& r : inside) {
        // Each put's serial is taken before it is sent; the last one is what waitUntilRead waits
        // past.
        lastPut_ = NextRequest(display_);
        XShmPutImage(display_, window, gc, image_, r.left, r.top, r.left, r.top, static_cast<unsigned>(r.width),
                     static_cast<unsigned>(r.height), False);
    }
}

}  // namespace platform::x11
