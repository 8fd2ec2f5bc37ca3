// The JSON output of one port's run (--json): one object per notification,
// then one result object.
#pragma once

#include "station/isoTime.h"

#include "station/portOutput.h"

#include <cstdint>
#include <ostream>
#include <string>

class TJsonOutput final : public IPortOutput {
  public:
    // noteWidth: the longest line of a note on a terminal; 0: a note a line.
    TJsonOutput(std::ostream& out, std::ostream& err, std::string port, std::size_t noteWidth = 0);

    void reportLine(const std::string&) override {}
    void notification(const TNotification& n, const TNotifyRendering& r) override;
    void finished(const TPortResult& result) override;

  private:
    std::ostream& FOut;
    std::ostream& FErr;
    std::string FPort;
    std::size_t FNoteWidth;
};

// The result object of --json (one line, no line break): "time" (when it
// was written), "port", "result", "exit", "restarts", "elapsed_ms", "reason"
// (after an abort), "text", "slot", "hint" (where there is one).  What
// became of the logger: "bootloader" ("not_switched", "maybe_switched",
// "did_not_enter", "switched", "already_in"), "records_written" (exact:
// every echo is counted; "records_exact" is always true), "records_total"
// (the records of the image chosen, also when "info" wrote none; 0 before
// an image was chosen), "logger_at_end" ("bootloader", "application",
// "unknown") and "version_after" (the version the restarted logger reports,
// "V2.08", or null).  Who the logger is: "class", "platform", "print" (its
// codes, null where it did not tell them) with "class_name",
// "platform_name", "print_name" (their names in the tables, null where
// they have none) and "version_before" (its firmware's version before the
// update, null where it told none); "image_version" of the image chosen, or
// null.
std::string resultJson(const TPortResult& result);

// The result object of a run that ended before any port ran (a usage
// error, an image file that cannot be used, a log folder that cannot be
// written, no port found): "port" is null, "exit" the run's status,
// "result" "usage" (2), "error" (1) or "abort" (a session's reason, also in
// "reason"), "text" why.
std::string refusedRunJson(int exitCode, const std::string& text);

// That of a run that found no port to run on (--all, and "ports" lists
// none): "exit" and "reason" 10.
std::string noPortResultJson(const std::string& why);
