#include "core/KeywordScan.h"

#include "core/WireProtocol.h"

#include <array>
#include <cstring>
#include <string_view>

namespace {

// The keywords as bytes; each test below is checked against WireProtocol's texts.
constexpr std::string_view kJoin = "StartByte";
constexpr std::string_view kLeave = "EndByte";
static_assert(kJoin.size() == WireProtocol::kJoinKeyword.size());
static_assert(kLeave.size() == WireProtocol::kLeaveKeyword.size());

// The window: as long as the shorter keyword. A keyword's first kWindow bytes end at the
// window's last byte when it starts at the window's first.
constexpr std::size_t kWindow = kLeave.size() < kJoin.size() ? kLeave.size() : kJoin.size();

// How far the window may move on, given its last byte (Horspool's rule, for both keywords at
// once): to the next place where that byte could be the last of a keyword's first kWindow.
constexpr std::array<unsigned char, 256> shiftTable() {
    std::array<unsigned char, 256> shift{};
    shift.fill(static_cast<unsigned char>(kWindow));
    for (const std::string_view keyword : {kJoin, kLeave}) {
        for (std::size_t j = 0; j + 1 < kWindow; ++j) {
            const auto byte = static_cast<unsigned char>(keyword[j]);
            const auto distance = static_cast<unsigned char>(kWindow - 1 - j);
            if (distance < shift[byte]) {
                shift[byte] = distance;
            }
        }
    }
    return shift;
}

constexpr std::array<unsigned char, 256> kShift = shiftTable();

bool startsWith(const char* at, const char* end, std::string_view keyword) {
    return std::size_t(end - at) >= keyword.size() &&
           std::memcmp(at, keyword.data(), keyword.size()) == 0;
}

}  // namespace

namespace KeywordScan {

bool mayHoldKeyword(QByteArrayView bytes) {
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    if (std::size_t(bytes.size()) < kWindow) {
        return false;
    }
    for (const char* last = begin + kWindow - 1; last < end;) {
        if (*last == kJoin[kWindow - 1] || *last == kLeave[kWindow - 1]) {
            const char* const first = last - (kWindow - 1);
            if (startsWith(first, end, kJoin) || startsWith(first, end, kLeave)) {
                return true;
            }
        }
        last += kShift[static_cast<unsigned char>(*last)];
    }
    return false;
}

}  // namespace KeywordScan
