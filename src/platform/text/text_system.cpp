// The text service: the font chain of a style, paragraphs set into lines, lines into quads.
#include "platform/text/text_system.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <unordered_map>

#include "platform/core/log.h"
#include "platform/text/bidi.h"
#include "platform/text/font_face.h"
#include "platform/text/line_breaking.h"
#include "platform/text/rich_text.h"
#include "platform/text/shaping.h"
#include "platform/text/utf8.h"

namespace tramvolta::platform {

using namespace text;  // the service's own parts

namespace {

// Past this many cached glyphs (most of them without ink, at many sizes) the cache and the
// atlas start over, so that neither grows without bound.
constexpr std::size_t kMaxCachedGlyphs = 100000;

// Sets a string in a box as lines of glyph quads, and keeps the open faces, the rasterised glyphs
// and the atlas they live in. Set turns the markup into characters and paragraphs, resolves a font
// chain, has SetParagraph fill the placed glyphs and lines, and lets PlaceQuads convert these to
// pixels. Those two vectors, the HarfBuzz buffer and the glyph cache are shared by all calls on
// one TextSystem, so calls must not overlap. Layout and Measure differ only in whether quads are
// made.
struct CachedGlyph {
  AtlasRegion region;
  int left = 0;
  int top = 0;
  bool colour = false;
  bool empty = true;  // nothing to draw: a space, or a glyph FreeType could not give
};

// The characters of the whole text and what each carries along.
struct Characters {
  // Codes, source and colour grow together, one entry per kept character, so a single index serves
  // all three.
  std::vector<std::uint32_t> codes;
  std::vector<std::uint32_t> source;  // byte offset in the string given
  std::vector<std::uint32_t> colour;  // index into palette
  std::vector<Colour> palette;
};

// A half-open range into Characters. The break character belongs to no paragraph, since Collect
// does not store it.
struct Paragraph {
  std::size_t begin = 0;  // characters
  std::size_t end = 0;
  std::uint32_t sourceEnd = 0;  // byte offset of the paragraph's break, or the text's end
};

// Positions stay in 26.6 units until PlaceQuads, so rounding one glyph does not shift those after
// it. The character index counts through the whole text, not the paragraph.
struct PlacedGlyph {
  int font = 0;  // slot in the style's font chain
  std::uint32_t glyph = 0;
  hb_position_t x = 0;  // from the line's left edge, 26.6 pixels
  hb_position_t y = 0;  // up from the baseline
  std::size_t character = 0;
};

// The glyphs are named by index into the placed list because that list may reallocate while later
// lines are added.
struct LaidLine {
  std::size_t firstGlyph = 0;
  std::size_t glyphCount = 0;
  hb_position_t width = 0;
  bool rightToLeft = false;
  std::uint32_t sourceBegin = 0;
  std::uint32_t sourceEnd = 0;
};

bool IsParagraphBreak(std::uint32_t c) {
  return c == '\n' || c == 0x2028 || c == 0x2029;
}
// The tab is spared because Collect turns it into a space. A carriage return is dropped, so "\r\n"
// makes one paragraph break, not two.
bool IsDroppedControl(std::uint32_t c) {
  return (c < 0x20 && c != '\t') || c == 0x7F;
}

// Characters that only make sense with the one before them: joiners, variation selectors,
// emoji modifiers and tags, the keycap.
bool ContinuesPrevious(std::uint32_t c) {
  return c == 0x200C || c == 0x200D || c == 0x20E3 || (c >= 0xFE00 && c <= 0xFE0F) ||
         (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F) ||
         (c >= 0xE0100 && c <= 0xE01EF);
}

bool IsMark(std::uint32_t c) {
  const hb_unicode_general_category_t category =
      hb_unicode_general_category(hb_unicode_funcs_get_default(), c);
  return category == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
         category == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
         category == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

bool IsCommonScript(std::uint32_t c) {
  return hb_unicode_script(hb_unicode_funcs_get_default(), c) == HB_SCRIPT_COMMON;
}

int PixelSize(float size) {
  if (!(size >= 1)) return 1;  // NaN too
  // Clamping before rounding keeps huge and infinite sizes within what an int can hold: they all
  // become 256.
  return static_cast<int>(
      std::lround(std::min(size, static_cast<float>(TextStyle::kMaxPixelSize))));
}

float Finite(float value, float otherwise) {
  return std::isfinite(value) ? value : otherwise;
}

// Rounds to the nearest pixel, halves upwards, for negative values too: 95 gives 1, 96 gives 2,
// -32 gives 0 and -33 gives -1. Integer division would instead cut towards zero and treat the two
// sides of the origin differently.
int Round26(hb_position_t value) {
  return static_cast<int>(std::floor((value + 32) / 64.0));
}

Characters Collect(const RichText& rich, std::size_t sourceSize,
                   std::vector<Paragraph>* paragraphs) {
  const DecodedText decoded = DecodeUtf8(rich.text);
  Characters out;
  out.codes.reserve(decoded.characters.size());
  out.source.reserve(decoded.characters.size());
  out.colour.reserve(decoded.characters.size());
  for (const ColourSpan& span : rich.spans)
    out.palette.push_back(span.colour);
  std::size_t span = 0;
  std::size_t begin = 0;
  for (std::size_t i = 0; i < decoded.characters.size(); ++i) {
    std::uint32_t c = decoded.characters[i];
    const std::uint32_t offset = decoded.offsets[i];
    // Spans cover the text in order, so the index only moves forward. The first condition stops it
    // at the last span and also keeps it at 0 when there are no spans.
    while (span + 1 < rich.spans.size() && rich.spans[span].end <= offset)
      ++span;
    const std::uint32_t source = rich.sourceOffsets[offset];
    if (IsParagraphBreak(c)) {
      // The paragraph's source end is the offset of the break itself, so the break lies outside
      // the source range of its last line.
      paragraphs->push_back({begin, out.codes.size(), source});
      begin = out.codes.size();
      continue;
    }
    if (c == '\t') c = ' ';
    if (IsDroppedControl(c)) continue;
    out.codes.push_back(c);
    out.source.push_back(source);
    out.colour.push_back(static_cast<std::uint32_t>(span));
  }
  // The last paragraph has no break to close it. "a\n" therefore yields two paragraphs, the second
  // one empty, while an empty string yields none and so no lines.
  if (!decoded.characters.empty()) {
    paragraphs->push_back({begin, out.codes.size(), static_cast<std::uint32_t>(sourceSize)});
  }
  return out;
}

// Serves both axes: start is left or top, end is right or bottom, and neither means centred.
// Content larger than the box gets a negative position: 140 centred in 100 starts at -20 and
// sticks out equally on both sides.
float Align(float box, float content, bool start, bool end) {
  if (start) return 0;
  return std::round(end ? box - content : (box - content) / 2);
}

// The glyphs of characters [begin, end) of a run, as indices into its glyphs. Clusters never
// go back: they rise through a left-to-right run and fall through a right-to-left one.
std::pair<std::size_t, std::size_t> GlyphSpan(const TextRun& run, std::size_t begin,
                                              std::size_t end) {
  const auto& glyphs = run.glyphs;
  auto before = [&](std::size_t at) {
    return [at, rtl = run.level % 2 == 1](const ShapedGlyph& g) {
      return rtl ? g.cluster >= at : g.cluster < at;
    };
  };
  const bool rtl = run.level % 2 == 1;
  // Right-to-left clusters fall, so the search bounds swap. With clusters 5 4 3 2 and characters
  // [3, 5), the first search skips 5 and the second stops after 3, giving glyph indices [1, 3).
  const auto first = std::partition_point(glyphs.begin(), glyphs.end(), before(rtl ? end : begin));
  const auto last = std::partition_point(first, glyphs.end(), before(rtl ? begin : end));
  return {static_cast<std::size_t>(first - glyphs.begin()),
          static_cast<std::size_t>(last - glyphs.begin())};
}

// Whether a run's glyphs may be cut before character `at` without shaping again.
bool SafeCut(const TextRun& run, std::size_t at) {
  // The edges of a run need no check, because its neighbours were shaped separately from it.
  if (at == run.begin || at == run.end) return true;
  const auto [first, last] = GlyphSpan(run, at, at + 1);
  if (first == last) return false;  // no glyph starts there: the cut would split a cluster
  for (std::size_t i = first; i < last; ++i) {
    if (run.glyphs[i].unsafeToBreak) return false;
  }
  return true;
}

}  // namespace

struct TextSystem::Impl {
  explicit Impl(const TextSystemSettings& settings);
  ~Impl();

