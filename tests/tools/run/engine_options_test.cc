// The engine's options as tarnix-run hands them on: read back by the engine's own option set
// they say what the user typed, with every file taken from the caller's folder; a mistake is
// a usage error with a one-line reason; an engine option given among tarnix-run's own words is
// named.
#include "tools/run/engine_options.h"

#include <gtest/gtest.h>

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "host/run_options.h"

namespace {

using Words = std::vector<std::string>;

// What the engine reads from `arguments`, parsed as the engine parses its command line, as
// one line: "checkpoint=... every=... resume=... new-trace=0|1 record=...".
std::string as_the_engine_reads(const Words& arguments) {
  CLI::App app;
  tarnix::RunOptions options;
  tarnix::add_run_options(app, options);
  Words reversed(arguments.rbegin(), arguments.rend());
  app.parse(reversed);
  return "checkpoint=" + options.checkpoint + " every=" + std::to_string(options.every) +
         " resume=" + options.resume + " new-trace=" + (options.new_trace ? "1" : "0") +
         " record=" + options.record;
}

TEST(EngineOptions, FilesAreTakenFromTheCallersFolderAndTheRestPassesAsTyped) {
  const struct {
    Words typed;
    std::string read;  // what the engine is to read from the arguments handed to it
  } kCases[] = {
      {{}, "checkpoint= every=0 resume= new-trace=0 record="},
      {{"--checkpoint", "d/run.state"},
       "checkpoint=/caller/d/run.state every=0 resume= new-trace=0 record="},
      {{"--checkpoint=/abs/run.state", "--every", "5"},
       "checkpoint=/abs/run.state every=5 resume= new-trace=0 record="},
      {{"--resume", "../run.state", "--new-trace", "--record", "RECORD.jsonl"},
       "checkpoint= every=0 resume=/caller/../run.state new-trace=1 record=/caller/RECORD.jsonl"},
      {{"--resume", "s", "--new-trace=false"},
       "checkpoint= every=0 resume=/caller/s new-trace=0 record="},
      // An empty name stays empty (to the engine it means no file), and the next option is
      // not taken for it.
      {{"--record", "", "--every=3", "--checkpoint", "s"},
       "checkpoint=/caller/s every=3 resume= new-trace=0 record="},
  };
  for (const auto& c : kCases) {
    const std::string shown = testing::PrintToString(c.typed);
    try {
      EXPECT_EQ(as_the_engine_reads(run::engine_arguments(c.typed, "/caller")), c.read) << shown;
    } catch (const CLI::ParseError& e) {
      ADD_FAILURE() << shown << ": " << e.what();
    }
  }
}

TEST(EngineOptions, WhatTheEngineWouldRefuseIsAOneLineError) {
  const Words kRefused[] = {
      {"--bogus"},
      {"stray"},
      {"--checkpoint"},
      {"--every", "5"},
      {"--every", "0", "--checkpoint", "s"},
      {"--new-trace"},
      {"--checkpoint", "a", "--checkpoint", "b"},
      {"--help"},
  };
  for (const Words& typed : kRefused) {
    const std::string shown = testing::PrintToString(typed);
    try {
      run::engine_arguments(typed, "/caller");
      ADD_FAILURE() << shown << " is accepted";
    } catch (const CLI::ParseError& e) {
      const std::string error = e.what();
      EXPECT_FALSE(error.empty()) << shown;
      EXPECT_EQ(error.find('\n'), std::string::npos) << shown << ": " << error;
    }
  }
}

// An engine option, or a slip of one, among tarnix-run's own words; tarnix-run's own options
// and their slips are left to its own parse.
TEST(EngineOptions, AnEngineOptionAmongOtherWordsIsFound) {
  CLI::App own;
  bool verbose = false;
  own.add_flag("--verbose", verbose);
  own.set_version_flag("--version");
  const struct {
    Words words;
    std::string typed, option;
  } kCases[] = {
      {{"--every", "5", "d", "S"}, "--every", "--every"},
      {{"d", "S", "--record=r.jsonl"}, "--record", "--record"},
      {{"d", "--new-trace", "--checkpoint", "s"}, "--new-trace", "--new-trace"},
      {{"d", "--chekpoint", "s"}, "--chekpoint", "--checkpoint"},
      {{"d", "--verbose", "--recrod=r"}, "--recrod", "--record"},
      {{"d", "--resum", "s"}, "--resum", "--resume"},
      {{"d", "S"}, "", ""},
      {{"--version", "--help", "--bogus", "-", "every"}, "", ""},
      {{"d", "--verbos", "--versoin"}, "", ""},
      {{"d", "--", "--every"}, "", ""},
  };
  for (const auto& c : kCases) {
    const run::EngineOptionWord found = run::first_engine_option(c.words, own);
    EXPECT_EQ(found.typed + " " + found.option, c.typed + " " + c.option)
        << testing::PrintToString(c.words);
  }
}

}  // namespace
