// The portal source on a real message bus: a private dbus-daemon and the
// stand-in portal answering with a refusal, a failure or a picture, driven as
// the X11 event loop drives it (poll on its descriptor, a read every tick).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/portal/portal_source.hpp"
#include "tests/unit/portal/png_files.hpp"

extern char** environ;

namespace {

using platform::Rect;
using platform::ScreenSource;
using Read = platform::Platform::ScreenRead;
using Clock = std::chrono::steady_clock;
using portal_test::ScratchFolder;

constexpr auto kDeadline = std::chrono::seconds(20);
constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr Rect kRoot{0, 0, 8, 6};

// A child process, ended when it goes out of scope.
class Child {
public:
    Child() = default;
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv, int stdoutFd = -1) {
        std::vector<std::string> env(extraEnv);
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        std::vector<char*> args, envp;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        args.push_back(nullptr);
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
        if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    Child(Child&& other) noexcept : pid_(std::exchange(other.pid_, -1)) {}
    Child& operator=(Child&& other) noexcept {
        std::swap(pid_, other.pid_);
        return *this;
    }
    ~Child() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    bool running() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};

// A session bus of our own, which activates the stand-in from its service folder.
class PortalBusTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder.path().empty());
        std::filesystem::create_directory(services());
        std::filesystem::create_directory(pictures());
        writeBackends();
        writeConfig();
        startBus();
        ASSERT_FALSE(address.empty()) << "no dbus-daemon";
        const char* before = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        savedAddress = before ? std::optional<std::string>(before) : std::nullopt;
        setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
        ASSERT_GE(sd_bus_open_user(&observer), 0);
        setenv("XDG_DESKTOP_PORTAL_DIR", folder.file("portals").c_str(), 1);
        setenv("XDG_CURRENT_DESKTOP", "GNOME", 1);
    }

    void TearDown() override {
        sd_bus_flush_close_unref(observer);
        unsetenv("XDG_DESKTOP_PORTAL_DIR");
        if (savedAddress)
            setenv("DBUS_SESSION_BUS_ADDRESS", savedAddress->c_str(), 1);
        else
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

    std::string services() const { return folder.file("services"); }
    std::string pictures() const { return folder.file("pictures"); }

    // The portal's backends here: one for GNOME, none for any other desktop.
    void writeBackends() {
        std::filesystem::create_directory(folder.file("portals"));
        std::ofstream(folder.file("portals/gnome.portal"))
            << "[portal]\nDBusName=org.freedesktop.impl.portal.desktop.gnome\n"
               "Interfaces=org.freedesktop.impl.portal.Screenshot;\nUseIn=gnome\n";
    }

    void writeConfig() {
        std::ofstream(folder.file("bus.conf"))
            << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>session</type><listen>unix:dir=" << folder.path() << "</listen>"
            << "<servicedir>" << services() << "</servicedir>"
            << "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
               "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
    }

    // The stand-in, activated by the bus, writes its copies into pictures().
    void startBus() {
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        bus = Child({"dbus-daemon", "--nofork", "--print-address", "--config-file=" + folder.file("bus.conf")},
                    {"TMPDIR=" + pictures()}, out[1]);
        close(out[1]);
        std::FILE* printed = fdopen(out[0], "r");
        char line[512] = {};
        if (bus.running() && std::fgets(line, sizeof line, printed)) address = line;
        std::fclose(printed);
        address.erase(address.find_last_not_of('\n') + 1);
    }

    void startStandin(const std::vector<std::string>& mode) {
        std::vector<std::string> argv = {PORTAL_STANDIN};
        argv.insert(argv.end(), mode.begin(), mode.end());
        standin = Child(argv, {"TMPDIR=" + pictures()});
        ASSERT_TRUE(awaitPortal(true));
    }

    // Activated by the bus, after `delay` seconds when the portal is slow to start.
    void installStandinService(const std::string& picture, int delay = 0) {
        std::ofstream(services() + "/org.freedesktop.portal.Desktop.service")
            << "[D-BUS Service]\nName=" << kPortalName << "\nExec=/bin/sh -c \"sleep " << delay << "; exec "
            << PORTAL_STANDIN << " --png " << picture << "\"\n";
    }

    bool portalOwned() {
        int owned = 0;
        sd_bus_message* reply = nullptr;
        if (sd_bus_call_method(observer, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                               "NameHasOwner", nullptr, &reply, "s", kPortalName) >= 0)
            sd_bus_message_read(reply, "b", &owned);
        sd_bus_message_unref(reply);
        return owned != 0;
    }

    bool awaitPortal(bool owned) {
        for (const auto end = Clock::now() + kDeadline; Clock::now() < end; usleep(10'000))
            if (portalOwned() == owned) return true;
        return false;
    }

    // Ends whatever process owns the portal's name, as a crash would.
    void killPortal() {
        std::uint32_t pid = 0;
        sd_bus_message* reply = nullptr;
        ASSERT_GE(sd_bus_call_method(observer, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                     "GetConnectionUnixProcessID", nullptr, &reply, "s", kPortalName),
                  0);
        sd_bus_message_read(reply, "u", &pid);
        sd_bus_message_unref(reply);
        ASSERT_GT(pid, 0u);
        kill(static_cast<pid_t>(pid), SIGKILL);
        ASSERT_TRUE(awaitPortal(false));
    }

    std::vector<std::string> filesIn(const std::string& dir) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
        return names;
    }

    ScratchFolder folder;
    Child bus;
    Child standin;
    std::string address;
    std::optional<std::string> savedAddress;
    sd_bus* observer = nullptr;
};

// One turn of the program's loop: poll the source's descriptor as long as it asks, at most a tick.
void pollOnce(ScreenSource& source, int tickMs) {
    const int asked = source.pollTimeoutMs();
    pollfd fd{source.pollFd(), source.pollEvents(), 0};
    poll(&fd, 1, asked < 0 ? tickMs : std::min(asked, tickMs));
    source.onPollReady();
}

// Reads every tick, as the eyedropper does, until something other than NoPicture comes.
Read readUntilAnswered(ScreenSource& source, Rect r, std::uint32_t* out) {
    for (const auto end = Clock::now() + kDeadline;;) {
        const Read read = source.read(r, out);
        if (read != Read::NoPicture || Clock::now() > end) return read;
        pollOnce(source, 100);
    }
}

std::unique_ptr<ScreenSource> open() {
    std::string whyNot;
    auto source = platform::portal::openPortal(whyNot);
    EXPECT_TRUE(source) << whyNot;
    return source;
}

TEST_F(PortalBusTest, NoPortalMeansNoSource) {
    std::string whyNot;
    EXPECT_FALSE(platform::portal::openPortal(whyNot));
    EXPECT_THAT(whyNot, testing::HasSubstr(kPortalName));
}

TEST_F(PortalBusTest, RefusalAndFailureAreSaidOnce) {
    struct Case {
        const char* mode;
        Read said;
    };
    for (const Case& c : {Case{"--cancel", Read::Denied}, Case{"--fail", Read::Failed}}) {
        startStandin({c.mode});
        const auto source = open();
        ASSERT_TRUE(source);
        std::vector<std::uint32_t> out(36, 0xDEAD);
        for (int sampling = 0; sampling < 2; ++sampling) {
            source->begin(kRoot);
            EXPECT_EQ(readUntilAnswered(*source, {2, 2, 6, 6}, out.data()), c.said) << c.mode;
            EXPECT_EQ(source->read({2, 2, 6, 6}, out.data()), Read::NoPicture) << c.mode;
        }
        EXPECT_EQ(out, std::vector<std::uint32_t>(36, 0xDEAD));
        standin = Child();
        ASSERT_TRUE(awaitPortal(false));
    }
}

// A picture twice the root's size, as at output scale 2: each root pixel's
// 2x2 device pixels differ, and the block reads device pixels.
std::vector<std::uint32_t> scaledPicture() {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < kRoot.height * 2; ++y)
        for (int x = 0; x < kRoot.width * 2; ++x) pixels.push_back(static_cast<std::uint32_t>(0xCC0000 | x << 8 | y));
    return pixels;
}

