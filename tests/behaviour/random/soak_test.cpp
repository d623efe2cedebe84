// Sampling for a long time on the virtual clock: the left button held on the
// eyedropper, tick after tick of its timer with the pointer wandering over a
// desktop that changes under it, every view repainting. After a warm-up
// nothing may grow: neither the heap blocks and bytes the program holds
// (counted here, by replacing the global operator new and delete of this test
// binary; what C libraries allocate with malloc is not seen) nor the windows,
// timers and cursors the headless platform reports.
//
// TINTARA_SOAK_TICKS sets the number of ticks. The default, four minutes,
// keeps the sanitizer build quick; the soak_long target runs the full hour.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <ostream>

#include "platform/headless/headless.hpp"
#include "tintara/tintara.hpp"
#include "vcl/application.hpp"

namespace {

// Every block carries its size in front, so that a delete without one can
// still tell how many bytes went; the header keeps the default alignment.
struct alignas(std::max_align_t) BlockHeader {
    std::size_t size;
};

std::size_t liveBlocks = 0;
std::size_t liveBytes = 0;

void* allocateCounted(std::size_t size) noexcept {
    auto* header = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + size));
    if (!header) return nullptr;
    header->size = size;
    ++liveBlocks;
    liveBytes += size;
    return header + 1;
}

void* allocateOrThrow(std::size_t size) {
    void* block = allocateCounted(size);
    if (!block) throw std::bad_alloc();
    return block;
}

void freeCounted(void* block) noexcept {
    if (!block) return;
    BlockHeader* header = static_cast<BlockHeader*>(block) - 1;
    --liveBlocks;
    liveBytes -= header->size;
    std::free(header);
}

}  // namespace

void* operator new(std::size_t size) { return allocateOrThrow(size); }
void* operator new[](std::size_t size) { return allocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocateCounted(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocateCounted(size); }
void operator delete(void* block) noexcept { freeCounted(block); }
void operator delete[](void* block) noexcept { freeCounted(block); }
void operator delete(void* block, std::size_t) noexcept { freeCounted(block); }
void operator delete[](void* block, std::size_t) noexcept { freeCounted(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { freeCounted(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { freeCounted(block); }

namespace tintara::soak_test {
namespace {

using platform::MouseButton;
using platform::Point;

constexpr std::uint64_t kDefaultTicks = 2'400;   // 100 ms each
constexpr std::uint64_t kWarmUpTicks = 600;      // the first minute

std::uint64_t ticksToRun() {
    const char* text = std::getenv("TINTARA_SOAK_TICKS");
    return text && *text ? std::strtoull(text, nullptr, 0) : kDefaultTicks;
}

// What the program holds at one moment.
struct Holdings {
    std::size_t blocks = 0;
    std::size_t bytes = 0;
    std::size_t windows = 0;
    std::size_t timers = 0;
    std::size_t cursors = 0;

    bool within(const Holdings& limit) const {
        return blocks <= limit.blocks && bytes <= limit.bytes && windows <= limit.windows &&
               timers <= limit.timers && cursors <= limit.cursors;
    }
};

std::ostream& operator<<(std::ostream& out, const Holdings& h) {
    return out << h.blocks << " blocks, " << h.bytes << " bytes, " << h.windows << " windows, " << h.timers
               << " timers, " << h.cursors << " cursors";
}

// The platform's counts first: asking for them allocates, the heap's are read after.
Holdings holdings(const platform::HeadlessPlatform& os) {
    Holdings h;
    h.windows = os.windows().size();
    h.timers = os.activeTimerCount();
    h.cursors = os.loadedCursorCount();
    h.blocks = liveBlocks;
    h.bytes = liveBytes;
    return h;
}

// The pointer's path: it sweeps the whole desktop, the window included, and
// reaches its edges, where part of the block lies off the screen.
Point pointerAt(std::uint64_t tick, platform::Rect desk) {
    return {desk.left + static_cast<int>(tick * 37 % static_cast<std::uint64_t>(desk.width)),
            desk.top + static_cast<int>(tick * 53 % static_cast<std::uint64_t>(desk.height))};
}

// Other programs redraw the area under the pointer before each tick.
void repaintAround(platform::Surface& desk, Point p, std::uint64_t tick) {
    const std::uint64_t base = tick * 2654435761u;
    for (int y = p.y - 2; y <= p.y + 5; ++y)
        for (int x = p.x - 2; x <= p.x + 5; ++x)
            if (x >= 0 && y >= 0 && x < desk.width && y < desk.height)
                desk.at(x, y) = static_cast<std::uint32_t>(base + static_cast<std::uint64_t>(x * 31 + y)) & 0x00FFFFFFu;
}

TEST(Soak, LongSamplingHoldsNothingThatGrows) {
    const std::uint64_t ticks = ticksToRun();
    ASSERT_GT(ticks, kWarmUpTicks) << "too few ticks to measure anything after the warm-up";
    platform::HeadlessPlatform os;
    vcl::TApplication app(os);
    auto* window = app.CreateForm<TDLG_TINTARA>();
    window->ShowWindow();
    os.activate(window->windowId());
    // Expanded, so that every tick repaints the texts too.
    os.click(window->BTN->ClientToScreen({5, 5}));
    os.advance(600);
    ASSERT_EQ(window->BTN->Caption(), ">>");

    os.moveMouse(window->CUR_IMG->ClientToScreen({16, 16}));
    os.press(MouseButton::Left);
    ASSERT_FALSE(window->CUR_IMG->Visible());

    const platform::Rect desk = os.virtualDesktop();
    const platform::Rect outer = os.outerRect(window->windowId());
    Holdings limit;
    for (std::uint64_t tick = 0; tick < ticks; ++tick) {
        const Point p = pointerAt(tick, desk);
        repaintAround(os.desktop(), {p.x - desk.left, p.y - desk.top}, tick);
        os.moveMouse(p);
        os.advance(100);

        const Point taken{p.x - 1, p.y - 1};
        if (desk.contains(taken) && !outer.contains(taken)) {
            const std::uint32_t rgb = os.desktop().at(taken.x - desk.left, taken.y - desk.top);
            ASSERT_EQ(window->C1->Color(), colour::fromPixel(rgb)) << "tick " << tick;
        }
        if (tick + 1 == kWarmUpTicks) limit = holdings(os);
        if (tick + 1 > kWarmUpTicks) {
            const Holdings now = holdings(os);
            ASSERT_TRUE(now.within(limit)) << "tick " << tick << " holds " << now << "; after the warm-up " << limit;
        }
    }
    os.release(MouseButton::Left);
    EXPECT_TRUE(window->CUR_IMG->Visible());
}

}  // namespace
}  // namespace tintara::soak_test
