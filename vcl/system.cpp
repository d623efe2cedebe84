// Named system services over the platform: cursors, the screen block copy and
// window regions.
#include "vcl/system.hpp"

#include <string>
#include <vector>

#include "vcl/application.hpp"
#include "vcl/forms.hpp"
#include "vcl/messages.hpp"

namespace vcl {

namespace {

HCURSOR currentCursor = 0;

// What the user is told of a picture refused or lost: the cause where the
// platform knows it, else the plain refusal or failure.
std::string noPictureMessage(platform::Platform::ScreenRead answer, const platform::ScreenTrouble& trouble) {
    using Cause = platform::ScreenTrouble::Cause;
    switch (trouble.cause) {
        case Cause::RefusalKept: return messages::kScreenPictureRefusalKept;
        case Cause::NoPicturesFolder:
            return messages::kScreenNoPicturesFolderPrefix + trouble.detail + messages::kScreenNoPicturesFolderSuffix;
        case Cause::NoPortalBackend:
            return messages::kScreenNoPortalBackendPrefix + trouble.detail + messages::kScreenNoPortalBackendSuffix;
        case Cause::PortalSilent: return messages::kScreenPortalSilent;
        case Cause::SharingAsked:
        case Cause::Unknown: break;
    }
    return answer == platform::Platform::ScreenRead::Denied ? messages::kScreenPictureDenied
                                                            : messages::kScreenPictureFailed;
}

// The desktop's question: to share the screen for live frames, or to take screenshots.
std::string askingMessage(const platform::ScreenTrouble& trouble) {
    return trouble.cause == platform::ScreenTrouble::Cause::SharingAsked ? messages::kScreenSharingAsked
                                                                          : messages::kScreenAsksUser;
}

}  // namespace

HCURSOR LoadCursor(const char* resourceName) { return OS().loadCursor(resourceName); }

void SetCursor(HCURSOR cursor) {
    currentCursor = cursor;
    OS().setCursor(cursor);
}

void RestoreArrowCursor() {
    if (currentCursor != 0) SetCursor(0);
}

HDC GetDC(std::nullptr_t) { return HDC{true}; }

// Sampling starts here: a desktop that hands out pictures is asked for one.
void CheckScreenReadable() {
    const platform::Platform::ScreenReach reach = OS().beginScreenReads();
    if (Application->screenLimitationTold) return;
    Application->screenLimitationTold = true;
    switch (reach) {
        case platform::Platform::ScreenReach::Whole: return;
        case platform::Platform::ScreenReach::OwnWindowsOnly: throw Exception(messages::kScreenOnlyOwnWindows);
        case platform::Platform::ScreenReach::Nothing: throw Exception(messages::kScreenSourceUnavailable);
    }
}
void ReleaseDC(std::nullptr_t, HDC) {}

// Copies w x h screen pixels from (srcX, srcY); what lies off every screen is
// black. Without a picture of the screen (one asked for and not yet come, or
// none to be had) the caller's work ends silently, so that nothing black is
// taken for a colour; a picture refused or lost is said once.
void BitBlt(TCanvas& dest, int x, int y, int w, int h, HDC src, int srcX, int srcY, unsigned) {
    using platform::Platform;
    if (!src.screen || w <= 0 || h <= 0) return;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    const Platform::ScreenRead answer = OS().readScreen({srcX, srcY, w, h}, pixels.data());
    switch (answer) {
        case Platform::ScreenRead::Done: break;
        case Platform::ScreenRead::NoPicture: Abort();
        case Platform::ScreenRead::Denied:
        case Platform::ScreenRead::Failed: throw Exception(noPictureMessage(answer, OS().screenTrouble()));
        case Platform::ScreenRead::AwaitsUser: throw Exception(askingMessage(OS().screenTrouble()));
    }
    dest.CopyPixels(x, y, w, h, pixels.data());
}

HRGN CreatePolygonRgn(const Point* points, int count, PolyFillMode) {
    return HRGN{std::vector<Point>(points, points + count)};
}

// The region is in the form's units; the window's is in device pixels.
void SetWindowRgn(TForm* form, HRGN region, bool) {
    std::vector<Point> devicePolygon;
    for (const Point p : region.polygon) devicePolygon.push_back(form->scale().toDevice(p));
    OS().setRegion(form->windowId(), devicePolygon);
}

}  // namespace vcl
