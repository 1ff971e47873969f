// The protocol's decoder on arbitrary bytes: it refuses them with a reason or reads a message,
// never crashes or hangs, and a message it reads encodes back to the very same bytes (every
// message has one spelling). What it reads is then put to a room's rules as the relay would.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <variant>
#include <vector>

#include "net/protocol.h"
#include "net/room.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> frame(data, size);
  const net::Decoded decoded = net::Decode(frame);
  if (!decoded.message) {
    if (decoded.error.empty()) std::abort();
    return 0;
  }
  const std::vector<uint8_t> again = net::Encode(*decoded.message);
  if (!std::equal(again.begin(), again.end(), frame.begin(), frame.end())) std::abort();
  if (again.size() > net::MaxFrameSize(net::TypeOf(*decoded.message))) std::abort();

  // A room mid-round, machine 0 on seats 1 and 2, machine 1 on seat 3.
  net::Room room({'Q', 'Z', 'A', 'H'}, net::InputWindow{.behind = 600, .ahead = 120});
  room.Join(2);
  room.Join(1);
  room.StartRound(0);
  room.SetCurrentStep(500);
  auto check = [&](const net::Input& input) {
    for (uint8_t machine = 0; machine <= 4; ++machine) room.CheckInput(machine, input);
  };
  if (const auto* input = std::get_if<net::Input>(&*decoded.message)) check(*input);
  if (const auto* batch = std::get_if<net::InputBatch>(&*decoded.message))
    for (const net::Input& input : batch->inputs) check(input);
  if (const auto* join = std::get_if<net::JoinRoom>(&*decoded.message)) room.Join(join->riders);
  if (const auto* settings = std::get_if<net::Settings>(&*decoded.message)) {
    room.EndRound({});
    if (!room.ApplySettings(0, settings->settings).empty()) std::abort();  // decoded in range
    const net::RoomState state = room.StateFor(0);
    if (net::Decode(net::Encode(state)).message != net::Message(state)) std::abort();
  }
  return 0;
}
