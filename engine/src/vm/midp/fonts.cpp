// vm/midp/fonts: the built-in fonts, the per-thread glyph cache, and text
// drawing.
#include "vm/midp/fonts.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BBOX_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include "common/fault.h"

// The font files are pulled in by the assembler (ZRV_FONT_MEDIUM and
// ZRV_FONT_BOLD are their absolute paths at build time).
__asm__(".pushsection .rodata.zrv_fonts,\"a\",@progbits\n"
        ".balign 16\n"
        ".globl zrv_font_medium_begin\n.hidden zrv_font_medium_begin\n"
        "zrv_font_medium_begin:\n"
        ".incbin \"" ZRV_FONT_MEDIUM "\"\n"
        ".globl zrv_font_medium_end\n.hidden zrv_font_medium_end\n"
        "zrv_font_medium_end:\n"
        ".balign 16\n"
        ".globl zrv_font_bold_begin\n.hidden zrv_font_bold_begin\n"
        "zrv_font_bold_begin:\n"
        ".incbin \"" ZRV_FONT_BOLD "\"\n"
        ".globl zrv_font_bold_end\n.hidden zrv_font_bold_end\n"
        "zrv_font_bold_end:\n"
        ".byte 0\n"
        ".popsection\n");

// Declared as arrays so that each name stands for the address of the label itself; as a pointer,
// it would be read from the first bytes of the font.
extern "C" const std::uint8_t zrv_font_medium_begin[];
extern "C" const std::uint8_t zrv_font_medium_end[];
extern "C" const std::uint8_t zrv_font_bold_begin[];
extern "C" const std::uint8_t zrv_font_bold_end[];

namespace zrv::text {

namespace {

constexpr const char* BROKEN_FONT = "font nhúng hỏng";

// FreeType reads from the given memory for as long as the face is open and makes no copy. The
// embedded data lasts as long as the program, so that condition holds.
FT_Face open_face(FT_Library library, bool bold)
{
    std::span<const std::uint8_t> data = font_data(bold);
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library, data.data(), FT_Long(data.size()), 0, &face) != 0)
        internal_fault(BROKEN_FONT);
    return face;
}

// Index 0 is the medium font and index 1 the bold one, the same order as ThreadFonts::faces.
struct FontPair {
    FontMetrics metrics[2];
};

const FontPair& font_pair()
{
    static FontPair pair;
    static std::once_flag once;
    // The metrics are read once and shared by all threads; call_once makes threads that arrive
    // together wait until they are complete. The library and faces opened here are temporary.
    std::call_once(once, [] {
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) != 0)
            internal_fault(BROKEN_FONT);
        for (int i = 0; i < 2; ++i) {
            FT_Face face = nullptr;
            std::span<const std::uint8_t> data = font_data(i == 1);
            bool ok = FT_New_Memory_Face(library, data.data(), FT_Long(data.size()), 0, &face) == 0
                && FT_IS_SCALABLE(face);
            if (ok) {
                // Without an hhea table both values are 0, and px_size and ascent then use their
                // fixed 0.8 ratio.
                auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
                pair.metrics[i].units_per_em = float(face->units_per_EM);
                pair.metrics[i].ascender = float(hhea ? hhea->Ascender : 0);
                pair.metrics[i].descender = float(hhea ? hhea->Descender : 0);
            }
            // Closed before ok is tested, so a face that opened but is not scalable is released as
            // well.
            if (face)
                FT_Done_Face(face);
            if (!ok) {
                FT_Done_FreeType(library);
                internal_fault(BROKEN_FONT);
            }
        }
        FT_Done_FreeType(library);
    });
    return pair;
}

std::uint64_t glyph_key(char32_t ch, std::int32_t height, bool bold)
{
    // The code point takes bits 0 to 20, enough for 0x10FFFF, bold is bit 21 and the height starts
    // at bit 22. A bold 'A' at height 16 gives 0x4200041.
    return (std::uint64_t(std::uint32_t(height)) << 22) | (std::uint64_t(bold) << 21) | (ch & 0x1FFFFF);
}

