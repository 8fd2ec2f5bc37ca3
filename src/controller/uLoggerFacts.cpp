/*
 * Turns the notifications of a run into a TLoggerIdentity and renders device codes, logger names,
 * image headers and version words as text for the outputs. takeIdentity is fed each notification
 * in order. The text helpers all go through codeWithName and codeText, looking names up with
 * getClassName, getPlatformName and getPrintName.
 */
#include "controller/uLoggerFacts.h"

#include "session/uNotifyTexts.h"
#include "session/uTarvekCommThread.h"

bool takeIdentity(TLoggerIdentity& identity, const TNotification& n) {
    // Codes are the value's low 16 bits; the version and info kinds keep the whole value.
    const auto code = static_cast<std::uint16_t>(n.value & 0xFFFF);
    switch (n.kind) {
    case cNT_CLASS:
        // Later class answers, such as the bootloader's after the switch, leave firstClass alone
        // because versionBefore relies on it.
        if (identity.firstClass == cCodeNotTold) identity.firstClass = code;
        return true;
    case cNT_UPDATE_CLASS:
        identity.updateClass = code;
        return true;
    case cNT_VERSION:
        // firstVersion is set once, while version follows every later report.
        if (identity.firstVersion < 0) identity.firstVersion = n.value;
        identity.version = n.value;
        return true;
    case cNT_PLATFORM:
        identity.platform = code;
        return true;
    case cNT_PRINT:
        identity.print = code;
        identity.printTold = true;
        return true;
    case cNT_INFO:
        identity.info = n.value;
        return true;
    case cNT_UPDATE_INFO:
        identity.updateInfo = n.value;
        return true;
    default:
        return false;
    }
}

std::int32_t TLoggerIdentity::versionBefore() const {
    // A run that met the logger in its bootloader got firstVersion from the bootloader, so no
    // application version is known.
    if (firstClass == cCodeNotTold || firstClass == cBootloaderClass) return -1;
    return firstVersion;
}

std::string codeWithName(std::uint16_t code, const std::string& name) {
    return std::to_string(code) + " [" + name + "]";
}

std::string codeText(std::uint16_t code, const std::string& name) {
    return name == "?" ? codeWithName(code, name) : name;
}

std::string classText(std::uint16_t code, std::uint16_t print) {
    return codeWithName(code, getClassName(code, print));
}

std::string platformText(std::uint16_t code) {
    return codeWithName(code, getPlatformName(code));
}

std::string printText(std::uint16_t code) {
    return codeWithName(code, getPrintName(code));
}

std::string loggerName(const TLoggerIdentity& identity) {
    if (!identity.printTold) return {};
    const std::uint16_t cls = identity.loggerClass();
    return codeText(cls, getClassName(cls, identity.print)) + " " +
           codeText(identity.print, getPrintName(identity.print));
}

std::string imageText(const TBl3FileHeader& h) {
    return codeText(h.vorn_class, getClassName(h.vorn_class, h.vorn_print)) + " " +
           imageVersion(h) + ", " + codeText(h.vorn_print, getPrintName(h.vorn_print)) + ", BL" +
           std::to_string(h.vorn_bl) + "." + std::to_string(h.vorn_bl_ver);
}

std::int32_t imageVersionWord(const TBl3FileHeader& h) {
    // A header may name a version that no logger can report (a part above
    // 255): it then equals no reported word.
    if (h.vorn_verH > 0xFF || h.vorn_verL > 0xFF) return -1;
    // For example, verH 2 and verL 8 give 0x0208, which is 520.
    return (static_cast<std::int32_t>(h.vorn_verH) << 8) | h.vorn_verL;
}

std::string versionWordText(std::int32_t word) {
    TBl3FileHeader h{};
    // Each part is masked to 0..255, so 520 gives verH 2 and verL 8, and bits above 0xFFFF are
    // dropped.
    h.vorn_verH = static_cast<std::uint16_t>((word >> 8) & 0xFF);
    h.vorn_verL = static_cast<std::uint16_t>(word & 0xFF);
    return imageVersion(h);
}
