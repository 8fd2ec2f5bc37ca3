/*
 * Picks the station folder on Linux: $XDG_DATA_HOME/tarvek2/station, else
 * $HOME/.local/share/tarvek2/station.
 */
#include "station/stationDesk.h"

#include <cstdlib>
#include <filesystem>

std::string defaultStationFolder() {
    namespace fs = std::filesystem;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return (fs::path(data) / "tarvek2" / "station").string();
    // An unset or empty HOME falls back to ".", so the folder is relative to the working
    // directory.
    const char* home = std::getenv("HOME");
    return (fs::path(home && *home ? home : ".") / ".local" / "share" / "tarvek2" / "station")
        .string();
}
