#pragma once
#include <cstddef>

#include <wx/string.h>

// Writes `bytes` to `path` so that the file is either the complete new content or, when
// anything fails, the previous file untouched: a temporary file next to the target is
// written, flushed to disk and then renamed over the target. False on any failure.
bool writeFileAtomically(const wxString& path, const void* bytes, size_t size);
