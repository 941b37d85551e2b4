// The system's reasons for failed file operations, in the few kinds the program words.
#include "syserror.h"

#include <cerrno>

#ifdef _WIN32
#include <windows.h>
#endif

// Lookups that form a chain: on Windows a GetLastError() code becomes an errno value, which this
// function then sorts into a FileReason. ERROR_SHARING_VIOLATION, for instance, turns into EACCES
// and then NoPermission. Neither function reads the error itself, so the caller must take it right
// after the failed call, before another one overwrites it.
FileReason fileReason(int systemError)
{
    switch (systemError)
    {
    case EEXIST:
    case ENOTEMPTY:
        return FileReason::Exists;
    case EACCES:
    case EPERM:
        return FileReason::NoPermission;
    case ENOSPC:
#ifdef EDQUOT
    // Guarded because not every platform defines EDQUOT.
    case EDQUOT:
#endif
        return FileReason::NoSpace;
    case ENAMETOOLONG:
        return FileReason::NameTooLong;
    case EROFS:
        return FileReason::ReadOnly;
    case ENOENT:
    case ENOTDIR:
        return FileReason::NoFolder;
    // EINVAL, EXDEV, ENOEXEC, ENOMEM and EIO from the Windows table end here, and so does 0:
    // success is not told apart.
    default:
        return FileReason::Other;
    }
}

#ifdef _WIN32
int errnoFromWindows(unsigned long error)
{
    switch (error)
    {
    case ERROR_SUCCESS:
        return 0;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DIR_NOT_EMPTY:
        return ENOTEMPTY;
    case ERROR_ACCESS_DENIED:
    // A file held open or locked by another process thus reads as missing permission, though it
    // may pass.
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_NETWORK_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
        return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case 1295: // ERROR_DISK_QUOTA_EXCEEDED, which MinGW's headers lack
        return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW:
        return ENAMETOOLONG;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return ENOENT;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_INVALID_NAME:
        return EINVAL;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    case ERROR_BAD_EXE_FORMAT:
    case ERROR_EXE_MACHINE_TYPE_MISMATCH:
        return ENOEXEC;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    default:
        return EIO;
    }
}
#endif
