#include "shell/code_entry.h"

#include <cctype>

#include "net/room_code.h"

namespace shell {

namespace {

constexpr int kEnter = 13;
constexpr int kEsc = 27;
constexpr int kBackspace = 8;

// Letters, digits and what an address is written with.
bool Typable(int c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '.' ||
         c == ':' || c == '/' || c == '-' || c == '[' || c == ']';
}

}  // namespace

std::string CodeEntry::CodePart() const {
  const size_t slash = text_.rfind('/');
  return slash == std::string::npos ? text_ : text_.substr(slash + 1);
}

std::string CodeEntry::ServerPart() const {
  const size_t slash = text_.rfind('/');
  return slash == std::string::npos ? std::string() : text_.substr(0, slash);
}

CodeEntry::Outcome CodeEntry::Key(int char_code) {
  if (char_code == kEnter) return text_.empty() ? Outcome::kNone : Outcome::kDone;
  if (char_code == kEsc) return Outcome::kGiveUp;
  if (char_code == kBackspace) {
    TakeBack();
    return Outcome::kNone;
  }
  // The desktop's key presses carry the key, not the shifted character: the ';' key is the
  // address's ':' (no address has a ';').
  if (char_code == ';') char_code = ':';
  if (!Typable(char_code) || text_.size() >= kMaxChars) return Outcome::kNone;
  // Codes are read in capitals; a host name means the same in either case.
  text_ += static_cast<char>(std::toupper(char_code));
  return Outcome::kNone;
}

void CodeEntry::AddLetter() {
  if (CodePart().size() < static_cast<size_t>(net::kRoomCodeLength))
    text_ += net::kRoomCodeLetters.front();
}

void CodeEntry::StepLastLetter(int delta) {
  if (CodePart().empty()) {
    AddLetter();
    return;
  }
  const std::string_view letters = net::kRoomCodeLetters;
  const size_t at = letters.find(text_.back());
  // A character typed that is no code letter starts the walk at the first.
  const int n = static_cast<int>(letters.size());
  const int next = at == std::string_view::npos ? 0 : (static_cast<int>(at) + delta + n) % n;
  text_.back() = letters[static_cast<size_t>(next)];
}

void CodeEntry::TakeBack() {
  if (!text_.empty()) text_.pop_back();
}

CodeEntry::Outcome CodeEntry::Navigate(toolkit::Nav nav) {
  switch (nav) {
    case toolkit::Nav::Up: StepLastLetter(+1); break;
    case toolkit::Nav::Down: StepLastLetter(-1); break;
    case toolkit::Nav::Right: AddLetter(); break;
    case toolkit::Nav::Left: TakeBack(); break;
  }
  return Outcome::kNone;
}

CodeEntry::Outcome CodeEntry::PadButton(toolkit::PadButton button) {
  if (button == toolkit::PadButton::A) {
    if (CodePart().size() == static_cast<size_t>(net::kRoomCodeLength)) return Outcome::kDone;
    AddLetter();
  } else if (button == toolkit::PadButton::B) {
    if (text_.empty()) return Outcome::kGiveUp;
    TakeBack();
  }
  return Outcome::kNone;
}

}  // namespace shell
