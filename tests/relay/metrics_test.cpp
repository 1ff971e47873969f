/*
 * Checks that RenderMetrics turns a filled Metrics and HubGauges into a Prometheus text page. The
 * page must hold exact lines for gauges, counters, labelled closes and a cumulative forward-time
 * histogram, and end in a newline. Every sample line must be a name followed by a plain number.
 */
#include "relay/metrics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

namespace relay {
namespace {

// Matches whole lines only, so a line that merely begins with the wanted text does not count.
bool Has(const std::string& page, const std::string& line) {
  std::istringstream in(page);
  for (std::string l; std::getline(in, l);)
    if (l == line) return true;
  return false;
}

TEST(MetricsTest, ThePageHoldsEachFigureInPrometheusTextFormat) {
  Metrics m;
  m.messages_in = 12;
  m.messages_out = 30;
  m.closes["not allowed"] = 2;
  m.closes["slow reader"] = 1;
  // Forward times: on a bucket's bound, between bounds, and past the last.
  for (uint64_t us : {100, 101, 4'000, 5'000, 2'000'000}) m.Forwarded(us);
  HubGauges hub;
  hub.rooms = 3;
  hub.connections = 9;
  // Indexed by machine count: index 1 holds one room and index 4 two, which give the machines="1"
  // and machines="4" lines.
  hub.rooms_by_machines = {0, 1, 0, 0, 2};
  hub.rooms_opened = 5;
  // Times go in as microseconds and come out as seconds. 100 lands in the 0.0001 bucket and 101
  // first in 0.00025. 4000 and 5000 land in 0.005, and 2000000 only in +Inf. Their sum, 2009201
  // us, renders as 2.009201.
  const std::string page = RenderMetrics(m, hub);

  for (const char* line : {
           "# TYPE vandrel_relay_rooms gauge",
           "vandrel_relay_rooms 3",
           "vandrel_relay_rooms_by_machines{machines=\"4\"} 2",
           "vandrel_relay_rooms_by_machines{machines=\"1\"} 1",
           "vandrel_relay_rooms_opened_total 5",
           "vandrel_relay_connections 9",
           "# TYPE vandrel_relay_messages_in_total counter",
           "vandrel_relay_messages_in_total 12",
           "vandrel_relay_messages_out_total 30",
           "vandrel_relay_closes_total{reason=\"not allowed\"} 2",
           "vandrel_relay_closes_total{reason=\"slow reader\"} 1",
           "# TYPE vandrel_relay_forward_seconds histogram",
           // Cumulative: a time on a bound counts in that bucket.
           "vandrel_relay_forward_seconds_bucket{le=\"0.0001\"} 1",
           "vandrel_relay_forward_seconds_bucket{le=\"0.00025\"} 2",
           "vandrel_relay_forward_seconds_bucket{le=\"0.002\"} 2",
           "vandrel_relay_forward_seconds_bucket{le=\"0.005\"} 4",
           "vandrel_relay_forward_seconds_bucket{le=\"1\"} 4",
           "vandrel_relay_forward_seconds_bucket{le=\"+Inf\"} 5",
           "vandrel_relay_forward_seconds_sum 2.009201",
           "vandrel_relay_forward_seconds_count 5",
       })
    EXPECT_TRUE(Has(page, line)) << line << "\n" << page;
  EXPECT_EQ(page.back(), '\n');
  // Every other line is "name{labels} value", the value a number.
  std::istringstream in(page);
  for (std::string l; std::getline(in, l);) {
    if (l.starts_with("# HELP ") || l.starts_with("# TYPE ")) continue;
    EXPECT_TRUE(l.starts_with("vandrel_relay_")) << l;
    // Taking the text after the last space keeps label values with spaces, such as "not allowed",
    // out of the value.
    const std::string value = l.substr(l.rfind(' ') + 1);
    // Only digits and a dot pass, so a sign, an exponent or a word like "nan" would fail.
    EXPECT_EQ(value.find_first_not_of("0123456789."), std::string::npos) << l;
  }
}

}  // namespace
}  // namespace relay
