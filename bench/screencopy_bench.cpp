// One eyedropper read through the screencopy screen source, beside the least
// a screencopy client can do for the same pixels (the floor): one
// capture_output_region and its copy into a buffer made beforehand, sent
// together, then the wait for ready. Needs WAYLAND_DISPLAY naming a compositor
// with zwlr_screencopy_manager_v1 (sway headless will do) and skips without one.
// The block is read at (100, 100) of the first output, scale 1 for a fair floor.
//
// The compositor copies with the output's next frame, so reads back to back
// would measure its refresh period; the reads are paced 50 ms apart instead
// (the eyedropper's are 100 ms), with the clock stopped in between.
//
//   screencopy_bench [benchmark options]
//   screencopy_bench --read X,Y,W,H ...   prints the pixels of each read and exits
//   screencopy_bench --ticks N X,Y,W,H    reads N times, 100 ms apart, as the eyedropper
//                                         does, and prints each read's pixel one in from the corner
#include <benchmark/benchmark.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/wayland/screencopy_source.hpp"
#include "wlr-screencopy-unstable-v1-client-protocol.h"

namespace {

constexpr platform::Rect kBlock{99, 99, 6, 6};   // the block around a pointer at (100, 100)

std::unique_ptr<platform::ScreenSource>& source() {
    static std::unique_ptr<platform::ScreenSource> s;
    return s;
}

long mappingCount() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    long count = 0;
    while (std::getline(maps, line)) ++count;
    return count;
}

void timed(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(40)->Repetitions(5)->ReportAggregatesOnly(true);
}

void pause(benchmark::State& state) {
    state.PauseTiming();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    state.ResumeTiming();
}

// ---- the floor: a bare client with its buffer made beforehand

struct BareClient {
    wl_display* display = nullptr;
    wl_shm* shm = nullptr;
    wl_output* output = nullptr;
    zwlr_screencopy_manager_v1* screencopy = nullptr;
    wl_buffer* buffer = nullptr;
    std::uint32_t format = 0, width = 0, height = 0, stride = 0;
    bool offered = false, finished = false, ready = false;
};

void onGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
    auto& c = *static_cast<BareClient*>(data);
    if (std::strcmp(interface, wl_shm_interface.name) == 0)
        c.shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    else if (std::strcmp(interface, wl_output_interface.name) == 0 && !c.output)
        c.output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 1));
    else if (std::strcmp(interface, zwlr_screencopy_manager_v1_interface.name) == 0)
        c.screencopy = static_cast<zwlr_screencopy_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_screencopy_manager_v1_interface, 3));
}

const wl_registry_listener kRegistry = {.global = onGlobal, .global_remove = [](void*, wl_registry*, std::uint32_t) {}};

const zwlr_screencopy_frame_v1_listener kFrame = {
    .buffer = [](void* data, zwlr_screencopy_frame_v1*, std::uint32_t format, std::uint32_t width,
                 std::uint32_t height, std::uint32_t stride) {
        auto& c = *static_cast<BareClient*>(data);
        c.format = format, c.width = width, c.height = height, c.stride = stride;
    },
    .flags = [](void*, zwlr_screencopy_frame_v1*, std::uint32_t) {},
    .ready = [](void* data, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t) {
        auto& c = *static_cast<BareClient*>(data);
        c.finished = c.ready = true;
    },
    .failed = [](void* data, zwlr_screencopy_frame_v1*) { static_cast<BareClient*>(data)->finished = true; },
    .damage = [](void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {},
    .linux_dmabuf = [](void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t) {},
    .buffer_done = [](void* data, zwlr_screencopy_frame_v1*) { static_cast<BareClient*>(data)->offered = true; },
};

zwlr_screencopy_frame_v1* captureBlock(BareClient& c) {
    zwlr_screencopy_frame_v1* frame = zwlr_screencopy_manager_v1_capture_output_region(
        c.screencopy, 0, c.output, kBlock.left, kBlock.top, kBlock.width, kBlock.height);
    zwlr_screencopy_frame_v1_add_listener(frame, &kFrame, &c);
    return frame;
}

// Connects, and makes the buffer of the block from one offer. False when it cannot.
bool startBare(BareClient& c) {
    c.display = wl_display_connect(nullptr);
    if (!c.display) return false;
    wl_registry_add_listener(wl_display_get_registry(c.display), &kRegistry, &c);
    wl_display_roundtrip(c.display);
    if (!c.shm || !c.output || !c.screencopy) return false;
    zwlr_screencopy_frame_v1* frame = captureBlock(c);
    while (!c.offered && wl_display_dispatch(c.display) >= 0) {
    }
    zwlr_screencopy_frame_v1_destroy(frame);
    const int fd = memfd_create("screencopy-bench", MFD_CLOEXEC);
    const std::size_t bytes = std::size_t{c.stride} * c.height;
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(bytes)) != 0) return false;
    wl_shm_pool* pool = wl_shm_create_pool(c.shm, fd, static_cast<std::int32_t>(bytes));
    c.buffer = wl_shm_pool_create_buffer(pool, 0, static_cast<std::int32_t>(c.width),
                                         static_cast<std::int32_t>(c.height), static_cast<std::int32_t>(c.stride),
                                         c.format);
    wl_shm_pool_destroy(pool);
    close(fd);
    return true;
}