// The rasteriser state of one thread: FreeType faces change as glyphs load,
// so each thread loads through its own, over the shared font data.
struct ThreadFonts {
    FT_Library library = nullptr;
    FT_Face faces[2] = { nullptr, nullptr };
    // Shared pointers let a caller keep a glyph after the cache has been cleared.
    std::unordered_map<std::uint64_t, std::shared_ptr<const Glyph>> glyphs;
    // The sum of the coverage sizes of the cached glyphs; it must change together with the map.
    std::size_t glyph_bytes = 0;

    ThreadFonts()
    {
        // Loading the shared metrics first makes broken font data fail before this thread opens
        // anything of its own.
        font_pair();
        if (FT_Init_FreeType(&library) != 0)
            internal_fault(BROKEN_FONT);
        faces[0] = open_face(library, false);
        faces[1] = open_face(library, true);
    }
    ~ThreadFonts()
    {
        // The faces belong to the library, so they are closed before it.
        for (FT_Face f : faces)
            if (f)
                FT_Done_Face(f);
        FT_Done_FreeType(library);
    }
    // A copy would hold the same FreeType handles and release them a second time.
    ThreadFonts(const ThreadFonts&) = delete;
    ThreadFonts& operator=(const ThreadFonts&) = delete;
};

ThreadFonts& thread_fonts()
{
    // Built on a thread's first use and destroyed when the thread ends, so neither the faces nor
    // the cache needs a lock.
    thread_local ThreadFonts fonts;
    return fonts;
}

float scale_of(std::int32_t height, bool bold)
{
    // Pixels per font unit: 16 pixels over 1000 units per em gives 0.016.
    return px_size(height, bold) / font(bold).units_per_em;
}

Glyph rasterise(ThreadFonts& fonts, char32_t ch, std::int32_t height, bool bold)
{
    FT_Face face = fonts.faces[bold ? 1 : 0];
    Glyph g;
    float scale = scale_of(height, bold);
    FT_UInt index = FT_Get_Char_Index(face, FT_ULong(ch));  // 0: the missing-glyph shape
    // The outline is loaded in font units so that the fractional pixel size can be applied below
    // without rounding by FreeType. A glyph that fails to load is returned as default-constructed.
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
        return g;
    FT_GlyphSlot slot = face->glyph;
    g.advance = float(slot->metrics.horiAdvance) * scale;
    // The advance is already set, so a space or a glyph above the height limit still moves the pen
    // although it has no pixels.
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE || slot->outline.n_points == 0 || height > MAX_DRAWN_HEIGHT)
        return g;

    // Font units to 26.6 pixels at the exact (fractional) pixel size.
    FT_Fixed factor = FT_Fixed(std::lround(double(scale) * 64.0 * 65536.0));
    // The 64 converts pixels to 26.6 and the 65536 makes the factor 16.16. At scale 0.016 it is
    // 67109, which turns 500 units into 512, that is 8 pixels.
    FT_Matrix matrix { factor, 0, 0, factor };
    FT_Outline* outline = &slot->outline;
    FT_Outline_Transform(outline, &matrix);
    FT_BBox box;
    FT_Outline_Get_BBox(outline, &box);
    // Rounding outward keeps partly covered edge pixels: xMin = -10 gives -1, and xMax = 65 gives
    // 2.
    FT_Pos left = box.xMin >> 6;            // floor
    FT_Pos bottom = box.yMin >> 6;
    FT_Pos right = (box.xMax + 63) >> 6;    // ceil
    FT_Pos top = (box.yMax + 63) >> 6;
    if (right <= left || top <= bottom)
        return g;
    g.xmin = std::int32_t(left);
    g.ymin = std::int32_t(bottom);
    g.width = std::uint32_t(right - left);
    g.height = std::uint32_t(top - bottom);
    // FT_Outline_Get_Bitmap allocates nothing, so the buffer must already hold width times height
    // bytes.
    g.coverage.assign(std::size_t(g.width) * g.height, 0);
    // Moves the box's lower left corner to the bitmap's origin. It shifts by whole pixels, so the
    // outline keeps its fractional position and its edges their coverage.
    FT_Outline_Translate(outline, -left * 64, -bottom * 64);

    FT_Bitmap bitmap {};
    bitmap.rows = g.height;
    bitmap.width = g.width;
    bitmap.pitch = int(g.width);  // positive: the first row is the top one
    bitmap.buffer = g.coverage.data();
    bitmap.num_grays = 256;
    bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
    // A partly drawn bitmap is blanked; the glyph keeps its size and advance, so the text after it
    // does not move.
    if (FT_Outline_Get_Bitmap(fonts.library, outline, &bitmap) != 0)
        g.coverage.assign(g.coverage.size(), 0);
    return g;
}

