// The window classes of the Win32 program's own windows; the test driver
// finds the windows by them (the controls by desktop/uControlIds.h).
#pragma once

inline constexpr const wchar_t* cMainClass = L"Tarvek2UpdateMain";
inline constexpr const wchar_t* cPanelClass = L"Tarvek2UpdatePanel";
inline constexpr const wchar_t* cReportClass = L"Tarvek2UpdateReport";
inline constexpr const wchar_t* cMessageClass = L"Tarvek2UpdateMessage";
inline constexpr const wchar_t* cOverviewClass = L"Tarvek2UpdateOverview";
inline constexpr const wchar_t* cStationClass = L"Tarvek2Station";
inline constexpr const wchar_t* cRowReportClass = L"Tarvek2StationRowReport";
