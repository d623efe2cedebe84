// The live screen source of wlroots compositors: a Wayland client of its own
// that binds wl_shm, every wl_output with its xdg-output, and the screencopy
// manager, and copies for each read one region of each output the read
// touches (all of a turned or flipped one), into a buffer kept per output.
//
// Features: X root coordinates are the compositor's logical layout (Xwayland
// makes them so); the read is taken in device pixels of each output (see
// device_pixels.hpp), on outputs of any scale and transform. Outputs come and
// go while the program runs: the registry's events are dispatched at each read.
//
// Quirks: nothing arrives between reads that cannot wait for the next one,
// so the source has no descriptor for the event loop, and blocks only inside
// a read, for the compositor's answer, which comes with its next frame; a
// compositor that stays silent past a deadline costs that read, not the
// program. A refused copy or a lost connection is no picture, never black:
// the eyedropper keeps its last colour.
#include "platform/wayland/screencopy_source.hpp"

#include <poll.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/screen_source/device_pixels.hpp"
#include "platform/wayland/region_capture.hpp"
#include "platform/wayland/wayland_output.hpp"
#include "wlr-screencopy-unstable-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"

namespace platform::wayland {
namespace {

using Clock = std::chrono::steady_clock;

// A copy comes with the output's next frame; a busy compositor may take a few.
constexpr std::chrono::milliseconds kCopyPatience{250};
// Start-up waits for the globals and the outputs' first description.
constexpr std::chrono::milliseconds kRoundtripPatience{2000};

constexpr std::uint32_t kScreencopyVersion = 3;
constexpr std::uint32_t kOutputVersion = 3;      // release
constexpr std::uint32_t kXdgOutputVersion = 3;   // done is wl_output's; not waited for

template <typename T>
T* bind(wl_registry* registry, std::uint32_t name, const wl_interface& interface, std::uint32_t advertised,
        std::uint32_t wanted) {
    return static_cast<T*>(wl_registry_bind(registry, name, &interface, std::min(advertised, wanted)));
}

class ScreencopySource final : public ScreenSource {
public:
    ~ScreencopySource() override;
    bool connect(std::string& whyNot);
    Platform::ScreenRead read(Rect r, std::uint32_t* out) override;

    void onGlobal(std::uint32_t name, const char* interface, std::uint32_t version);
    void onGlobalRemove(std::uint32_t name);

private:
    enum class Wait { Done, TimedOut, Lost };
    Wait waitUntil(const std::function<bool()>& done, std::chrono::milliseconds patience);
    bool pump(int timeoutMs);
    bool roundtrip();

