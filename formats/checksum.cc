#include "formats/checksum.h"

#include <zlib.h>

namespace tarnix {

uint32_t crc32_update(uint32_t crc, const void* data, size_t n) {
  const auto* p = static_cast<const Bytef*>(data);
  // zlib takes lengths as uInt: feed very long ranges in pieces.
  while (n > 0) {
    const uInt take = n > (1u << 30) ? (1u << 30) : static_cast<uInt>(n);
    crc = static_cast<uint32_t>(::crc32(crc, p, take));
    p += take;
    n -= take;
  }
  return crc;
}

}  // namespace tarnix
