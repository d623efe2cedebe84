// The application object, the main window, the hidden frame window, then the
// event loop until the main window closes.
#include "app/run.hpp"

#include <cstdio>
#include <memory>

#include "platform/platform.hpp"
#include "tintara/tintara.hpp"
#include "vcl/application.hpp"
#include "vrect_dlg/vrect.hpp"

namespace app {
namespace {

// A start-up that fails must not look like success: the message goes to the
// error box where one can be shown, always to standard error, and the exit
// code says so.
int startupFailed(const std::string& message, vcl::TApplication* application) {
    std::fprintf(stderr, "%s\n", vcl::ErrorBoxText(message).c_str());
    if (application) application->ShowException(message);
    return 1;
}

}  // namespace

int run() {
    std::string whyNot;
    const std::unique_ptr<platform::Platform> os = platform::createPlatform(whyNot);
    if (!os) return startupFailed(whyNot, nullptr);

    vcl::TApplication application(*os);
    try {
        application.Initialize();
        application.CreateForm<tintara::TDLG_TINTARA>();
        application.CreateForm<vrect_dlg::TVRECT>();
    } catch (const std::exception& e) {
        return startupFailed(e.what(), &application);
    }
    // Losing the display is a failure, not a close; the platform has said why.
    return application.Run() ? 0 : 1;
}

}  // namespace app
