// Number conversion: the slow path through strtod, in the "C" conventions whatever the
// process's locale, and without touching that locale (other threads may be converting).
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include <locale.h>
#include <stdlib.h>

#include "readnec.h"
#include "readnec_internal.h"

namespace
{
// strtod with "." as the decimal point; the "C" locale object is made once, thread-safely.
double strtodC(const char* text, char** stop)
{
#ifdef _WIN32
    // The C runtime's _strtod_l reads no infinity, NaN or hexadecimal number; MinGW's C99
    // strtod does, but it follows the process's locale: it reads just those forms.
    static const _locale_t c = _create_locale(LC_NUMERIC, "C");
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    if (*p == '+' || *p == '-')
        ++p;
    const bool c99 = *p == 'i' || *p == 'I' || *p == 'n' || *p == 'N' ||
                     (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'));
    if (c99)
        return std::strtod(text, stop);
    const double v = _strtod_l(text, stop, c);
    // Where nothing converts, the value is C99's too (its zero keeps the sign).
    return *stop == text ? std::strtod(text, stop) : v;
#else
    static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    return strtod_l(text, stop, c);
#endif
}
} // namespace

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
    const double v = strtodC(text, &stop);
    *next = stop == text ? p : start + (stop - text);
    return v;
}

} // namespace readnec

double ReadNEC::toDouble(const char* p, const char* end, const char** next)
{
    return readnec::parseNumber(p, end, next, nullptr, end);
}
