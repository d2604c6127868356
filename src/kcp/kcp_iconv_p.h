#pragma once
// Owns one iconv conversion descriptor.

#include <iconv.h>

class KIconv {
public:
    KIconv(const char* toEncoding, const char* fromEncoding)
        : m_descriptor(iconv_open(toEncoding, fromEncoding)) {}
    ~KIconv() {
        if (isOpen()) iconv_close(m_descriptor);
    }
    KIconv(const KIconv&) = delete;
    KIconv& operator=(const KIconv&) = delete;

    bool isOpen() const { return m_descriptor != reinterpret_cast<iconv_t>(-1); }
    // Back to the initial shift state, after an error or before new text.
    void reset() { iconv(m_descriptor, nullptr, nullptr, nullptr, nullptr); }
    size_t convert(char** in, size_t* inLeft, char** out, size_t* outLeft) {
        return iconv(m_descriptor, in, inLeft, out, outLeft);
    }

private:
    iconv_t m_descriptor;
};

// With a converter from the text's encoding to "UTF-32LE": the byte length
// of the character that starts at in. An invalid byte counts as a character
// of its own; a character cut off by the end of the text takes the rest.
size_t KCharacterLength(KIconv& toUtf32, const char* in, size_t left);
