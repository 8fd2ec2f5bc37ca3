// results.csv read back as a spreadsheet reads it: records of fields,
// fields in double quotes where they hold a comma, a quote ("" inside) or a
// line break, records ended by CR LF.  Each record ended otherwise (a bare
// LF, or no end at all) is noted in badEnds.
#pragma once

#include <string>
#include <vector>

struct TCsvText {
    std::vector<std::vector<std::string>> records;
    int badEnds = 0;
};

inline TCsvText readCsv(const std::string& text) {
    TCsvText csv;
    std::vector<std::string> record;
    std::string field;
    bool quoted = false, any = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        any = true;
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            record.push_back(std::move(field));
            field.clear();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;
        } else if (c == '\n') {
            if (i == 0 || text[i - 1] != '\r') ++csv.badEnds;
            record.push_back(std::move(field));
            field.clear();
            csv.records.push_back(std::move(record));
            record.clear();
            any = false;
        } else {
            field += c;
        }
    }
    if (any) {
        ++csv.badEnds;
        record.push_back(std::move(field));
        csv.records.push_back(std::move(record));
    }
    return csv;
}
