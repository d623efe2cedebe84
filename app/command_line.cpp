// -h/--help, --version and -display NAME/--display=NAME; anything else is a misuse.
#include "app/command_line.hpp"

namespace app {
namespace {

// The prefix is cut off by its own length, so "--display=:1" leaves ":1".
constexpr const char* kDisplayEquals = "--display=";

}  // namespace

// Arguments are read left to right. Help wins over version in either order, a later display name
// replaces an earlier one, and the first misuse ends parsing.
CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    auto misuse = [&line](const std::string& problem) {
        line.action = CommandLine::Action::Misuse;
        line.problem = problem;
        return line;
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (a == "-h" || a == "--help") {
            line.action = CommandLine::Action::Help;
        } else if (a == "--version") {
            // Only a line still set to Run becomes Version, so "--help --version" stays Help.
            if (line.action == CommandLine::Action::Run) line.action = CommandLine::Action::Version;
        } else if (a == "-display") {
            if (i + 1 == arguments.size()) return misuse("-display needs the name of a display");
            // Takes the next argument whatever it is, so "-display -h" names a display "-h".
            line.display = arguments[++i];
        } else if (a.starts_with(kDisplayEquals)) {
            line.display = a.substr(std::string(kDisplayEquals).size());
            // An empty name after the = is a misuse, unlike leaving the option out.
            if (line.display.empty()) return misuse("--display= needs the name of a display");
        } else {
            return misuse("unknown argument '" + a + "'");
        }
    }
    return line;
}

std::string usageText(const std::string& program) {
    return "Usage: " + program + " [-display NAME]\n"
           "A colour picker: take a colour from anywhere on the screen with the eyedropper,\n"
           "from the palette or the sliders, and copy it as #RRGGBB or RRGGBB.\n"
           "\n"
           "  -display NAME, --display=NAME  the X display to use (default: $DISPLAY)\n"
           "  -h, --help                     show this help and exit\n"
           "  --version                      show the version and exit\n";
}

}  // namespace app
