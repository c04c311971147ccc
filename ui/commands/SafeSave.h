#pragma once

#include <QByteArray>
#include <QString>

// Every file the program saves is written through here, so that a save that
// fails halfway never costs the file it was to replace. The bytes go to a
// new file in the target's folder; every write is checked, the file is
// synced to the disk, and only then renamed over the target. On any failure
// the new file is removed and the target, if there was one, is left as it
// was.

// What a save did: nothing failed (errorNumber 0), or the errno of the first
// step that failed and whether a file was there to keep.
struct SafeSaveResult {
    int errorNumber = 0;
    bool targetExisted = false;

    bool Ok() const { return errorNumber == 0; }
};

SafeSaveResult SaveFileSafely(const QString& path, const QByteArray& bytes);

// The "Error" box's words for a failed save of `path`: what failed, and that
// the file there was not changed (or, when there was none, not written).
QString SafeSaveFailureMessage(const SafeSaveResult& result, const QString& path);
