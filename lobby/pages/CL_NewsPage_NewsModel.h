#pragma once
// One item of a news tab: an optional label, its text and the page it opens, shown while the
// server's time lies inside its optional window.
#include <cstdint>
#include <optional>
#include <string>

#include "net/Converter.h"

struct CL_NewsPage_NewsModel {
  std::string HeaderText;
  std::string ContentText;
  bool Selected = false;
  int64_t LastUpdated = 0;
  std::string Id;
  std::string Url = "https://localhost/";
  // Absent means unbounded on that side.
  std::optional<Converter::Instant> TimeStart;
  std::optional<Converter::Instant> TimeEnd;

  // Shown from TimeStart (inclusive) until TimeEnd (exclusive).
  bool IsVisibleAt(Converter::Instant now) const {
    return (!TimeStart || *TimeStart <= now) && (!TimeEnd || *TimeEnd > now);
  }
};
