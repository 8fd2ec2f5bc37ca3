// A port's name as a column of a person's screen shows it when the whole
// name does not fit.  Ports are told apart by the part in which their names
// differ: two adapters on one hub are "/dev/serial/by-id/usb-..._0012A3F07-
// if00-port0" and "..._0012A3F12-if00-port0".  So the folders that every
// port shares go first, then what all the names share at their start and at
// their end, never the part that tells them apart.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class TPortLabels {
  public:
    // ports: every port the labels must tell apart.
    explicit TPortLabels(const std::vector<std::string>& ports);

    // The name without the folders that every port shares ("ttyUSB0" of
    // "/dev/ttyUSB0"; but "pts/5" of "/dev/pts/5": a name of a few
    // characters keeps its own folder); a port that is not among them stays
    // whole.
    std::string withoutFolder(const std::string& port) const;
    // The name in at most width characters: without the shared folders,
    // then the shared start and end cut where a mark ".." stands for them,
    // the differing middle kept whole.  Each cut falls where a part of the
    // name begins ("_", "-", "." or "/") when there is one.  Where even the
    // middle does not fit, its end (the end of the name) is kept.
    std::string label(const std::string& port, std::size_t width) const;
    // The narrowest width at which every label still shows its differing
    // middle with a little of what stands around it.
    std::size_t shortestWidth() const { return FShortest; }
    // The widest name without the shared folders.
    std::size_t widestName() const { return FWidest; }

  private:
    std::string FFolder; // shared by every port, up to its last "/"
    std::string FStart;  // shared by every name after the folder
    std::string FEnd;    // shared by every name after the folder, after FStart
    std::size_t FShortest = 0;
    std::size_t FWidest = 0;
};
