#pragma once
#include <cstdint>
#include <vector>

#include "backends/web/web_backend.h"

class Program;

// The test build's hooks (VANDREL_WEB_TEST_HOOKS; never in the shipped page): what the browser
// tests and benchmarks see of the game, through test_hooks.js (Module.vandrelTest).
namespace web {

// First thing in main: notes the start, and gives the clock the page asks for (?manualclock:
// manual, which only the tests move).
toolkit::web::WebClock::Mode StartTestHooks();
// Once the program has started: lets the tests read the game's keys and move its manual clock,
// and arms the timing probe when the page asks for it (?probe, ?probe=keys).
void AttachTestHooks(Program& program, toolkit::web::WebBackend& backend);
// The replay the page's link held, read and found playable, for the tests to compare.
void NoteLinkedReplay(const std::vector<uint8_t>& file);

}  // namespace web

// test_hooks.js, for the C++ side.
extern "C" {
int vandrel_test_started();
int vandrel_test_probe_requested();
void vandrel_test_attach(Program* program, toolkit::web::WebBackend* backend);
void vandrel_test_probe_result(double steps_per_s, double p50_us, double p99_us, double max_us,
                               int steps);
void vandrel_test_linked_replay(const uint8_t* bytes, int size);
}  // extern "C"
