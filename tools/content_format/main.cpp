// content_format: rewrites content JSON files in the project's layout
// (engine/content/json_layout.h), in place. With --check it changes nothing
// and lists the files that are not laid out so, exiting 1.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/content/json_layout.h"
#include "engine/content/loader.h"

// Arguments are parsed before any file is opened, so --check applies wherever it stands among the
// names. Each file is then read whole, laid out in memory and compared with its own bytes. The
// first error ends the run with 2, and files rewritten before it stay rewritten.
int main(int argc, char** argv) {
  bool check = false;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--check") {
      check = true;
    } else if (a == "--help") {
      std::cout << "usage: content_format [--check] FILE.json...\n";
      return 0;
    } else if (!a.empty() && a[0] == '-') {
      std::cerr << "content_format: unknown option " << a << "\n";
      return 2;
    } else {
      files.push_back(a);
    }
  }
  int status = 0;
  for (const std::string& f : files) {
    std::ifstream in(f, std::ios::binary);
    if (!in) {
      std::cerr << f << ": cannot be read\n";
      return 2;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str(), laid;
    try {
      laid = sv::LayoutContentJson(text, f);
    } catch (const sv::ContentError& e) {
      std::cerr << e.what() << "\n";
      return 2;
    }
    // A file already in the layout is not opened for writing, so its timestamp stays.
    if (laid == text) continue;
    if (check) {
      std::cout << f << "\n";
      status = 1;
      continue;
    }
    // Opening with trunc empties the file, so the new text must be complete by now.
    std::ofstream out(f, std::ios::binary | std::ios::trunc);
    out << laid;
    if (!out) {
      std::cerr << f << ": cannot be written\n";
      return 2;
    }
  }
  return status;
}
