// scripts/install puts the game, its desktop entry, icons and AppStream
// metadata (with the screenshots the game draws, when asked) under a
// prefix, both pass their validators where these are installed, the
// installed game starts and finds its content, and --uninstall takes
// exactly that away again.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs the install script through a shell and checks what it leaves on disk. Each command's exit
// code and output come back together in one value, so a failed check can print what the command
// said. The fixture gives every test a fresh prefix that already holds one unrelated desktop
// entry. The first test installs, runs the game and uninstalls in that order, as each stage works
// on the files the one before left.
struct Ran {
  int status = -1;
  std::string output;
};

// The status stays -1 when the shell cannot be started or is ended by a signal, so it never passes
// for a real exit code.
Ran Sh(const std::string& cmd) {
  Ran r;
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  // The pipe is read to its end before pclose, so a command with much output can finish writing.
  // The buffer has no terminating zero, hence the explicit length.
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

// Relies on the shell's own lookup, which exits with 0 only when the name resolves.
bool Have(const char* tool) { return Sh(std::string("command -v ") + tool).status == 0; }

class Install : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side apart. Tests within one process
    // share the path, so it is cleared both before and after each.
    prefix = fs::temp_directory_path() / ("savanna-install-" + std::to_string(::getpid()));
    fs::remove_all(prefix);
    // Something of another program's, which the uninstall must leave.
    fs::create_directories(prefix / "share/applications");
    std::ofstream(prefix / "share/applications/other.desktop") << "[Desktop Entry]\n";
  }
  void TearDown() override { fs::remove_all(prefix); }
  // The arguments reach the shell as they are and are split there, so callers quote any path
  // themselves.
  Ran Script(const std::string& args) {
    return Sh("SAVANNA_BUILD_DIR='" SAVANNA_BUILD_DIR "' '" SAVANNA_SOURCE_DIR
              "/scripts/install' " +
              args);
  }
  std::string Prefix() const { return "--prefix " + Quoted(prefix); }
  static std::string Quoted(const fs::path& p) {
    std::string q = "'";
    q += p.string();
    q += "'";
    return q;
  }
  fs::path prefix;
};

// Checked twice: each path must exist after the install and be gone after the uninstall.
const char* const kInstalled[] = {
    "bin/savanna",
    "lib/savanna/savanna",
    "lib/savanna/content/scenes/index.json",
    "share/applications/org.savanna.Savanna.desktop",
    "share/metainfo/org.savanna.Savanna.metainfo.xml",
    "share/icons/hicolor/16x16/apps/org.savanna.Savanna.png",
    "share/icons/hicolor/48x48/apps/org.savanna.Savanna.png",
    "share/icons/hicolor/256x256/apps/org.savanna.Savanna.png",
    "share/icons/hicolor/512x512/apps/org.savanna.Savanna.png",
    "share/icons/hicolor/symbolic/apps/org.savanna.Savanna-symbolic.svg",
    "lib/savanna/docs/how-to-play.md",
};

TEST_F(Install, PutsEverythingInPlaceAndUninstallTakesOnlyThatAway) {
  Ran in = Script(Prefix());
  ASSERT_EQ(in.status, 0) << in.output;
  for (const char* f : kInstalled) EXPECT_TRUE(fs::exists(prefix / f)) << f;

  std::ifstream entry(prefix / "share/applications/org.savanna.Savanna.desktop");
  std::stringstream text;
  text << entry.rdbuf();
  std::string exec = "Exec=";
  exec += (prefix / "bin" / "savanna").string();
  // The newline makes the path end the line: with prefix /tmp/p the entry needs exactly
  // "Exec=/tmp/p/bin/savanna", with no arguments after it.
  EXPECT_NE(text.str().find(exec + "\n"), std::string::npos) << text.str();

  // The installed game runs from its own folder, content and all.
  Ran run = Sh(Quoted(prefix / "bin/savanna") + " --headless --frames 3 --scene 1 --data-dir " +
               Quoted(prefix / "data"));
  EXPECT_EQ(run.status, 0) << run.output;
  // The game made this folder, not the script, so the test clears it itself.
  fs::remove_all(prefix / "data");

  Ran out = Script("--uninstall " + Prefix());
  ASSERT_EQ(out.status, 0) << out.output;
  for (const char* f : kInstalled) EXPECT_FALSE(fs::exists(prefix / f)) << f;
  // Directories must go too, not just the listed files; SetUp made only share/applications.
  EXPECT_FALSE(fs::exists(prefix / "lib/savanna"));
  EXPECT_FALSE(fs::exists(prefix / "share/icons"));
  EXPECT_TRUE(fs::exists(prefix / "share/applications/other.desktop"));
  EXPECT_EQ(Script("--uninstall " + Prefix()).status, 2) << "nothing left to take away";
}

