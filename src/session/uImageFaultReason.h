// The reason a session ends with when the check refuses its image; also the
// exit status tarvek2-cli gives such an image before it opens any port.
#pragma once

#include "images/uImageCheck.h"
#include "session/uExceptions1V0.h"

// cEX_LAST_LINE when the image lacks something (its end line, a data record
// to write, its vector-table record) or goes on after an end line;
// cEX_CONVERSION when one of its lines is refused (a record that does not
// convert, a block written twice, a second vector-table record, a header
// value).  0 for an image that passes.
inline int imageFaultReason(TImageFaultKind kind) {
    switch (kind) {
    case TImageFaultKind::none:
        return 0;
    case TImageFaultKind::noEndLine:
    case TImageFaultKind::dataAfterEndLine:
    case TImageFaultKind::noDataRecord:
    case TImageFaultKind::noVectorTable:
        return cEX_LAST_LINE;
    case TImageFaultKind::headerValue:
    case TImageFaultKind::badRecord:
    case TImageFaultKind::blockTwice:
    case TImageFaultKind::secondVectorTable:
        return cEX_CONVERSION;
    }
    return cEX_CONVERSION;
}
