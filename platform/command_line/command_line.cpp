// getopt_long_only keeps its state in globals: optind is set to 0 before each
// read, which makes both glibc and mingw-w64 start afresh, and opterr to 0, as
// the problems are worded here, in one line, and printed by the caller. The
// arguments are permuted as GNU programs do, so an operand anywhere is refused
// once the options are read.
#include "platform/command_line/command_line.hpp"

#include <getopt.h>

namespace platform {
namespace {

enum OptionId { kHelp = 'h', kVersion = 256, kDisplay };

constexpr option kLongOptions[] = {
    {"display", required_argument, nullptr, kDisplay},
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {nullptr, 0, nullptr, 0},
};

// The leading ':' tells a missing value (':') from an unknown option ('?').
constexpr const char* kShortOptions = ":h";

// The word getopt is about to read: the next one from optind that looks like an
// option (operands before it are moved behind it), or the one whose letters it is
// still reading.
std::string nextOptionWord(char* const* argv, int argc) {
    for (int i = optind > 0 ? optind : 1; i < argc; ++i)
        if (argv[i][0] == '-' && argv[i][1] != '\0') return argv[i];
    return {};
}

// getopt's '?': an option it does not know, or a value given to one that takes none.
std::string notUnderstood(const std::string& word) {
    const std::size_t equals = word.find('=');
    if ((optopt == kHelp || optopt == kVersion) && equals != std::string::npos)
        return "option '" + word.substr(0, equals) + "' takes no value";
    return "unknown option '" + word + "'";
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    std::vector<std::string> words{"tintara"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());

    CommandLine line;
    auto misuse = [&line](std::string problem) {
        line.action = CommandLine::Action::Misuse;
        line.problem = std::move(problem);
        return line;
    };
    optind = 0;
    opterr = 0;
    for (;;) {
        const std::string word = nextOptionWord(argv.data(), argc);
        const int id = getopt_long_only(argc, argv.data(), kShortOptions, kLongOptions, nullptr);
        if (id == -1) break;
        switch (id) {
            case kHelp: line.action = CommandLine::Action::Help; break;
            case kVersion:
                if (line.action == CommandLine::Action::Run) line.action = CommandLine::Action::Version;
                break;
            case kDisplay:
                if (*optarg == '\0') return misuse("option '--display' needs the name of a display");
                line.display = optarg;
                break;
            case ':': return misuse("option '" + word + "' needs the name of a display");
            default: return misuse(notUnderstood(word));
        }
    }
    if (optind < argc) return misuse("unexpected argument '" + std::string(argv[optind]) + "'");
    return line;
}

}  // namespace platform
