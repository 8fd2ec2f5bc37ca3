// The record of a shift: with --log-dir, every run ("update" and "station")
// appends one line per logger to results.csv in that folder, as the logger's
// run ends: when, which port, the logger's class and version before and
// after, the image, the result word, the exit status, the records written
// and how long it took.  A spreadsheet opens the file as it is: comma
// separated, a header line, fields quoted where they need it, UTF-8, lines
// ended by CR LF.  Each line goes out whole (lineAppend.h), so a crash never
// leaves part of one.
#pragma once

#include "station/portOutput.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

inline constexpr const char* cResultsCsvName = "results.csv";

// One line's fields.  Texts are empty where the run did not learn them.
struct TResultsRow {
    std::string time; // ISO 8601 with the offset from UTC, at the end of the run
    std::string port;
    std::string classBefore, versionBefore; // as the logger answered first
    std::string classAfter, versionAfter;   // as the restarted logger answered
    std::string image;                      // the image chosen
    std::string result;                     // PASS, FAIL or CANCELLED
    int exitCode = 0;
    int recordsWritten = 0;
    int recordsTotal = 0; // of the image chosen; 0 before one was
    std::int64_t durationMs = 0;
};

// The header line, with its line end.
std::string resultsCsvHeader();
// The row as one line, with its line end.
std::string resultsCsvLine(const TResultsRow& row);
// A field as the file holds it: in double quotes (and a double quote
// doubled) when it holds a comma, a quote, a line break, or a blank at either
// end; else as it is.
std::string csvField(const std::string& text);

// The row of a port's result, ended at time isoTime.
TResultsRow resultsRow(const TPortResult& result, const std::string& isoTime);

// results.csv in a log folder.
class TResultsCsv {
  public:
    explicit TResultsCsv(const std::string& dir);
    const std::string& path() const { return FPath; }
    // Appends the row's line; 0, or the system's error number when the line
    // is not in the file whole.
    int append(const TResultsRow& row) const;

  private:
    std::string FPath;
};

// A failed append: the file and the cause, for the operator.
using TResultsCsvFailure = std::function<void(const std::string& path, int error)>;

// The output of one port that appends its row when its run ends; a failure
// goes to failed.
std::unique_ptr<IPortOutput> resultsCsvOutput(const TResultsCsv& file, TResultsCsvFailure failed);