void BM_FloorRegionCopy6x6(benchmark::State& state) {
    static BareClient c;
    static const bool started = startBare(c);
    if (!started) {
        state.SkipWithError("no bare screencopy client");
        return;
    }
    for (auto _ : state) {
        pause(state);
        c.finished = c.ready = false;
        zwlr_screencopy_frame_v1* frame = captureBlock(c);
        zwlr_screencopy_frame_v1_copy(frame, c.buffer);
        while (!c.finished && wl_display_dispatch(c.display) >= 0) {
        }
        zwlr_screencopy_frame_v1_destroy(frame);
        if (!c.ready) state.SkipWithError("the compositor failed the copy");
    }
}
BENCHMARK(BM_FloorRegionCopy6x6)->Apply(timed);

// ---- the source: one eyedropper tick's read

void BM_SourceRead6x6(benchmark::State& state) {
    std::uint32_t pixels[36];
    source()->read(kBlock, pixels);   // the buffer is made here, not in the loop
    const long mappingsBefore = mappingCount();
    for (auto _ : state) {
        pause(state);
        if (source()->read(kBlock, pixels) != platform::Platform::ScreenRead::Done)
            state.SkipWithError("the read gave no picture");
    }
    state.counters["mappings_growth"] = static_cast<double>(mappingCount() - mappingsBefore);
}
BENCHMARK(BM_SourceRead6x6)->Apply(timed);

// ---- --read: the pixels of a few reads, for checking them by eye or script

bool parseRect(const char* text, platform::Rect& r) {
    return std::sscanf(text, "%d,%d,%d,%d", &r.left, &r.top, &r.width, &r.height) == 4 && !r.empty() &&
           r.width <= 64 && r.height <= 64;
}

bool parseRectOrSay(const char* text, platform::Rect& r) {
    if (parseRect(text, r)) return true;
    std::fprintf(stderr, "screencopy_bench: %s is no X,Y,W,H of at most 64x64\n", text);
    return false;
}

int printReads(int argc, char** argv) {
    for (int i = 2; i < argc; ++i) {
        platform::Rect r;
        if (!parseRectOrSay(argv[i], r)) return 2;
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(r.width) * r.height, 0xFFFFFFFFu);
        const bool done = source()->read(r, pixels.data()) == platform::Platform::ScreenRead::Done;
        std::printf("read %d,%d %dx%d: %s\n", r.left, r.top, r.width, r.height, done ? "done" : "no picture");
        for (int y = 0; done && y < r.height; ++y) {
            for (int x = 0; x < r.width; ++x)
                std::printf(" %06X", pixels[static_cast<std::size_t>(y) * r.width + x]);
            std::printf("\n");
        }
    }
    return 0;
}

// Outputs that come and go, or a compositor that goes, show up tick by tick.
int printTicks(int argc, char** argv) {
    platform::Rect r;
    const int ticks = argc == 4 ? std::atoi(argv[2]) : 0;
    if (ticks <= 0 || !parseRectOrSay(argv[3], r)) return 2;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(r.width) * r.height);
    const std::size_t tip = static_cast<std::size_t>(std::min(1, r.height - 1)) * r.width + std::min(1, r.width - 1);
    for (int i = 0; i < ticks; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const bool done = source()->read(r, pixels.data()) == platform::Platform::ScreenRead::Done;
        const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
        if (done)
            std::printf("tick %d: %06X in %lld us\n", i, pixels[tip], static_cast<long long>(took.count()));
        else
            std::printf("tick %d: no picture in %lld us\n", i, static_cast<long long>(took.count()));
        std::fflush(stdout);
        std::this_thread::sleep_until(start + std::chrono::milliseconds(100));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string whyNot;
    source() = platform::wayland::openScreencopy(whyNot);
    if (!source()) {
        std::printf("screencopy_bench: skipped: WAYLAND_DISPLAY has no screencopy (%s)\n", whyNot.c_str());
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "--read") == 0) return printReads(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--ticks") == 0) return printTicks(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
