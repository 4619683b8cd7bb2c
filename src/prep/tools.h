#pragma once
// The tools that corrisel-prep can run by name, with the connections each
// needs and a one-line help. Add a tool with one line in tool_registry.cpp.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "frame/form.h"

namespace corrisel {

// Values given on the command line beyond the connections (e.g. "part-id").
using ToolOptions = std::map<std::string, std::string>;

// An option a tool reads, given as --name VALUE; every one must be given.
struct ToolOption {
  const char* name;   // "part-id"
  const char* value;  // how --help shows the value: "ID"
  // The error of a wrong value, or "" for a good one. Checked with the rest
  // of the command line, before any file is opened.
  std::function<std::string(const std::string&)> check = {};
};

struct PrepTool {
  enum Needs { kPriceList = 1, kParvex = 2, kBoth = 3 };
  const char* name;
  const char* help;  // one line
  int needs;         // connections to open before the run (Needs)
  std::function<void(frmBrisvale&, const ToolOptions&)> run;
  std::vector<ToolOption> options = {};
};

// Every tool, in the order --help lists them.
const std::vector<PrepTool>& PrepTools();
// The tool of that name, or nullptr.
const PrepTool* FindPrepTool(const std::string& name);

}  // namespace corrisel
