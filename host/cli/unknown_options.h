// Unknown options, named in the order they were typed, each with the option it most likely
// meant: "--chekpoint: did you mean --checkpoint?".
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

namespace tarnix_cli {

// The option of `app` that `typed` ("--chekpoint", "-x", "--werr") most likely meant: the
// nearest one by near_names.h, dashes aside, or else the only one it begins (from 4
// characters on); "" when none is close.
std::string closest_option(const CLI::App& app, const std::string& typed);

// Throws CLI::ParseError naming every word of `words` (up to a `--`) that looks like an option
// but is none of `app`'s, in the order typed, each with the option it may have meant. The
// value after an option that takes one is not looked at.
void refuse_unknown_options(const CLI::App& app, const std::vector<std::string>& words);

}  // namespace tarnix_cli