TEST_F(PortalBusTest, ThePictureIsSampledAndItsFileDeleted) {
    const std::string picture = folder.file("desktop.png");
    ASSERT_TRUE(portal_test::writeRgbPng(picture, kRoot.width * 2, kRoot.height * 2, scaledPicture()));
    startStandin({"--png", picture});
    const auto source = open();
    ASSERT_TRUE(source);
    for (int sampling = 0; sampling < 2; ++sampling) {
        source->begin(kRoot);
        std::vector<std::uint32_t> out(4);
        ASSERT_EQ(readUntilAnswered(*source, {2, 1, 2, 2}, out.data()), Read::Done);
        // The tip, root (3, 2), is device pixel (6, 4); the block steps one device pixel.
        EXPECT_EQ(out, (std::vector<std::uint32_t>{0xCC0503, 0xCC0603, 0xCC0504, 0xCC0604}));
        EXPECT_EQ(source->read({2, 1, 2, 2}, out.data()), Read::Done);
        EXPECT_THAT(filesIn(pictures()), testing::IsEmpty());
    }
}

// A portal that names a file it did not write for us: the file is refused and left alone.
TEST_F(PortalBusTest, AFileThatIsNoPictureIsLeftWhereItIs) {
    const std::string picture = folder.file("desktop.png");
    ASSERT_TRUE(portal_test::writeRgbPng(picture, kRoot.width * 2, kRoot.height * 2, scaledPicture()));
    const std::string text = folder.file("precious.txt");
    std::ofstream(text) << "precious\n";
    const std::string fifo = folder.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string link = folder.file("link.png");
    std::filesystem::create_symlink(picture, link);
    for (const std::string& named : {text, fifo, link}) {
        startStandin({"--name", named});
        const auto source = open();
        ASSERT_TRUE(source);
        source->begin(kRoot);
        std::vector<std::uint32_t> out(1);
        EXPECT_EQ(readUntilAnswered(*source, {3, 2, 1, 1}, out.data()), Read::Failed) << named;
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(named))) << named;
        EXPECT_TRUE(std::filesystem::exists(picture)) << named;
        standin = Child();
        ASSERT_TRUE(awaitPortal(false));
    }
}

