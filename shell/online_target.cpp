/*
 * Splits a room target at its last slash into a server address and a room code, refusing with the
 * reason in words; a code with no slash is taken only when allowed, and the server is then left
 * unset.
 */
#include "shell/online_target.h"

namespace shell {

std::optional<RoomTarget> ParseRoomTarget(std::string_view text, bool allow_code_alone,
                                          std::string* error) {
  auto fail = [&](std::string why) -> std::optional<RoomTarget> {
    // The reason is written only when the caller gave somewhere to put it.
    if (error != nullptr) *error = std::move(why);
    return std::nullopt;
  };
  RoomTarget target;
  std::string_view code = text;
  // Only the last slash splits, so everything before it must be a server address on its own.
  const size_t slash = text.rfind('/');
  if (slash != std::string_view::npos) {
    std::string why;
    target.server = ParseServerAddress(text.substr(0, slash), &why);
    if (!target.server) return fail(why);
    code = text.substr(slash + 1);
  } else if (!allow_code_alone) {
    return fail("'" + std::string(text) + "' is not HOST:PORT/CODE");
  }
  // "HOST:PORT/", with nothing after the slash, lands here.
  if (code.empty()) return fail("no room code given");
  const std::optional<net::RoomCode> parsed = net::ParseRoomCode(code);
  if (!parsed) {
    return fail("'" + std::string(code) + "' is not a room code (" +
                std::to_string(net::kRoomCodeLength) + " letters of " +
                std::string(net::kRoomCodeLetters) + ")");
  }
  target.code = *parsed;
  return target;
}

}  // namespace shell
