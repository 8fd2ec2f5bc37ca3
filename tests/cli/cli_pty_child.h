// Runs the built tarvek2-cli on a pseudo-terminal of a given size, as in a
// terminal window: standard output and error are the terminal (its
// controlling terminal, so that a change of size reaches it as SIGWINCH),
// and everything it writes is read into a TVtScreen as a terminal would show
// it.  Its settings live in a folder of its own (normal mode unless told).
#pragma once

#include "temp_folder.h"
#include "vt_screen.h"

#include <chrono>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

class TCliPtyChild {
  public:
    // settings: the text of its Quorvane/Vorn.conf (none when empty).
    TCliPtyChild(const std::string& program, const std::vector<std::string>& args, int columns,
                 int rows, const std::string& settings = {});
    ~TCliPtyChild(); // kills a child that is still running

    // Reads what the child writes until it has ended and its terminal is
    // drained, calling seen() after each piece that reached the screen.  The
    // exit status as a shell shows it, or -1 when the limit passed (the
    // child is then killed).
    int wait(std::chrono::milliseconds limit,
             const std::function<void(const TVtScreen&)>& seen = {});
    // The terminal's new size, as a terminal window that a person makes
    // narrower: the screen reflows, the child gets SIGWINCH.
    void resize(int columns, int rows);
    void signal(int sig) const;

    const TVtScreen& screen() const { return FScreen; }
    // Every byte the child wrote, as it came.
    const std::string& written() const { return FWritten; }

  private:
    bool readSome(int timeoutMs);

    TTempFolder FFolder{"tarvek2-cli-pty"};
    TVtScreen FScreen;
    std::string FWritten;
    int FMaster = -1;
    pid_t FPid = -1;
    bool FDone = false;
};
