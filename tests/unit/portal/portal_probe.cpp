// Asks the session's desktop portal for one screenshot through the portal
// screen source and prints what an eyedropper tick at a point reads, for
// checking the source against a real portal stack by hand or from a script.
//
// Usage: portal_probe ROOT_WIDTH ROOT_HEIGHT X Y
// Prints the first answer that is not NoPicture (Done with the 6x6 block's
// pixel under X,Y, Denied or Failed) and what the next read says; exits 0 on
// Done, 1 otherwise, 2 when there is no portal.
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/portal/portal_source.hpp"

namespace {

using Read = platform::Platform::ScreenRead;

const char* nameOf(Read read) {
    switch (read) {
        case Read::Done: return "Done";
        case Read::NoPicture: return "NoPicture";
        case Read::Denied: return "Denied";
        case Read::Failed: return "Failed";
        case Read::AwaitsUser: return "AwaitsUser";
    }
    return "?";
}

// The eyedropper's loop: a read every 100 ms tick, the source's descriptor polled between.
Read readUntilAnswered(platform::ScreenSource& source, platform::Rect r, std::uint32_t* out) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    for (;;) {
        const Read read = source.read(r, out);
        if (read != Read::NoPicture || std::chrono::steady_clock::now() > end) return read;
        const int asked = source.pollTimeoutMs();
        pollfd fd{source.pollFd(), source.pollEvents(), 0};
        poll(&fd, 1, asked < 0 || asked > 100 ? 100 : asked);
        source.onPollReady();
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: portal_probe ROOT_WIDTH ROOT_HEIGHT X Y\n");
        return 2;
    }
    const int width = std::atoi(argv[1]), height = std::atoi(argv[2]), x = std::atoi(argv[3]), y = std::atoi(argv[4]);
    std::string whyNot;
    const auto source = platform::portal::openPortal(whyNot);
    if (!source) {
        std::printf("no portal: %s\n", whyNot.c_str());
        return 2;
    }
    source->begin({0, 0, width, height});
    const platform::Rect block{x - 1, y - 1, 6, 6};
    std::vector<std::uint32_t> out(36);
    const Read first = readUntilAnswered(*source, block, out.data());
    std::printf("%s", nameOf(first));
    if (first == Read::Done) std::printf(" #%06X", out[7]);
    std::printf(", then %s\n", nameOf(source->read(block, out.data())));
    return first == Read::Done ? 0 : 1;
}
