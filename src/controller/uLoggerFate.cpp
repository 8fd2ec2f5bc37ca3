#include "controller/uLoggerFate.h"

#include "session/uExceptions1V0.h"
#include "session/uTarvekCommThread.h"

void TLoggerFateTracker::runStarted() {
    FFate = {};
    sessionStarted();
}

void TLoggerFateTracker::sessionStarted() {
    FAnswers = 0;
    FSwitchDue = false;
    FWriting = false;
    FAllEchoed = false;
}

void TLoggerFateTracker::imageAnnounced(const TCheckedImage& image) {
    const int records = image.recordCount();
    FWriting = true;
    FAllEchoed = false;
    FFate.writingBegun = true;
    FFate.recordsWritten = 0;
    FFate.recordsTotal = records;
    FFate.restartUnconfirmed = false;
    FFate.classAfter = 0xFFFF;
    FFate.versionAfter = -1;
}

void TLoggerFateTracker::take(const TNotification& n) {
    switch (n.kind) {
    case cNT_CLASS:
        takeClass(static_cast<std::uint16_t>(n.value & 0xFFFF));
        break;
    case cNT_RECORD_CONFIRMED:
        if (!FWriting) break;
        FFate.recordsWritten = n.value;
        // With the last echo in, the finish record follows (after the
        // vector table's confirmation, where the image has one).
        FAllEchoed = n.value == FFate.recordsTotal;
        break;
    case cNT_VECTOR_TABLE:
        // Its record goes last: once its echo came, every record is in.  A
        // session that ends after it went out and before its echo came
        // never sent the finish.
        if (FWriting && n.value == cVectorTableConfirmed) FAllEchoed = true;
        break;
    case cNT_VERSION_AFTER:
        if (FWriting) FFate.versionAfter = n.value;
        break;
    default:
        if (isFinalNotification(n.kind)) takeFinal(n);
        break;
    }
}

void TLoggerFateTracker::takeClass(std::uint16_t cls) {
    const bool bootloader = cls == cBootloaderClass;
    if (FWriting) {
        // The answer of the restarted logger after the finish record.
        FFate.place = bootloader ? TLoggerPlace::bootloader : TLoggerPlace::application;
        FFate.classAfter = cls;
        FFate.restartUnconfirmed = false;
        FAllEchoed = false;
        return;
    }
    TBootloaderEntry& entry = FFate.bootloader;
    if (FAnswers++ == 0) {
        if (bootloader) {
            // Met in its bootloader: switched by this run's earlier session
            // (whose word after the switch was lost), or by an earlier run.
            if (entry == TBootloaderEntry::notSwitched) entry = TBootloaderEntry::alreadyIn;
            if (entry == TBootloaderEntry::maybeSwitched || entry == TBootloaderEntry::didNotEnter)
                entry = TBootloaderEntry::switched;
            FFate.place = TLoggerPlace::bootloader;
        } else {
            if (entry == TBootloaderEntry::maybeSwitched) entry = TBootloaderEntry::notSwitched;
            FFate.place = TLoggerPlace::application;
            FSwitchDue = true;
        }
        return;
    }
    // The answer after the switch.
    FSwitchDue = false;
    if (bootloader) {
        entry = TBootloaderEntry::switched;
        FFate.place = TLoggerPlace::bootloader;
    } else {
        if (entry != TBootloaderEntry::switched && entry != TBootloaderEntry::alreadyIn)
            entry = TBootloaderEntry::didNotEnter;
        FFate.place = TLoggerPlace::application;
    }
}

void TLoggerFateTracker::takeFinal(const TNotification& n) {
    if (FSwitchDue) {
        // Only the family check ends a session between the first answer and
        // the switch; any other end may have come after the switch went out.
        const bool familyCheck = n.kind == cNT_ABORT && n.value == cEX_NO_UPDATE;
        if (!familyCheck) {
            if (FFate.bootloader == TBootloaderEntry::notSwitched)
                FFate.bootloader = TBootloaderEntry::maybeSwitched;
            FFate.place = TLoggerPlace::unknown;
        }
    }
    if (FAllEchoed) {
        // The finish record may have gone out: the logger may be restarting.
        // A session that ended before the last echo (the vector table's
        // among them) never sent it: the logger waits in its bootloader.
        FFate.place = TLoggerPlace::unknown;
        FFate.restartUnconfirmed = true;
    }
    sessionStarted();
}
