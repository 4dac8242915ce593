/*
 * Offers SHA-1 as a stream type and two one-call helpers, all built on the shared digest template.
 */
#pragma once

#include "platform/crypto/digest.h"

namespace platform::crypto {

using Sha1Stream = DigestStream<DigestAlgorithm::Sha1>;

inline Sha1Stream::Bytes Sha1(std::string_view bytes) { return Sha1Stream::Of(bytes); }
inline std::string Sha1Hex(std::string_view bytes, bool upper) { return Sha1Stream::HexOf(bytes, upper); }

}  // namespace platform::crypto