TEST_F(PortalBusTest, APortalThatLeftIsStartedAgain) {
    const std::string picture = folder.file("desktop.png");
    ASSERT_TRUE(portal_test::writeRgbPng(picture, kRoot.width * 2, kRoot.height * 2, scaledPicture()));
    installStandinService(picture);
    const auto source = open();   // activates it
    ASSERT_TRUE(source);
    killPortal();
    // The program's loop sees the owner go before the next press.
    pollfd fd{source->pollFd(), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(std::chrono::milliseconds(kDeadline).count()));
    source->onPollReady();
    source->begin(kRoot);
    std::vector<std::uint32_t> out(1);
    EXPECT_EQ(readUntilAnswered(*source, {3, 2, 1, 1}, out.data()), Read::Done);
    EXPECT_EQ(out[0], 0xCC0604u);
}

// The startup check gives up waiting before the portal is there, and the
// first sampling asks it once it is.
TEST_F(PortalBusTest, APortalSlowToStartIsAskedOnceThere) {
    const std::string picture = folder.file("desktop.png");
    ASSERT_TRUE(portal_test::writeRgbPng(picture, kRoot.width * 2, kRoot.height * 2, scaledPicture()));
    installStandinService(picture, 5);
    const auto source = open();
    ASSERT_TRUE(source);
    EXPECT_FALSE(portalOwned());
    source->begin(kRoot);
    std::vector<std::uint32_t> out(1);
    EXPECT_EQ(readUntilAnswered(*source, {3, 2, 1, 1}, out.data()), Read::Done);
    EXPECT_EQ(out[0], 0xCC0604u);
}

