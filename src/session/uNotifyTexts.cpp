#include "session/uNotifyTexts.h"

#include "session/uAbortReasons.h"

#include <cstdio>
#include <string>

namespace {

template <typename... Args> std::string format(const char* fmt, Args... args) {
    char buf[512];
    std::snprintf(buf, sizeof buf, fmt, args...);
    return buf;
}

std::string prefixedImageName(const char* prefix, const TBl3FileHeader& h) {
    return std::string(prefix) + " " + imageName(h);
}

// "Class 26145 [Tarvek2]": a code the logger told, by its word and its name.
std::string codeReportText(const char* word, std::int32_t v, const std::string& name) {
    return std::string(word) + " " + codeWithName(v, name);
}

std::uint16_t low16(std::int32_t v) {
    return static_cast<std::uint16_t>(v & 0xFFFF);
}

} // namespace

std::string imageName(const TBl3FileHeader& h) {
    return imageNameWith(getClassName(h.vorn_class, h.vorn_print), h, getPrintName(h.vorn_print));
}

std::string startText(const std::string& portText) {
    return "Start at serial port \"" + portText + "\"";
}

std::string abortText(int reason, const std::string& portText) {
    std::string text = abortReason(reason).text;
    if (const auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, portText);
    return text;
}

TNotifyRendering renderNotification(const TNotification& n, const TFWCatalog& catalog,
                                    const std::string& portText) {
    TNotifyRendering r;
    r.handled = true;
    const std::int32_t v = n.value;
    switch (n.kind) {
    case cNT_DONE: {
        const TBl3FileHeader h = catalog.getFWHeader(catalog.iSelectedFW.load());
        r.text = "Update " + getClassName(h.vorn_class, h.vorn_print) + " " + imageVersion(h) +
                 " succesfully completed.";
        r.progress = 100;
        r.endSession = true;
        r.outputs = cOutAll;
        break;
    }
    case cNT_PROGRESS:
        r.text = format("Progress %d%%", v);
        r.outputs = cOutReport;
        r.progress = v < 0 ? 0 : v > 100 ? 100 : v;
        r.titlePercent = true;
        break;
    case cNT_ABORT:
        r.endSession = true;
        r.beep = true;
        r.text = abortText(v, portText);
        r.outputs = abortReason(v).outputs;
        break;
    case cNT_PROG_ERROR_LINE:
        r.text = format("Aborted because programming error at line %d !", v);
        r.outputs = cOutReportStatus;
        break;
    case cNT_CONV_ERROR_LINE:
        r.text = format("Aborted because conversion error at line  %d !", v);
        r.outputs = cOutReport;
        break;
    case cNT_REPEAT_COMM:
        r.text = "Repeat update because communication error!";
        r.outputs = cOutStatusReport;
        break;
    case cNT_CLASS:
        r.text = codeReportText("Class", v, getClassName(low16(v), 0xFFFF));
        r.outputs = cOutReport;
        break;
    case cNT_VERSION:
        r.text = format("Version %d.%d", (v >> 8) & 0xFF, v & 0xFF);
        r.outputs = cOutReport;
        break;
    case cNT_PLATFORM:
        r.text = codeReportText("Platform", v, getPlatformName(low16(v)));
        r.outputs = cOutReport;
        break;
    case cNT_PRINT:
        r.text = codeReportText("Print", v, getPrintName(low16(v)));
        r.outputs = cOutReport;
        break;
    case cNT_INFO:
        r.text = format("Info %d", v);
        r.outputs = cOutReport;
        break;
    case cNT_UPDATE_CLASS:
        r.text = codeReportText("Update class", v, getClassName(low16(v), 0xFFFF));
        r.outputs = cOutReport;
        break;
    case cNT_UPDATE_IMAGE:
        r.text = prefixedImageName("Update", catalog.getFWHeader(catalog.iSelectedFW.load()));
        r.outputs = cOutReportStatus;
        break;
    case cNT_CHECK_IMAGE:
        r.text = prefixedImageName("Check", catalog.getFWHeader(v));
        r.outputs = cOutReport;
        break;
    case cNT_UPDATE_INFO:
        r.text = format("Update Info %.4X", static_cast<unsigned>(v));
        r.outputs = cOutReport;
        break;
    case cNT_VECTOR_TABLE:
        // Its confirmation (cVectorTableConfirmed) has no text of its own.
        if (v == cVectorTableHeld)
            r.text = "Vector table is saved.";
        else if (v == cVectorTableSending)
            r.text = "Vector table is programmed.";
        else {
            r.handled = false;
            break;
        }
        r.outputs = cOutReport;
        break;
    default:
        r.handled = false;
        break;
    }
    return r;
}

std::string reportLine(const std::tm& t, const std::string& text) {
    return format("%.2d-%.2d-%.2d -> ", t.tm_hour, t.tm_min, t.tm_sec) + text;
}
