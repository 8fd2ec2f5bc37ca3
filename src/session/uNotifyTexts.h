// What a front end does with each notification: the text, where it goes and
// the side effects.  The desktop program and the command-line updater both
// render through this, so they show the same words.
#pragma once

#include "images/uFWCatalog.h"
#include "images/uImageNames.h"
#include "session/uNotify.h"
#include "session/uTextOutputs.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

struct TNotifyRendering {
    bool handled = false; // false: a kind that is ignored
    std::string text;
    TTextOutputs outputs;
    int progress = -1;         // progress bar position to set (0..100), -1 none
    bool titlePercent = false; // application title := "<progress bar>%"
    bool endSession = false;   // back to idle before the outputs
    bool beep = false;         // short system beep after endSession
};

// portText is the text of the port box (the port the session was started for).
TNotifyRendering renderNotification(const TNotification& n, const TFWCatalog& catalog,
                                    const std::string& portText);

// Text of an abort reason.
std::string abortText(int reason, const std::string& portText);

// "Start at serial port \"<port>\"".
std::string startText(const std::string& portText);

// An image as the report names it: "Tarvek2 V2.08, A10e WLAN UART, BL3.0",
// "?" for a code without a name.
std::string imageName(const TBl3FileHeader& header);

// A report line: "hh-nn-ss -> text".
std::string reportLine(const std::tm& localTime, const std::string& text);

// One line of the report: its text, the local time it was added at, and the
// kind of the notification it renders (none for the program's own lines:
// the start text, a file that cannot be read).
struct TReportLine {
    std::tm time{};
    std::string text;
    std::optional<std::uint32_t> kind;
    std::string line() const { return reportLine(time, text); }
};
