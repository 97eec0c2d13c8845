// A page of the tools measured as a person sees it: opened in the headless browser with a
// probe script added, which keeps the plots the page makes and writes what it measured into
// the page once every plot is drawn.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace test_support {

struct PageMeasures {
  std::string dom;  // the page's DOM after its scripts ran
  // For each plot (by its element's id): the tick labels that do not lie whole within its
  // canvas, separated by ';' ("" when every label is whole).
  std::map<std::string, std::string> cut_labels;
  // For each table (by its id): how far it reaches past the window's right edge, in pixels
  // (0 when it fits).
  std::map<std::string, int> overflow;
};

// Opens a copy of `page` with the probe (in `scratch`) in `browser`, in a window `width`
// pixels wide. False with a reason when the browser or the probe did not finish.
bool measure_page(const std::string& browser, const std::filesystem::path& page,
                  const std::filesystem::path& scratch, int width, PageMeasures& out,
                  std::string& error);

}  // namespace test_support
