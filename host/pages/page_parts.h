// The parts every page of the tools shares (the run report, the sweep's comparison): one
// self-contained HTML document with the chart library inlined, its data as JSON in the page,
// and a script that marks the body with data-status="ok" or "error" (the page tests wait for
// it) and shows any error at the top.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace tarnix_pages {

// From the doctype to the page's heading and the box its errors are shown in: `title` names
// the page and heads it, `style` follows the chart library's own.
std::string page_head(const std::string& title, const char* style);
// The chart library as a script element, with fitLabels(opts): a plot's options given room
// for whole tick labels, however wide its numbers.
std::string chart_script();
// `data` as a JSON script element with id `id`, for the page's script to parse.
std::string data_script(const std::string& id, const nlohmann::json& data);
// The page's script and the document's end: `setup` runs first, `body` inside a try whose
// failure is shown as the page's error.
std::string page_script(const char* setup, const char* body);

// A JSON text safe inside a <script> element.
std::string script_json(const nlohmann::json& j);
// One byte for HTML: the markup characters escaped.
std::string html_char(unsigned char c);
// Text for HTML: markup characters escaped; bytes outside printable ASCII written as \xNN.
std::string html_text(const std::string& bytes);

}  // namespace tarnix_pages
