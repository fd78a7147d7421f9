#pragma once
// The bits of one trivially copyable value as another of the same size (std::bit_cast is not in
// every host's standard library yet).

#include <cstring>

namespace tf {

template <class To, class From>
To BitCast(const From& from) {
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

}  // namespace tf
