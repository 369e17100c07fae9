/*
 * Turns a small markdown page into a list of title and text pairs. ReadHowToPlay loads the file
 * under a size cap and hands its text to ParseHowToPlay, which walks it line by line and runs
 * titles and body lines through Plain. A failed read comes back as an empty list, with a message
 * if the caller gave a place for it.
 */
#include "app/how_to_play.h"

#include <filesystem>
#include <sstream>

#include "engine/content/loader.h"

namespace app {
namespace {

// A page of help is a few kilobytes; anything far larger is not one.
constexpr std::uintmax_t kMaxBytes = 256 * 1024;

// Markup the menu's text cannot show: `code`, **bold**, [text](address).
std::string Plain(const std::string& line) {
  std::string out;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == '`' || c == '*') continue;
    // A parenthesis is an address only right after a kept `]`: "see [map](a.md) now" becomes "see
    // map now". With no closing parenthesis, both characters stay.
    if (c == '(' && !out.empty() && out.back() == ']') {
      size_t end = line.find(')', i);
      if (end != std::string::npos) {
        i = end;
        out.pop_back();
        continue;
      }
    }
    if (c == '[') continue;
    out += c;
  }
  return out;
}

}  // namespace

std::string HowToPlayPath(const std::string& contentDir) {
  // A trailing slash on contentDir would matter: the parent of "a/content/" is "a/content".
  return (std::filesystem::path(contentDir).parent_path() / "docs" / "how-to-play.md").string();
}

HelpSections ParseHowToPlay(const std::string& markdown) {
  HelpSections out;
  std::istringstream in(markdown);
  std::string line;
  bool blank = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("## ", 0) == 0) {
      out.push_back({Plain(line.substr(3)), ""});
      blank = false;
      continue;
    }
    if (out.empty() || line.rfind("#", 0) == 0) continue;  // before the first section
    std::string& text = out.back().second;
    size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) {
      blank = true;
      continue;
    }
    std::string body = Plain(line.substr(first));
    if (body.rfind("- ", 0) == 0) {
      // A bullet stands apart, as a paragraph does.
      if (!text.empty()) text += "\n\n";
      text += body;
    } else if (text.empty()) {
      text = body;
    } else {
      // Wrapped lines join with a space, and a run of blank lines makes one paragraph break.
      text += blank ? "\n\n" + body : " " + body;
    }
    blank = false;
  }
  return out;
}

HelpSections ReadHowToPlay(const std::string& path, std::string* error) {
  try {
    HelpSections out = ParseHowToPlay(sv::ReadSmallFile(path, kMaxBytes));
    if (out.empty() && error) *error = path + ": no \"## \" section in it";
    return out;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return {};
  }
}

}  // namespace app
