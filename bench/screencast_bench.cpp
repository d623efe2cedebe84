// One eyedropper read through the ScreenCast screen source, beside the least
// a reader of the newest frame can do (the floor): take the frame's lock and
// copy a 6x6 block out of a frame of the same size. Needs a session bus whose
// portal offers ScreenCast and a restore token the desktop knows (GNOME
// headless with one seeded will do); skips with a line without them.
// The block is read at (100, 100) once the stream has given its first frame.
//
//   screencast_bench [benchmark options]
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/portal/portal_source.hpp"
#include "platform/portal/screencast_source.hpp"

namespace {

using namespace std::chrono_literals;

constexpr platform::Rect kBlock{99, 99, 6, 6};   // the block around a pointer at (100, 100)
constexpr platform::Rect kDesktop{0, 0, 1280, 1024};

std::unique_ptr<platform::ScreenSource>& source() {
    static std::unique_ptr<platform::ScreenSource> s;
    return s;
}

// The stream's first frame, within 5 s; the reads keep its session open.
bool firstFrame() {
    std::uint32_t pixels[36];
    source()->begin(kDesktop);
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < end) {
        if (source()->read(kBlock, pixels) == platform::Platform::ScreenRead::Done) return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

void timed(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kNanosecond)->Repetitions(5)->ReportAggregatesOnly(true);
}

void BM_FloorLockedCopy6x6(benchmark::State& state) {
    std::mutex lock;
    const std::vector<std::uint32_t> frame(static_cast<std::size_t>(kDesktop.width) * kDesktop.height, 0x3A6EA5);
    std::uint32_t pixels[36];
    for (auto _ : state) {
        std::lock_guard guard(lock);
        for (int y = 0; y < kBlock.height; ++y)
            std::memcpy(pixels + y * kBlock.width,
                        frame.data() + static_cast<std::size_t>(kBlock.top + y) * kDesktop.width + kBlock.left,
                        sizeof(std::uint32_t) * kBlock.width);
        benchmark::DoNotOptimize(pixels);
    }
}
BENCHMARK(BM_FloorLockedCopy6x6)->Apply(timed);

void BM_SourceRead6x6(benchmark::State& state) {
    std::uint32_t pixels[36];
    for (auto _ : state)
        if (source()->read(kBlock, pixels) != platform::Platform::ScreenRead::Done)
            state.SkipWithError("the read gave no frame");
}
BENCHMARK(BM_SourceRead6x6)->Apply(timed);

}  // namespace

int main(int argc, char** argv) {
    std::string whyNot;
    source() = platform::portal::openScreenCast(platform::portal::openPortal, whyNot);
    if (!source()) {
        std::printf("screencast_bench: skipped: no ScreenCast (%s)\n", whyNot.c_str());
        return 0;
    }
    if (!firstFrame()) {
        std::printf("screencast_bench: skipped: the stream gave no frame within 5 s\n");
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
