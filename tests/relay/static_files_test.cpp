/*
 * Tests StaticFiles, which turns a method and request target into a FileReply holding a status, a
 * resolved file path, body text and an Allow value. The fixture builds a site folder inside a
 * temporary folder, with a secret file beside the site and three symlinks inside it. One link
 * points at the secret, one at the site's parent folder, and one at a file inside the site. The
 * first test runs a table of targets through Answer. The others check ContentTypeOf and how the
 * site folder's path decides whether the object is usable.
 */
#include "relay/static_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/temp_folder.h"

namespace relay {
namespace {

namespace fs = std::filesystem;

// A site folder beside a secret file, and links in the site to both.
class StaticFilesTest : public testing::Test {
 protected:
  StaticFilesTest() {
    site_ = temp_.path() / "site";
    fs::create_directories(site_ / "assets");
    Write(site_ / "index.html", "<p>home</p>");
    Write(site_ / "vandrel.wasm", "wasm");
    // The space in this name checks that "%20" in a target is decoded before the file is looked
    // up.
    Write(site_ / "assets" / "a b.css", "css");
    Write(temp_.path() / "secret.txt", "secret");
    // The links to the secret file and to the parent folder lead outside the site, so the table
    // expects 403 for both. The link to index.html stays inside and is served.
    fs::create_symlink(temp_.path() / "secret.txt", site_ / "out.txt");
    fs::create_symlink(temp_.path(), site_ / "up");
    fs::create_symlink(site_ / "index.html", site_ / "home.html");
  }
  static void Write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

  vandrel_test::TempFolder temp_;
  fs::path site_;
};

TEST_F(StaticFilesTest, ServesTheSiteAndRefusesEveryWayOut) {
  const StaticFiles files(site_.string());
  ASSERT_TRUE(files.usable());
  struct Case {
    const char* target;
    int status;
    const char* file;  // under the site, for a 200 with a file
  };
  // Encoded dots, an encoded backslash and "." segments are all refused with 403. A bad or cut-off
  // escape, an encoded NUL and a target without a leading slash get 400 instead.
  const Case cases[] = {
      {"/", 200, "index.html"},
      {"/?v=3", 200, "index.html"},
      {"/vandrel.wasm", 200, "vandrel.wasm"},
      {"/assets/a%20b.css", 200, "assets/a b.css"},
      {"/home.html", 200, "index.html"},  // a link that stays inside is followed
      {"/healthz", 200, nullptr},
      {"/missing.js", 404, nullptr},
      {"/assets", 404, nullptr},
      {"/../secret.txt", 403, nullptr},
      {"/assets/../../secret.txt", 403, nullptr},
      {"/%2e%2e/secret.txt", 403, nullptr},
      {"/%2E%2E%2Fsecret.txt", 403, nullptr},
      {"/assets/%2e%2e/index.html", 403, nullptr},
      {"/./index.html", 403, nullptr},
      {"/..%5csecret.txt", 403, nullptr},
      {"/out.txt", 403, nullptr},
      {"/up/secret.txt", 403, nullptr},
      {"/index.html%00.png", 400, nullptr},
      {"/%zz", 400, nullptr},
      {"/%2", 400, nullptr},
      {"index.html", 400, nullptr},
  };
  for (const Case& c : cases) {
    const FileReply reply = files.Answer("GET", c.target);
    EXPECT_EQ(reply.status, c.status) << c.target;
    if (c.file) {
      // The expected path is canonical, so "/home.html" must resolve to index.html itself rather
      // than to the link.
      EXPECT_EQ(reply.file, fs::canonical(site_ / c.file)) << c.target;
    } else {
      EXPECT_TRUE(reply.file.empty()) << c.target;
    }
  }
  EXPECT_EQ(files.Answer("GET", "/healthz").text, "ok\n");
  // HEAD is answered like GET. Any other method gets 405, and its Allow value names just these two
  // methods.
  EXPECT_EQ(files.Answer("HEAD", "/").status, 200);
  const FileReply post = files.Answer("POST", "/");
  EXPECT_EQ(post.status, 405);
  EXPECT_EQ(post.allow, "GET, HEAD");
}

TEST_F(StaticFilesTest, ContentTypesByExtension) {
  struct Case {
    const char* file;
    const char* type;
  };
  // "CRASH.WAV" shows that the extension is matched regardless of case. An unknown extension, or
  // no extension at all, falls back to application/octet-stream.
  for (const Case& c : {Case{"x.wasm", "application/wasm"},
                        Case{"x.js", "text/javascript; charset=utf-8"},
                        Case{"x.html", "text/html; charset=utf-8"},
                        Case{"x.css", "text/css; charset=utf-8"},
                        Case{"x.png", "image/png"},
                        Case{"x.svg", "image/svg+xml"},
                        Case{"x.json", "application/json"},
                        Case{"x.webmanifest", "application/manifest+json"},
                        Case{"CRASH.WAV", "audio/wav"},
                        Case{"x.bin", "application/octet-stream"},
                        Case{"README", "application/octet-stream"}})
    EXPECT_EQ(ContentTypeOf(c.file), c.type) << c.file;
}

TEST_F(StaticFilesTest, WithNoSiteOnlyTheHealthCheckAnswers) {
  // An empty site path is still usable but serves only the health check. A site path that does not
  // exist, or that names a file, makes the object unusable.
  const StaticFiles none("");
  EXPECT_TRUE(none.usable());
  EXPECT_EQ(none.Answer("GET", "/").status, 404);
  EXPECT_EQ(none.Answer("GET", "/healthz").status, 200);
  EXPECT_FALSE(StaticFiles((temp_.path() / "nowhere").string()).usable());
  EXPECT_FALSE(StaticFiles((site_ / "index.html").string()).usable());
}

}  // namespace
}  // namespace relay
