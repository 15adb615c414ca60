/*
 * Provides the single-byte string helpers of the Windows interface: a bounded copy, rounded
 * integer scaling, character stepping that treats every byte as one character, and _snprintf with
 * Windows truncation results, built on vsnprintf.
 */
#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/winbase.h"

LPSTR lstrcpynA(LPSTR destination, LPCSTR source, int size) {
    if (!destination || !source || size <= 0) return destination;
    int i = 0;
    // Copies at most size - 1 characters and always terminates; a size of 1 yields an empty
    // string.
    for (; i < size - 1 && source[i]; ++i) destination[i] = source[i];
    destination[i] = '\0';
    return destination;
}

// number * numerator / denominator with a 64-bit product, rounded half away from zero;
// -1 when the denominator is 0 or the result does not fit.
int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    int64_t product = static_cast<int64_t>(number) * numerator;
    int64_t half = std::llabs(denominator) / 2;
    bool negative = (product < 0) != (denominator < 0);
    // Adding half the divisor before dividing rounds the magnitude: 7 * 1 / 2 gives (7 + 1) / 2 =
    // 4, and -7 * 1 / 2 gives -4.
    int64_t magnitude = (std::llabs(product) + half) / std::llabs(denominator);
    int64_t result = negative ? -magnitude : magnitude;
    if (result > INT32_MAX || result < INT32_MIN) return -1;
    return static_cast<int>(result);
}

BOOL IsDBCSLeadByte(BYTE) { return FALSE; }

LPSTR CharNextA(LPCSTR current) { return const_cast<LPSTR>(*current ? current + 1 : current); }

LPSTR CharPrevA(LPCSTR start, LPCSTR current) { return const_cast<LPSTR>(current > start ? current - 1 : start); }

int _snprintf(char* buffer, size_t count, const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // This first pass only measures; the copy is needed because args is consumed again below.
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length < 0) {
        va_end(args);
        return -1;
    }
    std::vector<char> text(static_cast<size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    // Windows: the text without terminator when it fills the buffer exactly, -1 when it is cut.
    size_t fits = std::min(static_cast<size_t>(length), count);
    std::memcpy(buffer, text.data(), fits);
    // For example, with count 5, "hello" fills the buffer with no terminator and returns 5, while
    // "hello!" copies five bytes and returns -1.
    if (static_cast<size_t>(length) < count) buffer[length] = '\0';
    return static_cast<size_t>(length) <= count ? length : -1;
}
