#pragma once
#include <cctype>
#include <string>

namespace vandrel_test {

// A case's description as a test name: letters and digits kept, everything else '_'.
inline std::string CaseName(std::string text) {
  for (char& c : text) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return text;
}

}  // namespace vandrel_test
