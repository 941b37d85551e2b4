// Number conversion: the slow path through strtod.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "readnec.h"
#include "readnec_internal.h"

namespace readnec
{
double convertRest(const char* p, const char* start, const char* end, const char** next)
{
    const std::size_t n = static_cast<std::size_t>(end - start);
    char local[128];
    std::string heap;
    char* text = local;
    if (n < sizeof local)
    {
        std::memcpy(local, start, n);
        local[n] = '\0';
    }
    else
    {
        heap.assign(start, n);
        text = &heap[0];
    }
    char* stop = text;
    const double v = std::strtod(text, &stop);
    *next = stop == text ? p : start + (stop - text);
    return v;
}

} // namespace readnec

double ReadNEC::toDouble(const char* p, const char* end, const char** next)
{
    return readnec::parseNumber(p, end, next, nullptr, end);
}
