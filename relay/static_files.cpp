/*
 * Answers plain HTTP requests for files from one folder, without a socket. Answer checks the
 * method, drops the query, answers the health check, then decodes the path with DecodeUrlPath and
 * refuses any '.' or '..' part before joining it to the canonical root. The joined path is made
 * canonical again, following links, and must still lie under the root part by part. Only a regular
 * file is named in the reply, with a content type chosen by extension; its bytes are not read
 * here.
 */
#include "relay/static_files.h"

#include <algorithm>
#include <system_error>

namespace relay {

namespace fs = std::filesystem;

namespace {

FileReply Text(int status, std::string text) {
  FileReply reply;
  reply.status = status;
  reply.text = std::move(text);
  return reply;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Whether the path, taken apart at '/', has a "." or ".." part (or a backslash, which some
// systems read as a separator).
bool LeavesItsFolder(std::string_view path) {
  if (path.find('\\') != std::string_view::npos) return true;
  // Running while at <= size gives an empty last part after a trailing '/': "a/.." checks "a",
  // then ".." (npos clamped to 4) and returns true.
  size_t at = 0;
  while (at <= path.size()) {
    const size_t end = std::min(path.find('/', at), path.size());
    const std::string_view part = path.substr(at, end - at);
    if (part == "." || part == "..") return true;
    at = end + 1;
  }
  return false;
}

}  // namespace

std::optional<std::string> DecodeUrlPath(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (size_t i = 0; i < path.size(); ++i) {
    char c = path[i];
    if (c == '%') {
      // An escape needs two characters after '%': "%4" at the end has i + 2 equal to the size and
      // is refused.
      if (i + 2 >= path.size()) return std::nullopt;
      const int high = HexDigit(path[i + 1]), low = HexDigit(path[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      // "%2E" gives 2 * 16 + 14 = 46, a '.', so an escaped ".." is decoded before LeavesItsFolder
      // sees it.
      c = static_cast<char>(high * 16 + low);
      i += 2;
    }
    if (c == '\0') return std::nullopt;
    out.push_back(c);
  }
  return out;
}

std::string ContentTypeOf(const fs::path& file) {
  static const std::pair<const char*, const char*> kTypes[] = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".wasm", "application/wasm"},
      {".json", "application/json"},
      {".webmanifest", "application/manifest+json"},
      {".png", "image/png"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
      {".wav", "audio/wav"},
      {".WAV", "audio/wav"},
      {".txt", "text/plain; charset=utf-8"},
  };
  const std::string extension = file.extension().string();
  for (const auto& [ext, type] : kTypes)
    if (extension == ext) return type;
  return "application/octet-stream";
}

StaticFiles::StaticFiles(const std::string& site) {
  if (site.empty()) return;
  std::error_code error;
  fs::path root = fs::canonical(site, error);
  usable_ = !error && fs::is_directory(root, error);
  if (usable_) root_ = std::move(root);
}

FileReply StaticFiles::Answer(std::string_view method, std::string_view target) const {
  if (method != "GET" && method != "HEAD") {
    FileReply reply = Text(405, "only GET and HEAD\n");
    reply.allow = "GET, HEAD";
    return reply;
  }
  // With no '?', find gives npos and substr keeps the whole target.
  const std::string_view raw = target.substr(0, target.find('?'));
  if (raw == "/healthz") return Text(200, "ok\n");
  const std::optional<std::string> path = DecodeUrlPath(raw);
  if (!path || !path->starts_with('/')) return Text(400, "a bad path\n");
  if (LeavesItsFolder(*path)) return Text(403, "refused\n");
  if (!root_) return Text(404, "not found\n");
  // The leading '/' is dropped so operator/ appends to the root instead of replacing it with an
  // absolute path.
  const fs::path wanted = *root_ / (*path == "/" ? std::string("index.html") : path->substr(1));
  std::error_code error;
  // The real file, links followed: it must still be inside the folder.
  const fs::path real = fs::canonical(wanted, error);
  if (error) return Text(404, "not found\n");
  // Compared component by component, so root /srv/site and /srv/site2/a differ at the third part
  // and are refused.
  const auto [inside, _] = std::mismatch(root_->begin(), root_->end(), real.begin(), real.end());
  if (inside != root_->end()) return Text(403, "refused\n");
  if (!fs::is_regular_file(real, error)) return Text(404, "not found\n");
  FileReply reply;
  reply.content_type = ContentTypeOf(real);
  reply.file = real;
  return reply;
}

}  // namespace relay
