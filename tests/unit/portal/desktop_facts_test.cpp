// Which backend the portal picks for this desktop, and where the user's
// pictures go: the rules of the portal's *.portal files and of user-dirs.dirs.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/portal/desktop_facts.hpp"

namespace {

using platform::portal::backendFor;
using platform::portal::parsePortalFile;
using platform::portal::picturesFolderOf;
using platform::portal::PortalBackend;

// The Screenshot interface name, which the parsed file lists second and every backend lookup below
// asks for.
constexpr const char* kScreenshot = "org.freedesktop.impl.portal.Screenshot";

TEST(PortalBackends, AFileNamesItsBackendInterfacesAndDesktops) {
    // Only the [portal] group counts: the later [other] group's DBusName does not replace the kde
    // one, and the comment line is skipped. Interfaces split at each ';'.
    const std::optional<PortalBackend> kde = parsePortalFile(
        "# a comment\n[portal]\nDBusName=org.freedesktop.impl.portal.desktop.kde\n"
        "Interfaces=org.freedesktop.impl.portal.Access;org.freedesktop.impl.portal.Screenshot\nUseIn=KDE\n"
        "[other]\nDBusName=not.this\n");
    ASSERT_TRUE(kde);
    EXPECT_EQ(kde->busName, "org.freedesktop.impl.portal.desktop.kde");
    EXPECT_EQ(kde->interfaces, (std::vector<std::string>{"org.freedesktop.impl.portal.Access", kScreenshot}));
    EXPECT_EQ(kde->useIn, std::vector<std::string>{"KDE"});
    // A file with no DBusName in [portal] yields nothing, even when it lists interfaces or has a
    // DBusName in another group.
    EXPECT_FALSE(parsePortalFile("[portal]\nInterfaces=a;b;\n"));
    EXPECT_FALSE(parsePortalFile("[elsewhere]\nDBusName=a.b\n"));
}

// As on Debian 12 with the GNOME, GTK, KDE and wlroots backends installed.
TEST(PortalBackends, TheBackendIsTheOneThatServesTheDesktopWithTheInterface) {
    // The gtk backend serves gnome but not Screenshot, so for GNOME only the gnome backend can
    // match.
    const std::vector<PortalBackend> installed = {
        {"org.freedesktop.impl.portal.desktop.gnome", {kScreenshot}, {"gnome"}},
        {"org.freedesktop.impl.portal.desktop.gtk", {"org.freedesktop.impl.portal.Access"}, {"gnome"}},
        {"org.freedesktop.impl.portal.desktop.kde", {kScreenshot}, {"KDE"}},
        {"org.freedesktop.impl.portal.desktop.wlr", {kScreenshot}, {"wlroots", "sway"}},
    };
    struct Case {
        const char* desktops;
        std::optional<std::string> backend;
    };
    // Desktops are a ':'-separated list matched without regard to case ("kde" finds "KDE"). The
    // first desktop with a backend wins: "sway:GNOME" gives wlr though gnome also serves GNOME,
    // while "ubuntu:GNOME" has no backend for ubuntu and falls through to GNOME. An empty list, or
    // one of empty names, finds none.
    for (const Case& c : {Case{"GNOME", "org.freedesktop.impl.portal.desktop.gnome"},
                          Case{"ubuntu:GNOME", "org.freedesktop.impl.portal.desktop.gnome"},
                          Case{"kde", "org.freedesktop.impl.portal.desktop.kde"},
                          Case{"sway:GNOME", "org.freedesktop.impl.portal.desktop.wlr"},
                          Case{"Weston", std::nullopt}, Case{"", std::nullopt}, Case{"::", std::nullopt}}) {
        EXPECT_EQ(backendFor(installed, kScreenshot, c.desktops), c.backend) << c.desktops;
    }
    // Only gtk serves Access, and only for gnome, so KDE finds no backend.
    EXPECT_EQ(backendFor(installed, "org.freedesktop.impl.portal.Access", "KDE"), std::nullopt);
}

TEST(PicturesFolder, UserDirsNameItElseItIsPicturesInTheHome) {
    struct Case {
        const char* userDirs;
        const char* folder;
    };
    // "$HOME" is replaced with the home given. An absolute quoted path is kept as it is. An
    // unquoted or relative value is ignored, and empty text falls back to Pictures in the home.
    for (const Case& c : {Case{"", "/home/u/Pictures"},
                          Case{"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/u/Bilder"},
                          Case{"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                               "XDG_PICTURES_DIR=\"/srv/pictures\"\n",
                               "/srv/pictures"},
                          Case{"XDG_PICTURES_DIR=$HOME/unquoted\n", "/home/u/Pictures"},
                          Case{"XDG_PICTURES_DIR=\"relative\"\n", "/home/u/Pictures"}}) {
        EXPECT_EQ(picturesFolderOf(c.userDirs, "/home/u"), c.folder) << c.userDirs;
    }
}

}  // namespace