    void addOutput(std::uint32_t name, std::uint32_t version);
    void dropRemovedOutputs();
    std::vector<WaylandOutput*> readyOutputs() const;
    bool copyPixels(const std::vector<DevicePixel>& pixels, const std::vector<WaylandOutput*>& outputs,
                    std::uint32_t* out);

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_shm* shm_ = nullptr;
    zxdg_output_manager_v1* xdgOutputs_ = nullptr;
    zwlr_screencopy_manager_v1* screencopy_ = nullptr;
    std::uint32_t shmName_ = 0, xdgOutputsName_ = 0, screencopyName_ = 0;
    std::vector<std::unique_ptr<WaylandOutput>> outputs_;
    bool lost_ = false;
};

const wl_registry_listener kRegistryListener = {
    .global = [](void* data, wl_registry*, std::uint32_t name, const char* interface, std::uint32_t version) {
        static_cast<ScreencopySource*>(data)->onGlobal(name, interface, version);
    },
    .global_remove = [](void* data, wl_registry*, std::uint32_t name) {
        static_cast<ScreencopySource*>(data)->onGlobalRemove(name);
    },
};

ScreencopySource::~ScreencopySource() {
    outputs_.clear();
    if (screencopy_) zwlr_screencopy_manager_v1_destroy(screencopy_);
    if (xdgOutputs_) zxdg_output_manager_v1_destroy(xdgOutputs_);
    if (shm_) wl_shm_destroy(shm_);
    if (registry_) wl_registry_destroy(registry_);
    if (display_) wl_display_disconnect(display_);
}

bool ScreencopySource::connect(std::string& whyNot) {
    display_ = wl_display_connect(nullptr);
    if (!display_) {
        const char* name = std::getenv("WAYLAND_DISPLAY");
        whyNot = std::string("no Wayland compositor answers at ") + (name ? name : "wayland-0") + ": " +
                 std::strerror(errno);
        return false;
    }
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &kRegistryListener, this);
    if (!roundtrip()) {
        whyNot = "the Wayland compositor does not answer";
        return false;
    }
    if (!screencopy_ || !xdgOutputs_ || !shm_) {
        whyNot = !screencopy_ ? "the Wayland compositor offers no zwlr_screencopy_manager_v1"
                 : !xdgOutputs_ ? "the Wayland compositor offers no zxdg_output_manager_v1"
                                : "the Wayland compositor offers no wl_shm";
        return false;
    }
    for (const auto& output : outputs_) output->watchLayout(xdgOutputs_);
    if (!roundtrip()) {
        whyNot = "the Wayland compositor does not describe its outputs";
        return false;
    }
    return true;
}

void ScreencopySource::onGlobal(std::uint32_t name, const char* interface, std::uint32_t version) {
    const std::string_view kind(interface);
    if (kind == wl_shm_interface.name && !shm_) {
        shm_ = bind<wl_shm>(registry_, name, wl_shm_interface, version, 1);
        shmName_ = name;
    } else if (kind == zxdg_output_manager_v1_interface.name && !xdgOutputs_) {
        xdgOutputs_ = bind<zxdg_output_manager_v1>(registry_, name, zxdg_output_manager_v1_interface, version,
                                                   kXdgOutputVersion);
        xdgOutputsName_ = name;
    } else if (kind == zwlr_screencopy_manager_v1_interface.name && !screencopy_) {
        screencopy_ = bind<zwlr_screencopy_manager_v1>(registry_, name, zwlr_screencopy_manager_v1_interface,
                                                       version, kScreencopyVersion);
        screencopyName_ = name;
    } else if (kind == wl_output_interface.name) {
        addOutput(name, version);
    }
}

void ScreencopySource::addOutput(std::uint32_t name, std::uint32_t version) {
    auto output = std::make_unique<WaylandOutput>(
        name, bind<wl_output>(registry_, name, wl_output_interface, version, kOutputVersion));
    if (xdgOutputs_) output->watchLayout(xdgOutputs_);
    outputs_.push_back(std::move(output));
}

// An output may be gone while a copy of it is under way: it is dropped after the read.
void ScreencopySource::onGlobalRemove(std::uint32_t name) {
    if (name == shmName_ || name == xdgOutputsName_ || name == screencopyName_) lost_ = true;
    for (const auto& output : outputs_)
        if (output->name() == name) output->markRemoved();
}

void ScreencopySource::dropRemovedOutputs() {
    std::erase_if(outputs_, [](const auto& output) { return output->removed(); });
}

std::vector<WaylandOutput*> ScreencopySource::readyOutputs() const {
    std::vector<WaylandOutput*> ready;
    for (const auto& output : outputs_)
        if (output->ready() && !output->removed()) ready.push_back(output.get());
    return ready;
}

Platform::ScreenRead ScreencopySource::read(Rect r, std::uint32_t* out) {
    if (!lost_ && !pump(0)) lost_ = true;
    dropRemovedOutputs();
    if (lost_) return Platform::ScreenRead::NoPicture;
    if (r.empty()) return Platform::ScreenRead::Done;
    const std::vector<WaylandOutput*> outputs = readyOutputs();
    if (outputs.empty()) return Platform::ScreenRead::NoPicture;
    std::vector<OutputLayout> layouts;
    for (const WaylandOutput* output : outputs)
        layouts.push_back({output->geometry().logical, deviceSizeOf(output->geometry())});
    const bool copied = copyPixels(devicePixelsOf(r, layouts), outputs, out);
    dropRemovedOutputs();
    return copied && !lost_ ? Platform::ScreenRead::Done : Platform::ScreenRead::NoPicture;
}

// One copy for each output the pixels lie on, all asked for at once.
// False, with out untouched, unless every copy came.
bool ScreencopySource::copyPixels(const std::vector<DevicePixel>& pixels, const std::vector<WaylandOutput*>& outputs,
                                  std::uint32_t* out) {
    std::vector<Rect> boxes(outputs.size());
    for (const DevicePixel& p : pixels)
        if (p.output >= 0) {
            Rect& box = boxes[static_cast<std::size_t>(p.output)];
            box = box.united({p.at.x, p.at.y, 1, 1});
        }
    std::vector<std::unique_ptr<RegionCapture>> captures;
    for (std::size_t i = 0; i < outputs.size(); ++i)
        captures.push_back(boxes[i].empty() ? nullptr
                                            : std::make_unique<RegionCapture>(
                                                  screencopy_, shm_, *outputs[i],
                                                  planCapture(outputs[i]->geometry(), boxes[i])));
    const auto all = [&](auto holds) {
        return std::all_of(captures.begin(), captures.end(), [&](const auto& c) { return !c || holds(*c); });
    };
    const Wait wait = waitUntil([&] { return all([](const RegionCapture& c) { return c.finished(); }); },
                                kCopyPatience);
    if (wait == Wait::Lost) lost_ = true;
    const bool outputsStayed =
        std::none_of(outputs.begin(), outputs.end(), [](const WaylandOutput* o) { return o->removed(); });
    if (wait != Wait::Done || !outputsStayed || !all([](const RegionCapture& c) { return c.succeeded(); }))
        return false;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const DevicePixel& p = pixels[i];
        out[i] = p.output < 0 ? 0 : captures[static_cast<std::size_t>(p.output)]->pixel(p.at);
    }
    return true;
}

