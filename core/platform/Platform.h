#pragma once

#include <initializer_list>

enum class Platform { Android, Ios, MacOs, Windows, Linux, Fuchsia };

Platform currentPlatform();
bool isPlatformIn(std::initializer_list<Platform> platforms);
// Linux, Windows and macOS: the branches for a desktop with a window, a tray and a login item.
bool isDesktop();
