/*
 * Picks the station folder as "Tarvek2 station" inside the user's documents folder, returned as
 * UTF-8.
 */
#include "serial/uText_win32.h"
#include "station/stationDesk.h"

#include <windows.h>

#include <shlobj.h>

#include <filesystem>

std::string defaultStationFolder() {
    wchar_t docs[MAX_PATH] = L".";
    // The call's result is not checked, and the buffer starts as ".".
    SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, docs);
    return toUtf8((std::filesystem::path(docs) / L"Tarvek2 station").wstring());
}
