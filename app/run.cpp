// The application object, the main window, the hidden frame window, then the
// event loop until the main window closes.
#include "app/run.hpp"

#include <cstdio>
#include <memory>
#include <optional>

#include "platform/command_line/command_line.hpp"
#include "platform/platform.hpp"
#include "tintara/tintara.hpp"
#include "vcl/application.hpp"
#include "vrect_dlg/vrect.hpp"

namespace app {
namespace {

constexpr const char* kProgram = "tintara";

// A start-up that fails must not look like success: the message goes to the
// error box where one can be shown, always to standard error, and the exit
// code says so.
int startupFailed(const std::string& message, vcl::TApplication* application) {
    std::fprintf(stderr, "%s: %s\n", kProgram, vcl::ErrorBoxText(message).c_str());
    if (application) application->ShowException(message);
    return 1;
}

constexpr const char* kUsage =
    "Usage: tintara [--display NAME]\n"
    "A colour picker: take a colour from anywhere on the screen with the eyedropper,\n"
    "from the palette or the sliders, and copy it as #RRGGBB or RRGGBB.\n"
    "\n"
    "  --display NAME, -display NAME  the X display to use (default: $DISPLAY)\n"
    "  -h, --help                     show this help and exit\n"
    "  --version                      show the version and exit\n"
    "\n"
    "Long options may be abbreviated while they stay unambiguous, as --vers for --version.\n";

using platform::CommandLine;

// What the command line asks for, when it is not the picker itself; nullopt to run.
std::optional<int> answerCommandLine(const CommandLine& line) {
    switch (line.action) {
        case CommandLine::Action::Run: return std::nullopt;
        case CommandLine::Action::Help: std::fputs(kUsage, stdout); return 0;
        case CommandLine::Action::Version: std::printf("%s %s\n", kProgram, TINTARA_VERSION); return 0;
        case CommandLine::Action::Misuse:
            std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", kProgram, line.problem.c_str(), kProgram);
            return 2;
    }
    return 2;
}

}  // namespace

int run(const std::vector<std::string>& arguments) {
    const CommandLine line = platform::parseCommandLine(arguments);
    if (const std::optional<int> answered = answerCommandLine(line)) return *answered;

    std::string whyNot;
    const std::unique_ptr<platform::Platform> os = platform::createPlatform(line.display, whyNot);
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
