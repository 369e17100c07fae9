#pragma once
// The how-to-play page, one file for the README's readers and the pause
// menu alike: docs/how-to-play.md beside the content folder (the install
// puts it there too). The menu shows it a section ("## ") at a time.
#include <string>
#include <utility>
#include <vector>

namespace app {

using HelpSections = std::vector<std::pair<std::string, std::string>>;

// <content>/../docs/how-to-play.md
std::string HowToPlayPath(const std::string& contentDir);
// The sections of the page, as plain text (no markup); empty, with the
// reason in `error`, when the file cannot be read or holds no section.
HelpSections ReadHowToPlay(const std::string& path, std::string* error = nullptr);
// The same from the page's text.
HelpSections ParseHowToPlay(const std::string& markdown);

}  // namespace app
