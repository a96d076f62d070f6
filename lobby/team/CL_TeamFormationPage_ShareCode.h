#pragma once
// Team share codes: a team as a short text players exchange outside the game. The plain form
// names units and weapon actions by their index ids in the design tables, one segment per place
// ("NT" for an empty place, "<unit>U<action>C<action>x<count>CT" for a unit and its deck); the
// code is that text gzipped and in Base64 with its fixed first 13 characters cut off. Reading
// takes the reader's own units and best weapons. A code is checked before it changes a team: its
// length, its Base64 characters, its four places and counts no deck can hold; within those, an id
// the tables lack empties its place or stands for the default weapon, and extra places are ignored.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "player/CPlayerInfo_CTeamFormation.h"

class CL_TeamFormationPage_ShareCode {
 public:
  using Team = CPlayerInfo::CTeamFormation::Team;
  // What every code starts with before it is cut off.
  static constexpr std::string_view kPrefix = "H4sIAAAAAAAAC";
  static constexpr size_t kMaxCodeLength = 1024;
  static constexpr size_t kMaxTextLength = 1024;
  static constexpr int32_t kMaxGroupCount = 40;
  static constexpr int32_t kDeckSize = 10;

  // The plain form of a team (an empty text for no team).
  static std::string ToCodeText(const Team* team);
  // The plain form compressed, in Base64 and cut.
  static std::string Encode(std::string_view codeText);
  // The plain form of a code, or the error code that refuses it.
  static std::optional<std::string> Decode(std::string_view code, std::string& errorCode);
  // Loads a code into the team in place; the error code when it is refused (the team is then
  // unchanged), none on success. The caller writes the team back (which validates it).
  static std::optional<std::string> Load(std::string_view code, Team& team);
};
