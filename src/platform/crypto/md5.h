/*
 * Offers MD5 as a stream type and two one-call helpers, all built on the shared digest template.
 */
#pragma once

#include "platform/crypto/digest.h"

namespace platform::crypto {

using Md5Stream = DigestStream<DigestAlgorithm::Md5>;

inline Md5Stream::Bytes Md5(std::string_view bytes) { return Md5Stream::Of(bytes); }
inline std::string Md5Hex(std::string_view bytes, bool upper) { return Md5Stream::HexOf(bytes, upper); }

}  // namespace platform::crypto