// GNOME's backend can leave the first request after its start unanswered,
// though it saved the picture: the request is asked again, and the picture
// the lost one left goes with the one that came; a picture of the same name
// that was there before stays.
TEST_F(PortalBusTest, ALostRequestIsAskedAgainAndLeavesNothingBehind) {
    const std::string picture = folder.file("desktop.png");
    ASSERT_TRUE(portal_test::writeRgbPng(picture, kRoot.width * 2, kRoot.height * 2, scaledPicture()));
    ASSERT_TRUE(portal_test::writeRgbPng(pictures() + "/Screenshot.png", kRoot.width, kRoot.height,
                                         std::vector<std::uint32_t>(kRoot.width * kRoot.height, 0x123456)));
    startStandin({"--png", picture, "--numbered", "--lose", "1"});
    const auto start = Clock::now();   // the source counts its wait from its opening
    const auto source = open();
    ASSERT_TRUE(source);
    source->begin(kRoot);
    std::vector<std::uint32_t> out(1);
    EXPECT_EQ(readUntilAnswered(*source, {3, 2, 1, 1}, out.data()), Read::Done);
    EXPECT_EQ(out[0], 0xCC0604u);
    const auto waited = Clock::now() - start;
    EXPECT_GE(waited, std::chrono::seconds(3));
    EXPECT_LT(waited, std::chrono::seconds(8));
    EXPECT_THAT(filesIn(pictures()), testing::ElementsAre("Screenshot.png"));
}

// The first request answered after the second one's answer counted: its
// picture is deleted when it comes.
TEST_F(PortalBusTest, AFirstAnswerAfterTheSecondLeavesNoPicture) {
    const std::string picture = folder.file("desktop.png");
    ASSERT_TRUE(portal_test::writeRgbPng(picture, kRoot.width * 2, kRoot.height * 2, scaledPicture()));
    startStandin({"--png", picture, "--late-first", "4"});
    const auto source = open();
    ASSERT_TRUE(source);
    source->begin(kRoot);
    std::vector<std::uint32_t> out(1);
    EXPECT_EQ(readUntilAnswered(*source, {3, 2, 1, 1}, out.data()), Read::Done);
    EXPECT_EQ(out[0], 0xCC0604u);
    for (const auto end = Clock::now() + kDeadline; !filesIn(pictures()).empty() && Clock::now() < end;)
        pollOnce(*source, 100);
    EXPECT_THAT(filesIn(pictures()), testing::IsEmpty());
}

// Asked twice and answered never: within 10 s the portal does not answer,
// or, on a desktop the portal has no backend for, says so.
TEST_F(PortalBusTest, APortalThatNeverAnswersIsToldWithinTenSeconds) {
    using Cause = platform::ScreenTrouble::Cause;
    struct Case {
        const char* desktop;
        platform::ScreenTrouble trouble;
    };
    startStandin({"--silent"});
    for (const Case& c : {Case{"GNOME", {Cause::PortalSilent, ""}}, Case{"Weston", {Cause::NoPortalBackend, "Weston"}}}) {
        setenv("XDG_CURRENT_DESKTOP", c.desktop, 1);
        const auto source = open();
        ASSERT_TRUE(source);
        const auto start = Clock::now();
        source->begin(kRoot);
        std::vector<std::uint32_t> out(1);
        EXPECT_EQ(readUntilAnswered(*source, {3, 2, 1, 1}, out.data()), Read::Failed) << c.desktop;
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(10)) << c.desktop;
        EXPECT_EQ(source->trouble(), c.trouble) << c.desktop;
    }
}

}  // namespace
