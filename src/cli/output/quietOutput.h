// The quiet output of one port's run (--quiet): only the line of the final
// outcome.
#pragma once

#include "station/portOutput.h"

#include <ostream>

class TQuietOutput final : public IPortOutput {
  public:
    // noteWidth: the longest line of a note on a terminal; 0: a note a line.
    TQuietOutput(std::ostream& out, std::ostream& err, std::size_t noteWidth = 0)
        : FOut(out), FErr(err), FNoteWidth(noteWidth) {}

    void reportLine(const std::string&) override {}
    void notification(const TNotification&, const TNotifyRendering&) override {}
    void finished(const TPortResult& result) override;

  private:
    std::ostream& FOut;
    std::ostream& FErr;
    std::size_t FNoteWidth;
};
