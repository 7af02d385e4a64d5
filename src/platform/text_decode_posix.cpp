#include "platform/text_decode.hpp"

#include <cerrno>
#include <cstring>
#include <langinfo.h>

#include <iconv.h>

namespace vantrel::platform {
namespace {

// iconv_open's failure value, (iconv_t)-1 by its contract.
const iconv_t no_converter = reinterpret_cast<iconv_t>(-1); // NOLINT(performance-no-int-to-ptr)

/// One converter per thread, kept for the next call: lines are decoded one at a time, and
/// iconv_open is far dearer than a line. An iconv_t must not be shared between threads.
struct ConverterCache {
    std::string encoding;
    iconv_t converter = no_converter;

    ConverterCache() = default;
    ConverterCache(const ConverterCache&) = delete;
    ConverterCache& operator=(const ConverterCache&) = delete;
    ~ConverterCache() { close(); }

    void close() noexcept {
        if (converter != no_converter)
            iconv_close(converter);
        converter = no_converter;
        encoding.clear();
    }

    iconv_t get(const std::string& wanted) {
        if (converter != no_converter && encoding == wanted) {
            iconv(converter, nullptr, nullptr, nullptr, nullptr); // back to the initial state
            return converter;
        }
        close();
        converter = iconv_open("UTF-8", wanted.c_str());
        if (converter == no_converter)
            throw std::runtime_error("unknown text encoding \"" + wanted +
                                     "\": " + std::strerror(errno));
        encoding = wanted;
        return converter;
    }
};

thread_local ConverterCache converters;

} // namespace

std::string default_text_encoding() {
    std::string codeset = nl_langinfo(CODESET);
    if (codeset == "ANSI_X3.4-1968" || codeset == "ASCII" || codeset == "US-ASCII" ||
        codeset.empty())
        return "UTF-8";
    return codeset;
}

std::string decode_strict(std::string_view bytes, const std::string& encoding) {
    if (is_utf8_encoding(encoding)) {
        check_utf8(bytes, encoding);
        return std::string(bytes);
    }

    iconv_t converter = converters.get(encoding);
    std::string out(bytes.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(bytes.data()); // iconv's prototype; it does not write there
    std::size_t in_left = bytes.size();
    std::size_t used = 0;

    auto offset = [&] { return bytes.size() - in_left; };

    // A null input pointer flushes the shift state of stateful encodings at the end.
    for (bool flushing = false;;) {
        char* dest = out.data() + used;
        std::size_t dest_left = out.size() - used;
        std::size_t result = flushing ? iconv(converter, nullptr, nullptr, &dest, &dest_left)
                                      : iconv(converter, &in, &in_left, &dest, &dest_left);
        used = out.size() - dest_left;
        if (result != static_cast<std::size_t>(-1)) {
            if (flushing)
                break;
            flushing = true;
            continue;
        }
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
        } else if (errno == EILSEQ) {
            throw DecodeError::invalid(encoding, offset());
        } else if (errno == EINVAL) {
            throw DecodeError::incomplete(encoding, offset());
        } else {
            throw std::runtime_error("decoding " + encoding + ": " + std::strerror(errno));
        }
    }
    out.resize(used);
    return out;
}

} // namespace vantrel::platform