  // Returns an index into faces, or -1 when the font cannot be used.
  int FaceFor(const Font& font);
  // The style's fonts, then as many of the system's fallbacks as the text's characters need.
  std::vector<int> ResolveChain(const TextStyle& style, std::span<const std::uint32_t> text,
                                std::vector<Font>* fonts);
  // Returns slots in the chain, not face ids; chain[slot] gives the id.
  std::vector<int> ChooseFonts(std::span<const std::uint32_t> text, const std::vector<int>& chain);
  void SetParagraph(const Characters& characters, const Paragraph& paragraph,
                    const std::vector<int>& chain, const TextStyle& style, int pixelSize,
                    hb_language_t language);
  hb_position_t CollectLine(const LineRange& range, const std::vector<TextRun>& runs,
                            std::span<const std::uint32_t> text, const std::vector<int>& chain,
                            int pixelSize, hb_language_t language, std::vector<TextRun>* pieces);
  void CommitLine(const LineRange& range, const std::vector<TextRun>& pieces,
                  std::span<const std::uint32_t> text, const Characters& characters,
                  const Paragraph& paragraph, bool rightToLeft);
  TextLayout Set(std::string_view text, const TextStyle& style, bool withQuads);
  void PlaceQuads(TextLayout& out, const Characters& characters, const std::vector<int>& chain,
                  const TextStyle& style, int pixelSize, bool withQuads);
  CachedGlyph GlyphFor(int face, std::uint32_t glyph, int pixelSize);

