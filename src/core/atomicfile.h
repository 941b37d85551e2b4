#pragma once
#include <cstddef>

#include <wx/string.h>

// Writes `bytes` to `path` so that the file is either the complete new content or, when
// anything fails, the previous file untouched: a temporary file next to the target is
// written, flushed to disk and then renamed over the target. False on any failure; then
// `systemError`, when given, receives the system's reason (an errno value, 0 when the
// target was refused before the system was asked: a folder, a write-protected file).
bool writeFileAtomically(const wxString& path, const void* bytes, size_t size,
                         int* systemError = nullptr);
