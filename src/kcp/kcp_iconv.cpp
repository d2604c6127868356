#include <cerrno>

#include "kcp/kcp_iconv_p.h"

size_t KCharacterLength(KIconv& toUtf32, const char* in, size_t left) {
    // Room for exactly one code point makes iconv stop after one character;
    // a character that yields more code points gets a larger buffer.
    for (size_t room = 4; room <= 16; room *= 2) {
        char buffer[16];
        char* out = buffer;
        size_t outLeft = room;
        char* next = const_cast<char*>(in);
        size_t inLeft = left;
        toUtf32.reset();
        size_t result = toUtf32.convert(&next, &inLeft, &out, &outLeft);
        size_t consumed = left - inLeft;
        if (consumed > 0) return consumed;
        if (result != static_cast<size_t>(-1)) break;
        if (errno == EINVAL) return left;
        if (errno != E2BIG) break;
    }
    return left > 0 ? 1 : 0;
}