// A glyph position, held far inside int64 so that adding the line's origin
// cannot overflow (such positions lie off every surface anyway).
std::int64_t round_position(float v)
{
    constexpr float LIMIT = 1099511627776.0f;  // 2^40
    // Written as a negated comparison so that NaN lands here too and becomes 0.
    if (!(v > -LIMIT))
        return v != v ? 0 : -std::int64_t(LIMIT);
    if (v > LIMIT)
        return std::int64_t(LIMIT);
    return std::llround(v);
}

std::int32_t round_saturated(float v)
{
    if (!(v > float(INT_MIN)))
        return v != v ? 0 : INT_MIN;
    // INT_MAX has no exact float value, so the test uses 2^31, the first float that is too large
    // for the result.
    if (v >= 2147483648.0f)
        return INT_MAX;
    return std::int32_t(std::lround(v));
}

} // namespace

std::span<const std::uint8_t> font_data(bool bold)
{
    // The length is the distance between the two labels.
    if (bold)
        return { zrv_font_bold_begin, zrv_font_bold_end };
    return { zrv_font_medium_begin, zrv_font_medium_end };
}

const FontMetrics& font(bool bold)
{
    return font_pair().metrics[bold ? 1 : 0];
}

float px_size(std::int32_t height, bool bold)
{
    const FontMetrics& m = font(bold);
    float h = float(std::max(height, 1));
    // The descender is normally negative, so the difference is the full line height. With 950,
    // -250 and 1000 units per em the ratio is 1.2, and a height of 24 gives an em of 20 pixels.
    float ratio = (m.ascender - m.descender) / m.units_per_em;
    return ratio > 0 ? h / ratio : 0.8f * h;
}

float ascent(std::int32_t height, bool bold)
{
    const FontMetrics& m = font(bold);
    // The same case in which px_size falls back, so both treat such a font alike. With the numbers
    // used there, the ascent is 20 * 950 / 1000 = 19.
    if (m.ascender - m.descender <= 0)
        return 0.8f * float(std::max(height, 1));
    return px_size(height, bold) * m.ascender / m.units_per_em;
}

std::u32string code_points(std::span<const std::uint16_t> units)
{
    std::u32string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t u = units[i];
        // The bounds test comes before the next unit is read, so a high surrogate at the very end
        // counts as unpaired. D83D DE00 becomes 0x10000 + 0xF400 + 0x200 = 0x1F600.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            out.push_back(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            // An unpaired surrogate becomes the replacement character, and the unit after it is
            // still decoded on its own.
            out.push_back(0xFFFD);
        } else {
            out.push_back(u);
        }
    }
    return out;
}

std::shared_ptr<const Glyph> glyph(char32_t ch, std::int32_t height, bool bold)
{
    ThreadFonts& fonts = thread_fonts();
    std::uint64_t key = glyph_key(ch, height, bold);
    auto found = fonts.glyphs.find(key);
    if (found != fonts.glyphs.end())
        return found->second;
    auto made = std::make_shared<const Glyph>(rasterise(fonts, ch, height, bold));
    // When either limit would be passed, the whole cache is emptied instead of picking single
    // glyphs to drop. The new glyph is then stored even if it alone exceeds the byte limit.
    if (fonts.glyphs.size() >= GLYPH_CACHE_LIMIT || fonts.glyph_bytes + made->coverage.size() > GLYPH_CACHE_BYTES) {
        fonts.glyphs.clear();
        fonts.glyph_bytes = 0;
    }
    fonts.glyphs.emplace(key, made);
    fonts.glyph_bytes += made->coverage.size();
    return made;
}

