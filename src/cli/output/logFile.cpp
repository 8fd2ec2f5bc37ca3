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

std::string logFileName(const std::string& port, const std::tm& t) {
    std::string base = port;
    while (!base.empty() && (base.back() == '/' || base.back() == '\\'))
        base.pop_back();
    const auto slash = base.find_last_of("/\\");
    if (slash != std::string::npos) base.erase(0, slash + 1);
    for (char& c : base)
        if (c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|')
            c = '_';
    if (base.empty()) base = "port";
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &t);
    return base + "-" + stamp + ".log";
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
                                         std::string& error, TRecordWatch& records) {
    const std::string name = logFileName(port, localTime(std::time(nullptr)));
    fs::path path = fs::path(dir) / name;
    std::error_code ec;
    for (int n = 2; fs::exists(path, ec); ++n)
        path = fs::path(dir) / (name.substr(0, name.size() - 4) + "-" + std::to_string(n) + ".log");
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
    TWrittenRecord& record = records.add("the log file " + path.string(), false);
    return std::make_unique<TLogFileOutput>(std::move(file), record);
}
