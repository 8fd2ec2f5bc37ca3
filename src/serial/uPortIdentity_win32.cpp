// The device a port name stands for, as the system's DOS device names map it
// (COM5 to \Device\VCP0 and the like).
#include "serial/uPortIdentity.h"

#include "platform/uWindows.h"
#include "serial/uText_win32.h"

#include <cctype>
#include <optional>
#include <string>
#include <vector>

std::string portIdentity(const std::string& sPort) {
    std::string upper = sPort;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::optional<std::wstring> name = toWide(sPort);
    if (name && !name->empty()) {
        std::vector<wchar_t> target(1024);
        for (;;) {
            const DWORD n =
                QueryDosDeviceW(name->c_str(), target.data(), static_cast<DWORD>(target.size()));
            if (n > 0) return "device:" + toUtf8(std::wstring(target.data()));
            if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || target.size() >= 65536) break;
            target.resize(target.size() * 2);
        }
    }
    return "name:" + upper;
}