float kerning(char32_t previous, char32_t current, std::int32_t height, bool bold)
{
    FT_Face face = thread_fonts().faces[bold ? 1 : 0];
    if (!FT_HAS_KERNING(face))
        return 0;
    FT_Vector k {};
    // The offset comes back in font units and is scaled by the same factor as the advances, so the
    // two can be added.
    if (FT_Get_Kerning(face, FT_Get_Char_Index(face, FT_ULong(previous)), FT_Get_Char_Index(face, FT_ULong(current)),
            FT_KERNING_UNSCALED, &k)
        != 0)
        return 0;
    return float(k.x) * scale_of(height, bold);
}

std::int32_t width(std::u32string_view text, std::int32_t height, bool bold)
{
    float pen = 0;
    // Assigned rather than added, because at is already the glyph's position in the line. The last
    // glyph decides the result, and empty text gives 0.
    for_each_glyph(text, height, bold, [&](const Glyph& g, float at) { pen = at + g.advance; });
    return round_saturated(pen);
}

std::int32_t baseline(std::int32_t height, bool bold)
{
    return round_saturated(ascent(height, bold));
}

void draw_text(midp::Canvas& canvas, std::u32string_view text, std::int64_t x, std::int64_t y, std::int32_t height,
    bool bold, std::uint32_t argb)
{
    const std::uint32_t alpha = argb >> 24;
    if (alpha == 0 || text.empty())
        return;
    const std::uint32_t rgb = argb & 0xFFFFFF;
    const float a = ascent(height, bold);
    const midp::Clip& b = canvas.bounds();
    for_each_glyph(text, height, bold, [&](const Glyph& g, float pen) {
        if (g.width == 0 || g.height == 0)
            return;
        std::int64_t gx = x + round_position(float(g.xmin) + pen);
        // Font y grows upward and screen y downward, so the glyph's top is subtracted from the
        // ascent. With an ascent of 19, ymin = -4 and height 18 the top is at 14, so the glyph
        // starts 5 rows below y.
        std::int64_t gy = y + round_position(a - float(g.ymin + std::int32_t(g.height)));
        // Columns and rows are cut to the bounds in glyph coordinates. With x0 = 0 and gx = -3, c0
        // is 3, so the first three columns are skipped.
        std::int64_t c0 = std::max<std::int64_t>(0, b.x0 - gx);
        std::int64_t c1 = std::min<std::int64_t>(g.width, b.x1 - gx);
        std::int64_t r0 = std::max<std::int64_t>(0, b.y0 - gy);
        std::int64_t r1 = std::min<std::int64_t>(g.height, b.y1 - gy);
        const auto count = std::size_t(std::max<std::int64_t>(c1 - c0, 0));
        // The test on count keeps canvas.at from being called for a glyph that lies entirely left
        // or right of the bounds.
        for (std::int64_t r = r0; r < r1 && count > 0; ++r) {
            const std::uint8_t* cov = g.coverage.data() + r * g.width + c0;
            std::uint32_t* row = canvas.at(gx + c0, gy + r);
            for (std::size_t c = 0; c < count; ++c) {
                std::uint32_t cv = cov[c];
                if (cv == 0)
                    continue;
                // Adding 127 rounds to nearest: coverage 255 with alpha 128 stays 128, and 128
                // with 128 gives 64.
                std::uint32_t pa = (cv * alpha + 127) / 255;
                row[c] = midp::blend_pixel(row[c], (pa << 24) | rgb);
            }
        }
    });
}

std::size_t glyph_cache_size()
{
    // Counts the calling thread's cache only, and creates that thread's fonts if they do not exist
    // yet.
    return thread_fonts().glyphs.size();
}

} // namespace zrv::text
