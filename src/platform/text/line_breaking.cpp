// Line break opportunities and the filling of lines.
#include "platform/text/line_breaking.h"

#include <algorithm>

namespace tramvolta::platform::text {
namespace {

bool InRange(std::uint32_t c, std::uint32_t first, std::uint32_t last) {
  return c >= first && c <= last;
}

// Characters set one per cell, with a break allowed on either side.
bool IsIdeographicCell(std::uint32_t c) {
  return InRange(c, 0x2E80, 0x2FDF) ||    // CJK radicals
         InRange(c, 0x3000, 0x303F) ||    // CJK symbols and punctuation
         InRange(c, 0x3040, 0x30FF) ||    // hiragana, katakana
         InRange(c, 0x3100, 0x31FF) ||    // bopomofo, katakana extensions
         InRange(c, 0x3200, 0x33FF) ||    // enclosed and compatibility forms
         InRange(c, 0x3400, 0x4DBF) ||    // Han extension A
         InRange(c, 0x4E00, 0x9FFF) ||    // Han
         InRange(c, 0xA960, 0xA97F) ||    // Hangul jamo extension A
         InRange(c, 0xAC00, 0xD7AF) ||    // Hangul syllables
         InRange(c, 0xF900, 0xFAFF) ||    // Han compatibility
         InRange(c, 0xFE30, 0xFE4F) ||    // CJK compatibility forms
         InRange(c, 0xFF00, 0xFFEF) ||    // full-width and half-width forms
         InRange(c, 0x1F300, 0x1FAFF) ||  // pictographs and emoji
         InRange(c, 0x20000, 0x3FFFD);    // Han extensions B and later
}

// Marks that must not begin a line: closing brackets and punctuation, small kana, the
// prolonged sound mark, iteration marks.
bool MustNotStartLine(std::uint32_t c) {
  if (c < 0x80) {
    switch (c) {
      case ')':
      case ']':
      case '}':
      case ',':
      case '.':
      case ':':
      case ';':
      case '!':
      case '?':
      case '%':
        return true;
      default:
        return false;
    }
  }
  static constexpr std::uint32_t kSorted[] = {
      0x2019, 0x201D, 0x203C, 0x2047, 0x2048, 0x2049, 0x3001, 0x3002, 0x3005, 0x3009, 0x300B,
      0x300D, 0x300F, 0x3011, 0x3015, 0x3017, 0x3019, 0x301B, 0x301E, 0x301F, 0x303B, 0x3041,
      0x3043, 0x3045, 0x3047, 0x3049, 0x3063, 0x3083, 0x3085, 0x3087, 0x308E, 0x3095, 0x3096,
      0x309D, 0x309E, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30C3, 0x30E3, 0x30E5, 0x30E7,
      0x30EE, 0x30F5, 0x30F6, 0x30FB, 0x30FC, 0x30FD, 0x30FE, 0xFF01, 0xFF09, 0xFF0C, 0xFF0E,
      0xFF1A, 0xFF1B, 0xFF1F, 0xFF3D, 0xFF5D, 0xFF60, 0xFF61, 0xFF63, 0xFF64, 0xFF65, 0xFF70,
  };
  return std::binary_search(std::begin(kSorted), std::end(kSorted), c) ||
         InRange(c, 0x31F0, 0x31FF);  // small katakana extensions
}

// Marks that must not end a line: opening brackets and quotes.
bool MustNotEndLine(std::uint32_t c) {
  static constexpr std::uint32_t kList[] = {
      '(',    '[',    '{',    0x2018, 0x201C, 0x3008, 0x300A, 0x300C, 0x300E, 0x3010,
      0x3014, 0x3016, 0x3018, 0x301A, 0x301D, 0xFF08, 0xFF3B, 0xFF5B, 0xFF62,
  };
  return std::find(std::begin(kList), std::end(kList), c) != std::end(kList);
}

// Spaces at the end of a line are left out of what it shows.
LineRange Trimmed(std::span<const std::uint32_t> characters, std::size_t begin, std::size_t end) {
  std::size_t visibleEnd = end;
  while (visibleEnd > begin && IsLineSpace(characters[visibleEnd - 1]))
    --visibleEnd;
  return {begin, end, visibleEnd};
}

}  // namespace

bool IsLineSpace(std::uint32_t c) {
  return c == 0x20 || c == 0x1680 || (InRange(c, 0x2000, 0x200B) && c != 0x2007) || c == 0x205F ||
         c == 0x3000;
}

std::vector<bool> BreakOpportunities(std::span<const std::uint32_t> characters) {
  std::vector<bool> breakBefore(characters.size(), false);
  for (std::size_t i = 1; i < characters.size(); ++i) {
    const std::uint32_t previous = characters[i - 1];
    const std::uint32_t current = characters[i];
    if (IsLineSpace(current) || MustNotStartLine(current)) continue;
    if (IsLineSpace(previous)) {
      breakBefore[i] = true;
    } else if (!MustNotEndLine(previous)) {
      breakBefore[i] = IsIdeographicCell(previous) || IsIdeographicCell(current);
    }
  }
  return breakBefore;
}

LineRange NextLine(std::span<const std::uint32_t> characters,
                   std::span<const std::int32_t> advances, const std::vector<bool>& clusterStart,
                   const std::vector<bool>& breakBefore, std::int64_t maxWidth, std::size_t begin) {
  const std::size_t count = characters.size();
  std::size_t lastBreak = begin;
  std::int64_t width = 0;
  for (std::size_t i = begin; i < count; ++i) {
    if (i > begin && breakBefore[i] && clusterStart[i]) lastBreak = i;
    // Spaces never push a line over: they hang past its end.
    const bool overflows =
        maxWidth > 0 && i > begin && !IsLineSpace(characters[i]) && width + advances[i] > maxWidth;
    if (overflows) {
      if (lastBreak > begin) return Trimmed(characters, begin, lastBreak);
      // No break opportunity in the line: break between clusters, at the last one that still
      // fits, or after the first cluster when even that does not.
      std::size_t end = i;
      while (end > begin && !clusterStart[end])
        --end;
      if (end == begin) {
        end = i + 1;
        while (end < count && !clusterStart[end])
          ++end;
      }
      return Trimmed(characters, begin, end);
    }
    width += advances[i];
  }
  return Trimmed(characters, begin, count);
}

std::optional<LineRange> ShortenLine(std::span<const std::uint32_t> characters,
                                     const std::vector<bool>& clusterStart,
                                     const std::vector<bool>& breakBefore, const LineRange& line) {
  std::size_t cluster = line.begin;
  for (std::size_t i = line.visibleEnd; i-- > line.begin + 1;) {
    if (!clusterStart[i]) continue;
    if (breakBefore[i]) return Trimmed(characters, line.begin, i);
    if (cluster == line.begin) cluster = i;
  }
  if (cluster == line.begin) return std::nullopt;
  return Trimmed(characters, line.begin, cluster);
}

std::vector<LineRange> BreakLines(std::span<const std::uint32_t> characters,
                                  std::span<const std::int32_t> advances,
                                  const std::vector<bool>& clusterStart,
                                  const std::vector<bool>& breakBefore, std::int64_t maxWidth) {
  std::vector<LineRange> lines;
  std::size_t begin = 0;
  do {
    lines.push_back(NextLine(characters, advances, clusterStart, breakBefore, maxWidth, begin));
    begin = lines.back().end;
  } while (begin < characters.size());
  return lines;
}

}  // namespace tramvolta::platform::text
