#pragma once
// The invitation text that travels in a push notification's data, and the messages shown with
// it. The layout is the one every client of the game reads: unquoted keys with a space before
// each colon, the type as a bare word and the other values quoted:
//   { inviteType :InviteSent,roomName :"DunloRoom_1234",senderName :"Ann",senderID :"..."}
// Quotes and backslashes inside values are escaped, so a name can never end its value early;
// the reader is lenient (bare keys and words, spaces around them) and never throws.
#include <optional>
#include <string>
#include <string_view>

namespace varnel {

enum class InviteType { InviteSent, InviteAccept, InviteReject };

struct PrivateGameInvite {
  InviteType inviteType = InviteType::InviteSent;
  std::string roomName;  // the inviter's room; "roomcode" in an answer
  std::string senderName;
  std::string senderID;  // the sender's push id as it says; the relay's stamp is what counts

  std::string ToText() const;
  // Empty when the text is not such a record or its type is not one of the three.
  static std::optional<PrivateGameInvite> Parse(std::string_view text);
};

inline constexpr const char* kAnswerRoomName = "roomcode";
inline constexpr const char* kPrivateRoomPrefix = "DunloRoom_";

// "DunloRoom_" followed by exactly four digits: the only rooms an invitation may name.
bool IsPrivateRoomName(std::string_view roomName);

std::string InviteMessage(const std::string& senderName);
std::string AcceptMessage(const std::string& playerName);
std::string RejectMessage(const std::string& playerName);

const char* InviteTypeName(InviteType type);

}  // namespace varnel
