/*
 * Defines ReadNEC members that do nothing or return a fixed empty result; load fails without
 * calling any of the others, and only testString looks at its input.
 */
#include "readnec.h"

#include <cstdlib>

// The file reader lands next; until then every load reports a file without near field.
bool ReadNEC::load(const std::string&, ProgressCallback)
{
    return false;
}
void ReadNEC::removeCRLF() {}
void ReadNEC::readFrequency() {}
void ReadNEC::readPower() {}
void ReadNEC::readGeometry() {}
void ReadNEC::readNearFieldParams() {}
void ReadNEC::readNearFieldData(ProgressCallback) {}
std::string ReadNEC::stringInBetween(const std::string&, const std::string&, const std::string&)
{
    return std::string();
}
// An empty needle is found in every text, so it yields true.
bool ReadNEC::testString(const std::string& text, const std::string& needle)
{
    return text.find(needle) != std::string::npos;
}
void ReadNEC::clearGrid() {}
bool ReadNEC::findTable(std::size_t&, std::size_t&) const
{
    return false;
}
void ReadNEC::detectFormat() {}
bool ReadNEC::findText(const std::string&, const std::string&, std::size_t, std::size_t&)
{
    return false;
}
// Handing p back through next says that no character was consumed, which tells this 0.0 from a
// zero that was read.
double ReadNEC::toDouble(const char* p, const char*, const char** next)
{
    *next = p;
    return 0.0;
}
