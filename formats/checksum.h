// CRC-32 (the zlib polynomial) of byte ranges, continued from an earlier value: the saved
// state's payload, the trace prefix a resumed run continues, the script lines it used.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tarnix {

uint32_t crc32_update(uint32_t crc, const void* data, size_t n);

}  // namespace tarnix