std::string Slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(Install, TheDesktopEntryAndTheMetadataPassTheirValidators) {
  // Skips only when both tools are missing; with one present, its check below still runs.
  if (!Have("desktop-file-validate") && !Have("appstreamcli"))
    GTEST_SKIP() << "neither desktop-file-validate nor appstreamcli is installed";
  // The screenshots as a packager who publishes them would ask for them.
  Ran in =
      Sh("SAVANNA_SHOT_SECONDS=1 SAVANNA_BUILD_DIR='" SAVANNA_BUILD_DIR "' '" SAVANNA_SOURCE_DIR
         "/scripts/install' --screenshots https://example.org/savanna/ " +
         Prefix());
  ASSERT_EQ(in.status, 0) << in.output;
  std::string entry = Slurp(prefix / "share/applications/org.savanna.Savanna.desktop");
  EXPECT_NE(entry.find("\nStartupWMClass=org.savanna.Savanna\n"), std::string::npos)
      << "the window's class, as the game sets it";
  std::string meta = Slurp(prefix / "share/metainfo/org.savanna.Savanna.metainfo.xml");
  // The image address is the base given to --screenshots with the file name added.
  for (const char* field : {"<project_license>MIT</project_license>", "<developer_name>",
                            "<content_attribute id=\"money-advertising\">",
                            "<image type=\"source\" width=\"720\" height=\"1280\">"
                            "https://example.org/savanna/lion-world.png</image>"}) {
    EXPECT_NE(meta.find(field), std::string::npos) << field << "\n" << meta;
  }
  for (const char* shot : {"lion-world.png", "crocodile-world.png"})
    EXPECT_GT(fs::file_size(prefix / "share/savanna/screenshots" / shot), 10000u) << shot;
  if (Have("desktop-file-validate")) {
    Ran v = Sh("desktop-file-validate " +
               Quoted(prefix / "share/applications/org.savanna.Savanna.desktop"));
    EXPECT_EQ(v.status, 0) << v.output;
    // The validator can print hints and still exit with 0, so the output is checked as well.
    EXPECT_EQ(v.output, "") << "no hints or warnings either";
  }
  if (Have("appstreamcli")) {
    // Without network access the example screenshot addresses are not fetched.
    Ran v = Sh("appstreamcli validate --no-net " +
               Quoted(prefix / "share/metainfo/org.savanna.Savanna.metainfo.xml"));
    EXPECT_EQ(v.status, 0) << v.output;
  }
}

TEST_F(Install, ABadArgumentEndsWithStatusTwoAndOneLine) {
  // Covers options lacking their value, an unknown option, and addresses with a wrong scheme or
  // angle brackets. The inner quotes stop the shell from reading those brackets as redirections.
  for (const char* args : {"--prefix", "--frobnicate", "--screenshots",
                           "--screenshots file:///tmp/x", "--screenshots 'https://a/<b>'"}) {
    Ran r = Script(args);
    EXPECT_EQ(r.status, 2) << args << ": " << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
  }
}

}  // namespace