ScreencopySource::Wait ScreencopySource::waitUntil(const std::function<bool()>& done,
                                                   std::chrono::milliseconds patience) {
    const Clock::time_point deadline = Clock::now() + patience;
    while (!done()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return Wait::TimedOut;
        if (!pump(static_cast<int>(left))) return Wait::Lost;
    }
    return Wait::Done;
}

// Sends what is queued, reads what arrives within timeoutMs and dispatches it.
// False once the connection is broken.
bool ScreencopySource::pump(int timeoutMs) {
    while (wl_display_prepare_read(display_) != 0)
        if (wl_display_dispatch_pending(display_) < 0) return false;
    short events = POLLIN;
    if (wl_display_flush(display_) < 0) {
        if (errno != EAGAIN) {
            wl_display_cancel_read(display_);
            return false;
        }
        events |= POLLOUT;   // the socket is full: wait until it takes the rest
    }
    pollfd fd{wl_display_get_fd(display_), events, 0};
    int ready = 0;
    do {
        ready = poll(&fd, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0 || !(fd.revents & POLLIN)) {
        wl_display_cancel_read(display_);
        return ready >= 0 && !(fd.revents & (POLLERR | POLLHUP | POLLNVAL));
    }
    if (wl_display_read_events(display_) < 0) return false;
    return wl_display_dispatch_pending(display_) >= 0;
}

// wl_display_roundtrip, with a deadline.
bool ScreencopySource::roundtrip() {
    bool answered = false;
    static const wl_callback_listener kAnswered = {
        .done = [](void* data, wl_callback*, std::uint32_t) { *static_cast<bool*>(data) = true; },
    };
    wl_callback* sync = wl_display_sync(display_);
    wl_callback_add_listener(sync, &kAnswered, &answered);
    const Wait wait = waitUntil([&] { return answered; }, kRoundtripPatience);
    wl_callback_destroy(sync);
    return wait == Wait::Done;
}

}  // namespace

std::unique_ptr<ScreenSource> openScreencopy(std::string& whyNot) {
    auto source = std::make_unique<ScreencopySource>();
    if (!source->connect(whyNot)) return nullptr;
    return source;
}

}  // namespace platform::wayland
