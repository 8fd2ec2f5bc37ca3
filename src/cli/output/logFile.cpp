#include "cli/output/logFile.h"

#include "cli/output/freeSpace.h"
#include "cli/output/jsonOutput.h"
#include "cli/output/outputNotes.h"
#include "cli/output/textOutput.h"
#include "platform/uLocalTime.h"
#include "tarvek2_version.h"

#include <cerrno>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

class TLogFileOutput final : public IPortOutput {
  public:
    TLogFileOutput(std::unique_ptr<std::ofstream> file, TWrittenRecord& record)
        : FFile(std::move(file)), FRecord(record), FOut(*FFile, record), FText(FOut, FOut) {}

    void reportLine(const std::string& text) override { FText.reportLine(text); }
    void notification(const TNotification& n, const TNotifyRendering& r) override {
        FText.notification(n, r);
    }
    void cancelling() override {
        FOut << cNotePrefix << cancelNote(false, firstStopRequest()) << '\n' << std::flush;
    }
    void finished(const TPortResult& result) override {
        FText.finished(result);
        FOut << resultJson(result) << '\n' << std::flush;
        // Nothing more comes for this port: the file is closed now (a
        // station keeps no file open per logger it has seen), and a close
        // that fails loses what the system still held.
        clearWriteError();
        FFile->close();
        if (FFile->fail()) FRecord.fail(lastWriteError());
    }

  private:
    std::unique_ptr<std::ofstream> FFile;
    TWrittenRecord& FRecord;
    TWatchedStream FOut; // every write to the file
    TTextOutput FText;
};

} // namespace

std::string logFileHeading(const std::string& version, const std::string& isoTime,
                           const std::string& port) {
    return "tarvek2-cli " + version + ", " + isoTime + ", port " + port;
}

std::string prepareLogDir(const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return ec.message();
    if (!fs::is_directory(dir, ec)) return "not a folder";
    return {};
}

std::string logDirRoomRefusal(const std::string& dir, std::size_t ports) {
    std::uint64_t free = 0;
    std::string why;
    if (!freeSpace(dir, free, why)) return "the room left in it cannot be told: " + why;
    const std::uint64_t needed = cLogRoomPerPort * ports;
    if (free >= needed) return {};
    return "its file system has " + std::to_string(free) + " bytes free, and the log files of " +
           std::to_string(ports) + (ports == 1 ? " port" : " ports") + " need " +
           std::to_string(needed) + " (" + std::to_string(cLogRoomPerPort / 1024) + " KiB a port)";
}

std::unique_ptr<IPortOutput> openLogFile(const std::string& dir, const std::string& port,
                                         std::string& error, TRecordWatch& records,
                                         std::string* pathOut) {
    const fs::path path = newLogPath(dir, port);
    std::error_code ec;
    auto file = std::make_unique<std::ofstream>(path, std::ios::out | std::ios::trunc);
    if (!*file) {
        error = "cannot write \"" + path.string() + "\": " + writeErrorText(errno);
        return nullptr;
    }
    // A file that does not take its heading takes nothing of the run: it is
    // refused while no port is open yet, and not left behind empty.
    errno = 0;
    *file << logFileHeading(TARVEK2_VERSION, isoTimeNow(), port) << '\n' << std::flush;
    if (!*file) {
        error = "cannot write \"" + path.string() + "\": " + writeErrorText(errno);
        file.reset();
        fs::remove(path, ec);
        return nullptr;
    }
    if (pathOut) *pathOut = path.string();
    TWrittenRecord& record = records.add("the log file " + path.string(), false);
    return std::make_unique<TLogFileOutput>(std::move(file), record);
}
