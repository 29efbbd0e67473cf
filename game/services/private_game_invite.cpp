/*
 * Converts a private-table invitation to the text carried in a notification and back, and builds
 * the wording shown with it. Writing escapes the values so that the reader can find where they
 * end. Reading goes through a small forward-only parser that gathers the members into a map, from
 * which the known keys are then picked. A syntax error or an unknown type gives an empty result,
 * while a missing room or sender becomes an empty string that the caller has to deal with.
 */
#include "game/services/private_game_invite.h"

#include <cctype>
#include <map>

#include "game/core/game.h"

namespace varnel {

namespace {

// Escapes just the quote and the backslash, so a"b is written as "a\"b". A line break goes out
// raw, which Value accepts inside quotes.
std::string Quoted(const std::string& value) {
  std::string out = "\"";
  for (char c : value) {
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

// A reader of `{ key : value, ... }` where keys and values are quoted strings or bare words.
class LenientReader {
 public:
  explicit LenientReader(std::string_view text) : text_(text) {}

  // A repeated key keeps its last value. "{}" gives an empty map, but a trailing comma fails: in
  // "{a:1,}" the closing brace is read as the next key and no colon follows it.
  std::optional<std::map<std::string, std::string>> Object() {
    std::map<std::string, std::string> members;
    SkipSpace();
    if (!Take('{')) return std::nullopt;
    SkipSpace();
    if (Take('}')) return End() ? std::optional(members) : std::nullopt;
    for (;;) {
      auto key = Value(":");
      SkipSpace();
      if (!key || !Take(':')) return std::nullopt;
      auto value = Value(",}");
      if (!value) return std::nullopt;
      members[*key] = *value;
      SkipSpace();
      if (Take(',')) continue;
      if (Take('}')) return End() ? std::optional(members) : std::nullopt;
      return std::nullopt;
    }
  }

 private:
  // Text after the closing brace makes the whole record invalid; trailing spaces do not.
  bool End() {
    SkipSpace();
    return pos_ == text_.size();
  }
  void SkipSpace() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
  }
  bool Take(char c) {
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  // A quoted string (with \" and \\), or a bare word up to one of `stops`, trimmed.
  std::optional<std::string> Value(std::string_view stops) {
    SkipSpace();
    std::string out;
    if (Take('"')) {
      while (pos_ < text_.size()) {
        char c = text_[pos_++];
        if (c == '"') return out;
        // \n and \t become control characters, and another escaped character stands for itself. A
        // backslash as the last character of the text is an error.
        if (c == '\\') {
          if (pos_ >= text_.size()) return std::nullopt;
          c = text_[pos_++];
          if (c == 'n')
            c = '\n';
          else if (c == 't')
            c = '\t';
        }
        out.push_back(c);
      }
      return std::nullopt;
    }
    while (pos_ < text_.size() && stops.find(text_[pos_]) == std::string_view::npos &&
           text_[pos_] != '"' && text_[pos_] != '{')
      out.push_back(text_[pos_++]);
    while (!out.empty() && std::isspace(static_cast<unsigned char>(out.back()))) out.pop_back();
    // An empty bare word is an error, whereas a quoted "" has already been returned above as a
    // valid empty value.
    if (out.empty()) return std::nullopt;
    return out;
  }

  // Not owned: the caller's text must outlive the reader. The strings in the map are copies.
  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

const char* InviteTypeName(InviteType type) {
  switch (type) {
    case InviteType::InviteSent:
      return "InviteSent";
    case InviteType::InviteAccept:
      return "InviteAccept";
    case InviteType::InviteReject:
      return "InviteReject";
  }
  return "InviteSent";
}

std::string PrivateGameInvite::ToText() const {
  return std::string("{ inviteType :") + InviteTypeName(inviteType) +
         ",roomName :" + Quoted(roomName) + ",senderName :" + Quoted(senderName) +
         ",senderID :" + Quoted(senderID) + "}";
}

std::optional<PrivateGameInvite> PrivateGameInvite::Parse(std::string_view text) {
  auto members = LenientReader(text).Object();
  if (!members) return std::nullopt;
  PrivateGameInvite invite;
  // The map's operator[] adds an empty string for an absent key. An absent type therefore ends in
  // the final else, and the other three fields simply stay empty.
  const std::string type = (*members)["inviteType"];
  if (type == "InviteSent")
    invite.inviteType = InviteType::InviteSent;
  else if (type == "InviteAccept")
    invite.inviteType = InviteType::InviteAccept;
  else if (type == "InviteReject")
    invite.inviteType = InviteType::InviteReject;
  else
    return std::nullopt;
  invite.roomName = (*members)["roomName"];
  invite.senderName = (*members)["senderName"];
  invite.senderID = (*members)["senderID"];
  return invite;
}

bool IsPrivateRoomName(std::string_view roomName) {
  const std::string_view prefix = kPrivateRoomPrefix;
  // The prefix has 10 characters, so a match has exactly 14: "DunloRoom_1234" passes and
  // "DunloRoom_12345" fails. The length test also keeps the later substr within range.
  if (roomName.size() != prefix.size() + 4 || roomName.substr(0, prefix.size()) != prefix)
    return false;
  for (char c : roomName.substr(prefix.size()))
    if (c < '0' || c > '9') return false;
  return true;
}

std::string InviteMessage(const std::string& senderName) {
  return senderName + " inviting you to a private game";
}

std::string AcceptMessage(const std::string& playerName) {
  return playerName + " " + Game::GetLocTxt(LKeys::STR_INVITE_ACCEPTED);
}

std::string RejectMessage(const std::string& playerName) {
  return playerName + " has rejected your invite.";
}

}  // namespace varnel
