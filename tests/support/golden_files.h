// Golden files: the expected output of a whole command, kept beside the
// tests.  A golden file is written afresh with TARVEK2_WRITE_GOLDEN=1 in the
// environment (then read the difference before committing it).
#pragma once

#include "text_files.h"

#include <cstdlib>
#include <filesystem>
#include <string>

inline bool writingGolden() {
    const char* w = std::getenv("TARVEK2_WRITE_GOLDEN");
    return w != nullptr && std::string(w) == "1";
}

// The golden file's text (dir/name); written from actual instead when asked
// to.
inline std::string golden(const std::filesystem::path& dir, const std::string& name,
                          const std::string& actual) {
    if (writingGolden()) writeFile(dir / name, actual);
    return readFile(dir / name);
}
