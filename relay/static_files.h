#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The relay's answers to plain HTTP requests, with no socket: the browser edition's files from
// one folder, and a health check. A path that would leave the folder is refused however it is
// spelt: "..", percent-escapes of it, or a symbolic link out.
namespace relay {

struct FileReply {
  int status = 200;
  std::string content_type = "text/plain; charset=utf-8";
  // The body: this file's contents when `file` is set, else `text`.
  std::filesystem::path file;
  std::string text;
  // For a 405: the methods there are.
  std::string allow;
};

class StaticFiles {
 public:
  // An empty folder serves no files, only the health check.
  explicit StaticFiles(const std::string& site);
  // method: as the request spells it; target: the request's target (its query is ignored).
  FileReply Answer(std::string_view method, std::string_view target) const;
  // False when a folder was named but cannot be read.
  bool usable() const { return usable_; }

 private:
  std::optional<std::filesystem::path> root_;
  bool usable_ = true;
};

// A URL path's percent-escapes decoded; none for a broken escape or a NUL byte.
std::optional<std::string> DecodeUrlPath(std::string_view path);
// The content type the browser is told, by the file's extension.
std::string ContentTypeOf(const std::filesystem::path& file);

}  // namespace relay
