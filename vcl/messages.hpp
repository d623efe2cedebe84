// The class library's messages, in the German of the toolkit the program was
// written for. The error box shows them as they stand, with its full stop.
#pragma once

namespace vcl::messages {

inline constexpr const char* kClipboardBusy = "Zwischenablage kann nicht geöffnet werden";
inline constexpr const char* kNoTimer = "Nicht genügend Timer verfügbar";
inline constexpr const char* kApiFailed = "Eine Win32-API-Funktion ist fehlgeschlagen";
inline constexpr const char* kOsErrorPrefix = "Win32-Fehler. Code: ";
inline constexpr const char* kResourceMissingPrefix = "Ressource ";
inline constexpr const char* kResourceMissingSuffix = " nicht gefunden";
inline constexpr const char* kScreenOnlyOwnWindows =
    "Dieser X-Server läuft unter einem Wayland-Compositor, der X-Programmen das Lesen "
    "des Bildschirms nicht erlaubt: die Pipette sieht außerhalb ihrer eigenen Fenster nur Schwarz";
inline constexpr const char* kScreenSourceUnavailable =
    "Die gewählte Bildschirmquelle steht nicht zur Verfügung: die Pipette kann den Bildschirm nicht lesen";
inline constexpr const char* kScreenPictureDenied =
    "Die Bildschirmaufnahme wurde abgelehnt: die Pipette kann den Bildschirm nicht lesen";
inline constexpr const char* kScreenPictureFailed =
    "Die Bildschirmaufnahme des Desktops ist fehlgeschlagen: die Pipette kann den Bildschirm nicht lesen";
// A refusal the desktop keeps: every later press is refused at once, until
// the permission store forgets it.
inline constexpr const char* kScreenPictureRefusalKept =
    "Die Bildschirmaufnahme wurde abgelehnt, und der Desktop hat sich die Antwort gemerkt: die Pipette "
    "kann den Bildschirm nicht lesen. Die Antwort vergessen lässt ihn wieder fragen: gdbus call --session "
    "--dest org.freedesktop.impl.portal.PermissionStore --object-path /org/freedesktop/impl/portal/PermissionStore "
    "--method org.freedesktop.impl.portal.PermissionStore.DeletePermission screenshot screenshot ''";
inline constexpr const char* kScreenNoPicturesFolderPrefix =
    "Die Bildschirmaufnahme des Desktops ist fehlgeschlagen: es gibt den Ordner nicht, in dem er "
    "Bildschirmfotos ablegt (";
inline constexpr const char* kScreenNoPicturesFolderSuffix = "). Ist er angelegt, kann die Pipette den Bildschirm lesen";
inline constexpr const char* kScreenNoPortalBackendPrefix =
    "Die Bildschirmaufnahme des Desktops ist fehlgeschlagen: das Desktop-Portal hat kein Backend für den Desktop ";
inline constexpr const char* kScreenNoPortalBackendSuffix = ", die Pipette kann den Bildschirm nicht lesen";
inline constexpr const char* kScreenPortalSilent =
    "Das Desktop-Portal antwortet nicht: die Pipette kann den Bildschirm nicht lesen";
inline constexpr const char* kScreenAsksUser =
    "Der Desktop fragt, ob die Pipette den Bildschirm lesen darf. Bitte antworten und die Pipette dann neu drücken";
// A cancelled share is kept until the program ends: the next run asks again.
inline constexpr const char* kScreenSharingAsked =
    "Der Desktop fragt, ob die Pipette den Bildschirm teilen darf. Bitte antworten und die Pipette dann neu "
    "drücken. Ohne Freigabe nimmt sie bis zum nächsten Programmstart bei jedem Druck ein Standbild";

}  // namespace vcl::messages
