// Where a notification's text goes; all outputs carry the same text.  They
// are done report, status bar, message window, except that the status bar
// goes first where statusFirst says so; the message window, modal, is always
// last.
#pragma once

struct TTextOutputs {
    bool report = false;      // R: one time-stamped line in the report
    bool status = false;      // S: the status bar text (and its hint)
    bool message = false;     // M: the modal message window over the main window
    bool statusFirst = false; // S before R
    constexpr bool any() const { return report || status || message; }
    bool operator==(const TTextOutputs&) const = default;
};

// The combinations in use.
inline constexpr TTextOutputs cOutReport{true, false, false};
inline constexpr TTextOutputs cOutReportStatus{true, true, false};
inline constexpr TTextOutputs cOutStatusReport{true, true, false, true};
inline constexpr TTextOutputs cOutMessage{false, false, true};
inline constexpr TTextOutputs cOutAll{true, true, true};
