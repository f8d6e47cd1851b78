// Runs and HarfBuzz shaping.
#include "platform/text/shaping.h"

namespace tramvolta::platform::text {
namespace {

// Cuts a paragraph into runs that HarfBuzz can shape in one go, and shapes them. Itemise first
// settles a script for each character, then starts a new run whenever font, script or level
// differs from the character before. Shape fills a run's glyphs in place and reports clusters as
// paragraph positions, whatever part of the paragraph it was given as context.
bool IsRealScript(hb_script_t script) {
  return script != HB_SCRIPT_COMMON && script != HB_SCRIPT_INHERITED && script != HB_SCRIPT_UNKNOWN;
}

// Each character's script, with common and inherited characters given the script of the text
// before them (or after them, at the start).
std::vector<hb_script_t> ResolveScripts(std::span<const std::uint32_t> characters) {
  hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
  std::vector<hb_script_t> scripts(characters.size(), HB_SCRIPT_COMMON);
  hb_script_t last = HB_SCRIPT_COMMON;
  for (std::size_t i = 0; i < characters.size(); ++i) {
    const hb_script_t own = hb_unicode_script(unicode, characters[i]);
    if (IsRealScript(own)) last = own;
    scripts[i] = IsRealScript(own) ? own : last;
  }
  // After the forward pass only characters ahead of the first real script are unresolved; this
  // backward pass gives them the script that follows. In "(a" the bracket becomes Latin. A text
  // with no real script stays common throughout.
  hb_script_t next = HB_SCRIPT_COMMON;
  for (std::size_t i = characters.size(); i-- > 0;) {
    if (IsRealScript(scripts[i])) {
      next = scripts[i];
    } else {
      scripts[i] = next;
    }
  }
  return scripts;
}

}  // namespace

std::vector<TextRun> Itemise(std::span<const std::uint32_t> characters,
                             std::span<const int> fontOfCharacter,
                             std::span<const std::uint8_t> levels) {
  const std::vector<hb_script_t> scripts = ResolveScripts(characters);
  std::vector<TextRun> runs;
  for (std::size_t i = 0; i < characters.size(); ++i) {
    const bool same = !runs.empty() && runs.back().font == fontOfCharacter[i] &&
                      runs.back().script == scripts[i] && runs.back().level == levels[i];
    if (same) {
      runs.back().end = i + 1;
    } else {
      TextRun run;
      run.begin = i;
      run.end = i + 1;
      run.font = fontOfCharacter[i];
      run.script = scripts[i];
      run.level = levels[i];
      runs.push_back(std::move(run));
    }
  }
  return runs;
}

void Shape(TextRun& run, hb_font_t* font, hb_buffer_t* buffer, hb_language_t language,
           std::span<const std::uint32_t> context, std::size_t contextBegin) {
  // The buffer is shared between calls, so the previous run's contents must go first.
  hb_buffer_clear_contents(buffer);
  const std::size_t offset = run.begin - contextBegin;
  const std::size_t length = run.end - run.begin;
  int flags = HB_BUFFER_FLAG_DEFAULT;
  // The flags describe the context's edges, not the paragraph's: when the context is a single
  // line, its first and last runs count as the beginning and end of text.
  if (offset == 0) flags |= HB_BUFFER_FLAG_BOT;
  if (offset + length == context.size()) flags |= HB_BUFFER_FLAG_EOT;
  hb_buffer_set_flags(buffer, static_cast<hb_buffer_flags_t>(flags));
  // The whole context is handed over but only the run's part becomes glyphs; the rest just informs
  // joining.
  hb_buffer_add_utf32(buffer, context.data(), static_cast<int>(context.size()),
                      static_cast<unsigned>(offset), static_cast<int>(length));
  hb_buffer_set_direction(buffer, run.level % 2 == 1 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  hb_buffer_set_script(buffer, run.script);
  hb_buffer_set_language(buffer, language);
  hb_shape(font, buffer, nullptr, 0);

  unsigned count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
  // The glyph count need not equal the character count, since ligatures merge characters and
  // others split into several glyphs.
  run.glyphs.resize(count);
  for (unsigned i = 0; i < count; ++i) {
    ShapedGlyph& glyph = run.glyphs[i];
    glyph.glyph = infos[i].codepoint;
    // HarfBuzz counts clusters from the start of the context: cluster 2 in a context that starts
    // at character 10 becomes 12.
    glyph.cluster = static_cast<std::uint32_t>(infos[i].cluster + contextBegin);
    glyph.advance = positions[i].x_advance;
    glyph.xOffset = positions[i].x_offset;
    glyph.yOffset = positions[i].y_offset;
    glyph.unsafeToBreak =
        (hb_glyph_info_get_glyph_flags(&infos[i]) & HB_GLYPH_FLAG_UNSAFE_TO_BREAK) != 0;
  }
}

}  // namespace tramvolta::platform::text
