#pragma once

// Why a file could not be made, written or moved, from the system's error number (errno).
enum class FileReason
{
    Other,
    Exists,       // something has the name already
    NoPermission, // the folder or file may not be written
    NoSpace,      // the disk or the user's quota is full
    NameTooLong,  // the name is longer than the file system takes
    ReadOnly,     // the file system is mounted read-only
    NoFolder      // a folder on the way does not exist
};
FileReason fileReason(int systemError);

#ifdef _WIN32
// The errno value for a Windows error code (GetLastError()), so that callers see the same
// reasons on every system; EIO for any without a counterpart.
int errnoFromWindows(unsigned long error);
#endif