  FT_Library library = nullptr;
  std::string error;
  FontDiscovery discovery;
  GlyphAtlas atlas;
  hb_buffer_t* buffer = nullptr;
  std::unordered_map<std::string, std::shared_ptr<FontFile>> files;  // null: cannot be read
  std::unordered_map<std::string, int> faceIds;  // by file and face; -1 for a bad one
  // Entries are only added until the destructor runs, so the ids held in faceIds and in the glyph
  // keys stay valid.
  std::vector<std::unique_ptr<FontFace>> faces;
  std::unordered_map<std::uint64_t, CachedGlyph> glyphs;  // by face, size and glyph

  // The layout being made, kept between calls to spare allocations.
  std::vector<PlacedGlyph> placed;
  std::vector<LaidLine> lines;
};

TextSystem::Impl::Impl(const TextSystemSettings& settings)
    : discovery(settings.fontFolders), atlas(settings.atlas) {
  if (FT_Init_FreeType(&library) != 0) {
    library = nullptr;
    error = "FreeType could not start";
    Log::Error("text: " + error + "; no text will be shown");
  }
  buffer = hb_buffer_create();
}

TextSystem::Impl::~Impl() {
  faces.clear();  // FreeType faces go before the library and the files they read
  files.clear();
  if (library != nullptr) FT_Done_FreeType(library);
  hb_buffer_destroy(buffer);
}

int TextSystem::Impl::FaceFor(const Font& font) {
  const std::string key = font.file + '#' + std::to_string(font.faceIndex);
  // Failures are remembered as -1 as well, so a bad font is tried and reported once per file and
  // face, not on each layout.
  if (auto known = faceIds.find(key); known != faceIds.end()) return known->second;
  std::string why = "could not be read";
  // Files are kept apart from faces, so several faces of one collection share one opened file. A
  // null entry records a failed open and stops another face index from trying the file again.
  auto [file, inserted] = files.try_emplace(font.file, nullptr);
  if (inserted) file->second = FontFile::Open(font.file, &why);
  int id = -1;
  if (library == nullptr) why = "cannot be drawn without FreeType";
  if (file->second != nullptr && library != nullptr) {
    if (auto face = FontFace::Open(library, file->second, font.faceIndex, &why)) {
      id = static_cast<int>(faces.size());
      faces.push_back(std::move(face));
    }
  }
  if (id < 0) {
    Log::Warning("text: font " + font.file + " (face " + std::to_string(font.faceIndex) + ") " +
                 why + "; the next font of the chain stands in");
  }
  faceIds.emplace(key, id);
  return id;
}

std::vector<int> TextSystem::Impl::ResolveChain(const TextStyle& style,
                                                std::span<const std::uint32_t> text,
                                                std::vector<Font>* fonts) {
  std::vector<int> chain;
  auto add = [&](const Font& font) {
    if (font.file.empty()) return;
    const int id = FaceFor(font);
    // One face can be named several times, by the style and by the system's chain; a second entry
    // could never be chosen and would only lengthen the search.
    if (id < 0 || std::find(chain.begin(), chain.end(), id) != chain.end()) return;
    // Both lists grow together, so a slot in the chain is also the index of its font in the
    // layout's fonts.
    chain.push_back(id);
    fonts->push_back(font);
  };
  if (!style.font.file.empty()) {
    add(style.font);
  } else if (style.systemFallbacks) {
    if (std::optional<Font> own = discovery.FontForLanguage(style.language)) add(*own);
  }
  for (const Font& font : style.fallbacks)
    add(font);
  if (style.systemFallbacks) {
    // The system's fallbacks are opened only while some character still lacks a font: an
    // English label never opens the CJK or the emoji face. Joiners and selectors choose among
    // the faces, so a text with any of them gets the whole chain.
    auto covered = [&] {
      // An empty chain never counts as covered, even for an empty text, so the first fallback that
      // opens is taken. PlaceQuads needs at least one face for its line metrics.
      if (chain.empty()) return false;
      for (std::uint32_t c : text) {
        if (ContinuesPrevious(c)) return false;
        const bool found = std::any_of(chain.begin(), chain.end(),
                                       [&](int id) { return faces[id]->HasCharacter(c); });
        if (!found) return false;
      }
      return true;
    };
    for (const Font& font : discovery.FallbackChain(style.language)) {
      // Asked again before each font, so opening stops as soon as the last added font has
      // completed the coverage.
      if (covered()) break;
      add(font);
    }
  }
  return chain;
}

// Per character, the first font of the chain that has it: the per-glyph fallback.
std::vector<int> TextSystem::Impl::ChooseFonts(std::span<const std::uint32_t> text,
                                               const std::vector<int>& chain) {
  std::vector<int> fontOf(text.size(), 0);
  auto face = [&](int slot) -> FontFace& { return *faces[chain[slot]]; };
  // Gives the earliest slot whose face passes the test and has the character, or -1. Chain order
  // is therefore the order of preference.
  auto first = [&](std::uint32_t c, auto&& suits) {
    for (int slot = 0; slot < static_cast<int>(chain.size()); ++slot) {
      if (suits(face(slot)) && face(slot).HasCharacter(c)) return slot;
    }
    return -1;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::uint32_t c = text[i];
    const int previous = i > 0 ? fontOf[i - 1] : -1;
    const std::uint32_t next = i + 1 < text.size() ? text[i + 1] : 0;
    int slot = -1;
    // A mark that the previous font lacks falls through to the ordinary search, and so does any
    // character at the start of the text, where there is no previous font.
    if (previous >= 0 && (ContinuesPrevious(c) || (IsMark(c) && face(previous).HasCharacter(c)))) {
      slot = previous;  // a joiner, selector or mark is shaped with what it follows
    } else if (next == 0xFE0F) {
      // When no colour face has the character the slot stays -1 and the general rules below
      // decide, so the request is a preference only.
      slot = first(c, [](const FontFace& f) { return f.IsColour(); });  // asks for the emoji form
    } else if (next == 0xFE0E) {
      slot = first(c, [](const FontFace& f) { return !f.IsColour(); });  // asks for the text form
    }
    // Spaces and punctuation stay in the font of the text around them, except after an
    // emoji: the emoji font's own digits and signs are keycap parts, not text.
    if (slot < 0 && previous >= 0 && IsCommonScript(c) && !face(previous).IsColour() &&
        face(previous).HasCharacter(c)) {
      // For "a, b" with "a" in slot 1, the comma and the space stay in slot 1 if that font has
      // them, even when slot 0 has them too. The text then remains one run instead of being split
      // at each sign.
      slot = previous;
    }
    if (slot < 0) slot = first(c, [](const FontFace&) { return true; });
    fontOf[i] = slot < 0 ? 0 : slot;  // no font has it: the label font's missing-glyph box
  }
  return fontOf;
}

void TextSystem::Impl::SetParagraph(const Characters& characters, const Paragraph& paragraph,
                                    const std::vector<int>& chain, const TextStyle& style,
                                    int pixelSize, hb_language_t language) {
  // A view of this paragraph alone. Indices in runs, clusters and line ranges count from its
  // start, and paragraph.begin is added wherever Characters is read.
  const std::span<const std::uint32_t> text(characters.codes.data() + paragraph.begin,
                                            paragraph.end - paragraph.begin);
  // Resolved before the test for an empty paragraph, because an empty line records a direction
  // too.
  const BidiParagraph bidi = ResolveBidi(text, style.direction);
  if (text.empty()) {
    // A blank line has no glyphs but still takes a place among the lines, so it pushes the
    // following ones down by a full line height.
    lines.push_back(
        {placed.size(), 0, 0, bidi.rightToLeft, paragraph.sourceEnd, paragraph.sourceEnd});
    return;
  }
  std::vector<TextRun> runs = Itemise(text, ChooseFonts(text, chain), bidi.levels);
  std::vector<std::int32_t> advances(text.size(), 0);
  std::vector<bool> clusterStart(text.size(), false);
  for (TextRun& run : runs) {
    Shape(run, faces[chain[run.font]]->ShapingFont(pixelSize), buffer, language, text, 0);
    for (const ShapedGlyph& glyph : run.glyphs) {
      // A cluster's whole advance is booked on its first character. If characters 3 and 4 form a
      // ligature, 3 carries the width, while 4 keeps 0 and is not marked as a cluster start.
      advances[glyph.cluster] += glyph.advance;
      clusterStart[glyph.cluster] = true;
    }
  }
  const float boxWidth = Finite(style.boxWidth, 0);
  // The width is in 26.6 units like the advances: 100.5 pixels become 6432. Zero stands for no
  // limit.
  const std::int64_t maxWidth =
      style.wrap && boxWidth > 0 ? static_cast<std::int64_t>(boxWidth * 64) : 0;
  const std::vector<bool> breakBefore = BreakOpportunities(text);
  std::vector<TextRun> pieces;
  std::size_t begin = 0;
  do {
    LineRange range = NextLine(text, advances, clusterStart, breakBefore, maxWidth, begin);
    hb_position_t width = CollectLine(range, runs, text, chain, pixelSize, language, &pieces);
    // NextLine works with advances from shaping the whole paragraph, but a run cut inside a joined
    // word is shaped again and can come out wider. The line is shortened and measured until it
    // fits or ShortenLine offers nothing shorter; in the latter case it is kept as it is.
    while (maxWidth > 0 && width > maxWidth) {
      const std::optional<LineRange> shorter = ShortenLine(text, clusterStart, breakBefore, range);
      if (!shorter) break;
      range = *shorter;
      width = CollectLine(range, runs, text, chain, pixelSize, language, &pieces);
    }
    CommitLine(range, pieces, text, characters, paragraph, bidi.rightToLeft);
    // The next line continues at range.end, not at visibleEnd, so characters left out of this
    // line's glyphs do not turn up at the start of the next.
    begin = range.end;
  } while (begin < text.size());
}

// Takes the shaped glyphs of one line from its runs, shaping again only where a run is cut at
// a place that changes its shapes (inside an Arabic word, say). Returns the line's width.
hb_position_t TextSystem::Impl::CollectLine(const LineRange& range,
                                            const std::vector<TextRun>& runs,
                                            std::span<const std::uint32_t> text,
                                            const std::vector<int>& chain, int pixelSize,
                                            hb_language_t language, std::vector<TextRun>* pieces) {
  // The vector is reused for each attempt at a line, so pieces of a longer attempt must not
  // linger.
  pieces->clear();
  hb_position_t width = 0;
  for (const TextRun& run : runs) {
    const std::size_t begin = std::max(run.begin, range.begin);
    // Clipping to visibleEnd keeps what lies between it and range.end out of both the glyphs and
    // the width.
    const std::size_t end = std::min(run.end, range.visibleEnd);
    if (begin >= end) continue;
    TextRun piece;
    piece.begin = begin;
    piece.end = end;
    piece.font = run.font;
    piece.script = run.script;
    piece.level = run.level;
    if (begin == run.begin && end == run.end) {
      piece.glyphs = run.glyphs;
    } else if (SafeCut(run, begin) && SafeCut(run, end)) {
      // The copied glyphs keep their clusters, which already count from the start of the
      // paragraph.
      const auto [first, last] = GlyphSpan(run, begin, end);
      piece.glyphs.assign(run.glyphs.begin() + static_cast<std::ptrdiff_t>(first),
                          run.glyphs.begin() + static_cast<std::ptrdiff_t>(last));
    } else {
      // The context is the visible line alone, so letters join with neighbours on the same line
      // but not with text across the line break.
      const auto line = text.subspan(range.begin, range.visibleEnd - range.begin);
      Shape(piece, faces[chain[piece.font]]->ShapingFont(pixelSize), buffer, language, line,
            range.begin);
    }
    width =
        std::accumulate(piece.glyphs.begin(), piece.glyphs.end(), width,
                        [](hb_position_t sum, const ShapedGlyph& g) { return sum + g.advance; });
    pieces->push_back(std::move(piece));
  }
  return width;
}

// Puts the line's runs in display order and its glyphs after each other.
void TextSystem::Impl::CommitLine(const LineRange& range, const std::vector<TextRun>& pieces,
                                  std::span<const std::uint32_t> text, const Characters& characters,
                                  const Paragraph& paragraph, bool rightToLeft) {
  // Display order is worked out per line, after breaking, since it depends on which pieces ended
  // up on the line.
  std::vector<std::uint8_t> levels(pieces.size());
  std::transform(pieces.begin(), pieces.end(), levels.begin(),
                 [](const TextRun& piece) { return piece.level; });
  LaidLine line;
  line.firstGlyph = placed.size();
  line.rightToLeft = rightToLeft;
  line.sourceBegin = characters.source[paragraph.begin + range.begin];
  // A line ends where the next one's first character begins, so trailing spaces count towards its
  // source range. The last line runs to the paragraph's end instead, as no character follows it
  // there.
  line.sourceEnd = range.end < text.size() ? characters.source[paragraph.begin + range.end]
                                           : paragraph.sourceEnd;
  hb_position_t pen = 0;
  for (std::size_t index : VisualOrder(levels)) {
    for (const ShapedGlyph& glyph : pieces[index].glyphs) {
      // The offsets shift only this glyph; the pen moves by the advance alone, so a raised or
      // shifted mark does not displace the text after it.
      placed.push_back({pieces[index].font, glyph.glyph, pen + glyph.xOffset, glyph.yOffset,
                        paragraph.begin + glyph.cluster});
      pen += glyph.advance;
    }
  }
  line.glyphCount = placed.size() - line.firstGlyph;
  line.width = pen;
  lines.push_back(line);
}

void TextSystem::Impl::PlaceQuads(TextLayout& out, const Characters& characters,
                                  const std::vector<int>& chain, const TextStyle& style,
                                  int pixelSize, bool withQuads) {
  // Set may call this twice for one layout, so the results of the first pass are discarded here.
  out.quads.clear();
  out.quads.reserve(placed.size());
  out.lines.clear();
  // The first font of the chain sets the metrics for all lines, so a line with fallback glyphs is
  // spaced like the others. Set has already made sure that the chain is not empty.
  const LineMetrics metrics = faces[chain.front()]->Metrics(pixelSize);
  const float spacing = std::isfinite(style.lineSpacing) ? style.lineSpacing : 1.0f;
  const float ascent = static_cast<float>(Round26(metrics.ascender));
  const float descent = static_cast<float>(Round26(-metrics.descender));
  // With ascender 960, descender -256, no gap and a spacing of 1.2, this is 1216 / 64 = 19, times
  // 1.2 = 22.8, rounded to 23 pixels. The floor of 1 keeps lines moving downwards when the spacing
  // is zero or negative.
  const float advance = std::max(
      1.0f, std::round(static_cast<float>(metrics.ascender - metrics.descender + metrics.lineGap) /
                       64.0f * spacing));
  const float boxWidth = Finite(style.boxWidth, 0);
  const float boxHeight = Finite(style.boxHeight, 0);
  const auto count = static_cast<float>(lines.size());
  // The spacing applies between lines only, not below the last: three lines with ascent 15,
  // descent 4 and advance 23 are 15 + 4 + 2 * 23 = 65 pixels high.
  out.height = lines.empty() ? 0 : ascent + descent + (count - 1) * advance;
  const float top = Align(boxHeight, out.height, style.vertical == BlockAlignment::top,
                          style.vertical == BlockAlignment::bottom);
  const float pageSize = static_cast<float>(atlas.PageSize());
  out.width = 0;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const LaidLine& laid = lines[k];
    TextLine line;
    line.width = static_cast<float>(laid.width) / 64.0f;
    line.x = Align(boxWidth, line.width, style.horizontal == LineAlignment::left,
                   style.horizontal == LineAlignment::right);
    // Top, ascent and advance are all whole numbers here, so each baseline falls on a whole pixel.
    line.baseline = top + ascent + static_cast<float>(k) * advance;
    line.top = line.baseline - ascent;
    line.height = advance;
    line.firstQuad = out.quads.size();
    line.sourceBegin = laid.sourceBegin;
    line.sourceEnd = laid.sourceEnd;
    line.rightToLeft = laid.rightToLeft;
    out.width = std::max(out.width, line.width);
    // When only measuring, the loop body never runs: no glyph is rasterised and the atlas is
    // untouched, yet the line's width and position are still filled in.
    for (std::size_t g = laid.firstGlyph; withQuads && g < laid.firstGlyph + laid.glyphCount; ++g) {
      const PlacedGlyph& glyph = placed[g];
      const CachedGlyph cached = GlyphFor(chain[glyph.font], glyph.glyph, pixelSize);
      // Spaces produce no quad, so a line can have fewer quads than placed glyphs; that is why
      // quadCount is taken from the quads themselves.
      if (cached.empty) continue;
      GlyphQuad quad;
      // The pen position is rounded on its own and the bitmap's whole-pixel offset added: a pen at
      // 650 is 10.16 pixels and rounds to 10.
      quad.x0 = line.x + static_cast<float>(Round26(glyph.x) + cached.left);
      // Glyph offsets point up while the box's y points down, hence the subtraction. A baseline at
      // 30 with a bitmap top of 12 puts the upper edge at 18.
      quad.y0 = line.baseline - static_cast<float>(Round26(glyph.y) + cached.top);
      quad.x1 = quad.x0 + static_cast<float>(cached.region.width);
      quad.y1 = quad.y0 + static_cast<float>(cached.region.height);
      quad.u0 = static_cast<float>(cached.region.x) / pageSize;
      quad.v0 = static_cast<float>(cached.region.y) / pageSize;
      quad.u1 = static_cast<float>(cached.region.x + cached.region.width) / pageSize;
      quad.v1 = static_cast<float>(cached.region.y + cached.region.height) / pageSize;
      quad.page = cached.region.page;
      // The colour goes by the glyph's first character, so a ligature spanning two colours takes
      // the first one.
      quad.colour = characters.palette[characters.colour[glyph.character]];
      quad.colourGlyph = cached.colour;
      quad.glyph = glyph.glyph;
      quad.font = static_cast<std::uint16_t>(glyph.font);
      quad.sourceOffset = characters.source[glyph.character];
      out.quads.push_back(quad);
    }
    line.quadCount = out.quads.size() - line.firstQuad;
    out.lines.push_back(line);
  }
}

CachedGlyph TextSystem::Impl::GlyphFor(int face, std::uint32_t glyph, int pixelSize) {
  const std::uint64_t key = (static_cast<std::uint64_t>(face) << 40) |
                            (static_cast<std::uint64_t>(pixelSize) << 32) | glyph;
  if (auto known = glyphs.find(key); known != glyphs.end()) return known->second;
  if (glyphs.size() >= kMaxCachedGlyphs) {
    // The atlas and the cache are always cleared together, because each cached region names a
    // place on the atlas pages and would point at other glyphs' pixels afterwards.
    atlas.Clear();
    glyphs.clear();
  }
  // Starts out as empty and stays so when rasterising fails, the bitmap has no width or it fits no
  // page. That result is cached too, so a hopeless glyph is not tried again until the cache is
  // cleared.
  CachedGlyph entry;
  const std::optional<GlyphBitmap> bitmap = faces[face]->Rasterise(glyph, pixelSize);
  if (bitmap && bitmap->width > 0) {
    const AtlasPixels kind = bitmap->colour ? AtlasPixels::colour : AtlasPixels::coverage;
    std::optional<AtlasRegion> region = atlas.Allocate(bitmap->width, bitmap->height, kind);
    if (!region) {
      // Every page is full: start over. The layout being made notices the new epoch.
      atlas.Clear();
      glyphs.clear();
      region = atlas.Allocate(bitmap->width, bitmap->height, kind);
    }
    if (region) {
      // The row stride is given in bytes, at four per pixel, for coverage and colour bitmaps
      // alike.
      atlas.Write(*region, bitmap->rgba.data(), bitmap->width * 4);
      entry = {*region, bitmap->left, bitmap->top, bitmap->colour, false};
    } else {
      Log::Warning("text: a glyph of " + std::to_string(bitmap->width) + "x" +
                   std::to_string(bitmap->height) + " pixels does not fit an atlas page");
    }
  }
  // Stored only now, after any clearing above, so that the new entry survives it.
  glyphs.emplace(key, entry);
  return entry;
}

TextSystem::TextSystem(const TextSystemSettings& settings)
    : impl_(std::make_unique<Impl>(settings)) {}

TextSystem::~TextSystem() = default;

FontDiscovery& TextSystem::Fonts() {
  return impl_->discovery;
}

const GlyphAtlas& TextSystem::Atlas() const {
  return impl_->atlas;
}

TextLayout TextSystem::Impl::Set(std::string_view text, const TextStyle& style, bool withQuads) {
  TextLayout out;
  // Without FreeType no face can be opened, so the start-up error is returned before any work is
  // done.
  if (!error.empty()) {
    out.error = error;
    return out;
  }
  const RichText rich =
      style.richText ? ParseRichText(text, style.colour) : PlainText(text, style.colour);
  std::vector<Paragraph> paragraphs;
  const Characters characters = Collect(rich, text.size(), &paragraphs);
  // The chain depends on the characters, so they must be collected first.
  const std::vector<int> chain = ResolveChain(style, characters.codes, &out.fonts);
  if (chain.empty()) {
    out.error = "no font to set the text in: ";
    out.error += style.font.file.empty() && style.fallbacks.empty()
                     ? "none was given"
                     : "none of the fonts given could be loaded";
    if (style.systemFallbacks) {
      out.error += discovery.Error().empty() ? " and no fallback font is installed"
                                             : " and " + discovery.Error();
    }
    return out;
  }
  const int pixelSize = PixelSize(style.size);
  out.pixelSize = pixelSize;
  const hb_language_t language =
      hb_language_from_string(style.language.data(), static_cast<int>(style.language.size()));

  // Both vectors still hold the previous call's layout; clearing keeps their capacity.
  placed.clear();
  lines.clear();
  for (const Paragraph& paragraph : paragraphs) {
    SetParagraph(characters, paragraph, chain, style, pixelSize, language);
  }
  for (const PlacedGlyph& glyph : placed) {
    // Counted from the placed glyphs rather than the quads, so measuring reports the same number
    // and a second placing pass does not count twice.
    if (glyph.glyph == 0) ++out.missingGlyphs;
  }
  // A text whose glyphs overflow the atlas makes it start over halfway; placing the quads once
  // more puts all of them on the fresh pages.
  for (int attempt = 0; attempt < 2; ++attempt) {
    // The epoch is read before placing and compared after. A change means that quads made earlier
    // in the pass refer to cleared pages, so the whole set is placed again. A measuring pass
    // touches no glyphs and leaves after the first round.
    const std::uint64_t epoch = atlas.Epoch();
    PlaceQuads(out, characters, chain, style, pixelSize, withQuads);
    out.atlasEpoch = atlas.Epoch();
    if (out.atlasEpoch == epoch) break;
    if (attempt == 1) {
      Log::Warning("text: one text needs more glyphs than the atlas holds; some will be wrong");
    }
  }
  return out;
}

TextLayout TextSystem::Layout(std::string_view text, const TextStyle& style) {
  return impl_->Set(text, style, true);
}

// Runs the same line breaking as Layout, so its lines, width and height agree with those of a
// later Layout with the same style; only the quads are left out.
TextLayout TextSystem::Measure(std::string_view text, const TextStyle& style) {
  return impl_->Set(text, style, false);
}

}  // namespace tramvolta::platform
