#include "core/KeywordScan.h"

#include "core/WireProtocol.h"

#include <cstring>
#include <string_view>

namespace {

// Both keywords end in the same four bytes: one search for those (memchr looks at many bytes a
// time for their first), then a look at what stands before them.
constexpr std::string_view kCommon = "Byte";
constexpr std::string_view kJoinStart = "Start";
constexpr std::string_view kLeaveStart = "End";
static_assert(WireProtocol::kJoinKeyword.size() == kJoinStart.size() + kCommon.size());
static_assert(WireProtocol::kLeaveKeyword.size() == kLeaveStart.size() + kCommon.size());

bool endsWith(const char* begin, const char* end, std::string_view part) {
    return std::size_t(end - begin) >= part.size() &&
           std::memcmp(end - part.size(), part.data(), part.size()) == 0;
}

}  // namespace

namespace KeywordScan {

bool mayHoldKeyword(QByteArrayView bytes) {
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    for (const char* at = begin; std::size_t(end - at) >= kCommon.size(); ++at) {
        at = static_cast<const char*>(
            std::memchr(at, kCommon[0], std::size_t(end - at) - (kCommon.size() - 1)));
        if (at == nullptr) {
            return false;
        }
        if (std::memcmp(at, kCommon.data(), kCommon.size()) == 0 &&
            (endsWith(begin, at, kJoinStart) || endsWith(begin, at, kLeaveStart))) {
            return true;
        }
    }
    return false;
}

}  // namespace KeywordScan
