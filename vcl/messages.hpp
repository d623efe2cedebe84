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

}  // namespace vcl::messages
