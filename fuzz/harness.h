// Shared pieces of the fuzz harnesses: splitting one input into several files, and a
// scratch folder per process that every input reuses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fuzz {

// Splits `data` at each line "====" into at most `parts` texts (missing ones are empty).
std::vector<std::string> split(const uint8_t* data, size_t size, size_t parts);

// A folder for this process's runs, created at first use and removed at its end.
const std::filesystem::path& scratch();

void put(const std::string& name, const std::string& bytes);

}  // namespace fuzz
