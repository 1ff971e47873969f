/*
 * Records how long forwards take and renders the relay's counters and the hub's gauges as a
 * Prometheus text page. Metrics::Forwarded puts each time into exactly one per-bucket counter, or
 * none if it is over the top bound. RenderMetrics writes each metric with Head's HELP and TYPE
 * lines and then its samples. For the histogram it turns those counters into the cumulative
 * buckets the format needs.
 */
#include "relay/metrics.h"

#include <algorithm>
#include <cstdio>

namespace relay {

namespace {

// Seconds as Prometheus wants them, from µs, without the float's noise.
std::string Seconds(uint64_t us) {
  // The largest uint64 gives 13 digits of whole seconds, a dot, 6 digits and the terminator, so 32
  // bytes always suffice.
  char text[32];
  std::snprintf(text, sizeof text, "%llu.%06llu", static_cast<unsigned long long>(us / 1'000'000),
                static_cast<unsigned long long>(us % 1'000'000));
  std::string out = text;
  while (out.back() == '0') out.pop_back();
  if (out.back() == '.') out.pop_back();
  return out;
}

void Head(std::string& out, const char* name, const char* type, const char* help) {
  out += "# HELP ";
  out += name;
  out += ' ';
  out += help;
  out += "\n# TYPE ";
  out += name;
  out += ' ';
  out += type;
  out += '\n';
}

void Line(std::string& out, const std::string& name, uint64_t value) {
  out += name + ' ' + std::to_string(value) + '\n';
}

// A label's value: the reasons have spaces, and the format escapes only \ " and newlines.
std::string Quoted(const std::string& value) {
  std::string out = "\"";
  for (char c : value) {
    if (c == '\\' || c == '"') out += '\\';
    out += c == '\n' ? 'n' : c;
  }
  return out + '"';
}

}  // namespace

void Metrics::Forwarded(uint64_t us) {
  // lower_bound picks the first bound that is at least `us`, so 250 lands in index 1 and 251 in
  // index 2. A time over 1'000'000 matches no bucket and is counted only in count and sum.
  const auto bucket = std::lower_bound(kForwardBucketsUs.begin(), kForwardBucketsUs.end(), us);
  if (bucket != kForwardBucketsUs.end()) ++forward_buckets[bucket - kForwardBucketsUs.begin()];
  ++forward_count;
  forward_sum_us += us;
}

std::string RenderMetrics(const Metrics& m, const HubGauges& hub) {
  std::string out;
  Head(out, "vandrel_relay_rooms", "gauge", "Rooms open on this relay.");
  Line(out, "vandrel_relay_rooms", hub.rooms);
  Head(out, "vandrel_relay_rooms_by_machines", "gauge", "Rooms open, by the machines in them.");
  // The label is the index, so rooms are reported for 0 to 4 machines.
  for (size_t n = 0; n < hub.rooms_by_machines.size(); ++n)
    Line(out, "vandrel_relay_rooms_by_machines{machines=\"" + std::to_string(n) + "\"}",
         hub.rooms_by_machines[n]);
  Head(out, "vandrel_relay_rooms_opened_total", "counter", "Rooms opened since the relay started.");
  Line(out, "vandrel_relay_rooms_opened_total", hub.rooms_opened);
  Head(out, "vandrel_relay_connections", "gauge", "Room connections open.");
  Line(out, "vandrel_relay_connections", hub.connections);
  Head(out, "vandrel_relay_messages_in_total", "counter", "Messages read from room connections.");
  Line(out, "vandrel_relay_messages_in_total", m.messages_in);
  Head(out, "vandrel_relay_messages_out_total", "counter", "Messages written to room connections.");
  Line(out, "vandrel_relay_messages_out_total", m.messages_out);
  Head(out, "vandrel_relay_closes_total", "counter", "Room connections closed, by reason.");
  for (const auto& [reason, count] : m.closes)
    Line(out, "vandrel_relay_closes_total{reason=" + Quoted(reason) + "}", count);
  Head(out, "vandrel_relay_forward_seconds", "histogram",
       "From reading a message to writing what it caused to each receiver.");
  // The running sum makes each bucket count everything at or below its bound.
  uint64_t below = 0;
  for (size_t i = 0; i < kForwardBucketsUs.size(); ++i) {
    below += m.forward_buckets[i];
    Line(out, "vandrel_relay_forward_seconds_bucket{le=\"" + Seconds(kForwardBucketsUs[i]) + "\"}",
         below);
  }
  // Every observation raises forward_count, so +Inf covers the ones above the last bound too.
  Line(out, "vandrel_relay_forward_seconds_bucket{le=\"+Inf\"}", m.forward_count);
  // The sum is written in seconds with a fraction, so it goes through Seconds rather than Line.
  out += "vandrel_relay_forward_seconds_sum " + Seconds(m.forward_sum_us) + '\n';
  Line(out, "vandrel_relay_forward_seconds_count", m.forward_count);
  return out;
}

}  // namespace relay
