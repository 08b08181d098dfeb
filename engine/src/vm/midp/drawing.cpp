// vm/midp/drawing: Graphics, Image, Font and flush natives over the heap.
#include "vm/midp/drawing.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "image/image.h"
#include "vm/midp/blit.h"
#include "vm/midp/canvas.h"
#include "vm/midp/fonts.h"
#include "vm/mod.h"
#include "vm/native_lang.h"

namespace zrv::midp {

namespace {

using native::arg;
using i64 = std::int64_t;

// Graphics anchor bits that move the drawing position.
constexpr std::int32_t HCENTER = 1;
constexpr std::int32_t VCENTER = 2;
constexpr std::int32_t RIGHT = 8;
constexpr std::int32_t BOTTOM = 32;

// Natives of instance methods find the receiver at index 0, so their first parameter is at 1;
// static ones start at 0. No signature in the table below has a long or double, so indexes match
// parameter positions.
std::int32_t int_arg(std::span<const Value> args, std::size_t i) { return arg(args, i).as_int(); }
ObjId ref_arg(std::span<const Value> args, std::size_t i) { return arg(args, i).reference(); }

// The elements of an int[] in place; none for null or another kind of object.
std::optional<std::span<std::uint32_t>> int_storage(Vm& vm, ObjId id)
{
    if (is_null(id))
        return std::nullopt;
    // The id is tested for null before the heap lookup; the kind test then keeps byte[] and other
    // storage from being read as 32-bit pixels.
    HeapArray* data = vm.heap.array_mut(id);
    if (!data || data->kind() != ArrayKind::Int)
        return std::nullopt;
    // int32_t and uint32_t may alias each other.
    return std::span<std::uint32_t>(reinterpret_cast<std::uint32_t*>(data->ints()), data->length());
}

// The six leading arguments of the static natives: target, width, clip.
std::optional<Canvas> target_canvas(Vm& vm, std::span<const Value> args)
{
    // The target is resolved first, so a null or non-int one leaves the optional empty and the
    // natives below return normally without drawing.
    auto pixels = int_storage(vm, ref_arg(args, 0));
    if (!pixels)
        return std::nullopt;
    Clip clip = Clip::of(int_arg(args, 2), int_arg(args, 3), int_arg(args, 4), int_arg(args, 5));
    return Canvas(*pixels, int_arg(args, 1), clip);
}

// --- static natives: (target, width, cx, cy, cw, ch, ...) ---

NResult gfx_fill(Vm& vm, Ctx&, std::span<const Value> args)
{
    // target_canvas takes arguments 0 to 5, so the shape's own start at 6. The colour comes as a
    // signed Java int and is reinterpreted bit for bit: -1 becomes 0xFFFFFFFF.
    if (auto canvas = target_canvas(vm, args))
        canvas->fill(int_arg(args, 6), int_arg(args, 7), int_arg(args, 8), int_arg(args, 9), std::uint32_t(int_arg(args, 10)));
    return NResult::ret();
}

NResult gfx_line(Vm& vm, Ctx&, std::span<const Value> args)
{
    if (auto canvas = target_canvas(vm, args))
        canvas->line(int_arg(args, 6), int_arg(args, 7), int_arg(args, 8), int_arg(args, 9), std::uint32_t(int_arg(args, 10)));
    return NResult::ret();
}

NResult gfx_triangle(Vm& vm, Ctx&, std::span<const Value> args)
{
    // Six coordinates fill arguments 6 to 11, which pushes the colour to 12.
    if (auto canvas = target_canvas(vm, args))
        canvas->triangle(int_arg(args, 6), int_arg(args, 7), int_arg(args, 8), int_arg(args, 9), int_arg(args, 10),
            int_arg(args, 11), std::uint32_t(int_arg(args, 12)));
    return NResult::ret();
}

NResult gfx_arc(Vm& vm, Ctx&, std::span<const Value> args)
{
    // The boolean at 12 arrives as an int, so any nonzero value counts as true; it also moves the
    // colour to 13. gfx_round_rect uses the same positions.
    if (auto canvas = target_canvas(vm, args))
        canvas->arc(int_arg(args, 6), int_arg(args, 7), int_arg(args, 8), int_arg(args, 9), int_arg(args, 10),
            int_arg(args, 11), int_arg(args, 12) != 0, std::uint32_t(int_arg(args, 13)));
    return NResult::ret();
}

NResult gfx_round_rect(Vm& vm, Ctx&, std::span<const Value> args)
{
    if (auto canvas = target_canvas(vm, args))
        canvas->round_rect(int_arg(args, 6), int_arg(args, 7), int_arg(args, 8), int_arg(args, 9), int_arg(args, 10),
            int_arg(args, 11), int_arg(args, 12) != 0, std::uint32_t(int_arg(args, 13)));
    return NResult::ret();
}

// A source drawn onto its own array is read as it was before the call.
std::span<const std::uint32_t> unaliased(std::span<const std::uint32_t> source, ObjId source_id, ObjId target_id,
    std::vector<std::uint32_t>& copy)
{
    // Different ids mean separate arrays, so the source can be read in place and the copy is
    // skipped.
    if (source_id != target_id)
        return source;
    // Without the snapshot, pixels already written would be read again as source: shifting a row
    // right by one from left to right would smear its first pixel along the row. The caller owns
    // the vector because the returned span points into it, so it must stay alive until the drawing
    // is done.
    copy.assign(source.begin(), source.end());
    return copy;
}

// Region copy from one int[] to another; both must be int arrays.
void blit_arrays(Vm& vm, ObjId dst_id, std::int32_t dst_width, Clip clip, ObjId src_id, BlitSource src,
    std::int32_t transform, i64 dx, i64 dy)
{
    auto dst = int_storage(vm, dst_id);
    auto pixels = int_storage(vm, src_id);
    // Both arrays are checked before the copy is made, so a bad source costs nothing and leaves
    // the target untouched.
    if (!dst || !pixels)
        return;
    std::vector<std::uint32_t> copy;
    // Callers fill in the region and row width but leave the pixels empty; they are set here, on
    // this function's own copy of src.
    src.pixels = unaliased(*pixels, src_id, dst_id, copy);
    Canvas canvas(*dst, dst_width, clip);
    blit_core(canvas, src, transform, dx, dy);
}

NResult gfx_blit(Vm& vm, Ctx&, std::span<const Value> args)
{
    // The source array is argument 6, its row width 7 and its region 8 to 11; the transform
    // follows at 12 and the destination at 13 and 14.
    BlitSource src;
    src.width = int_arg(args, 7);
    src.x = int_arg(args, 8);
    src.y = int_arg(args, 9);
    src.w = int_arg(args, 10);
    src.h = int_arg(args, 11);
    Clip clip = Clip::of(int_arg(args, 2), int_arg(args, 3), int_arg(args, 4), int_arg(args, 5));
    blit_arrays(vm, ref_arg(args, 0), int_arg(args, 1), clip, ref_arg(args, 6), src, int_arg(args, 12),
        int_arg(args, 13), int_arg(args, 14));
    return NResult::ret();
}

NResult gfx_rgb(Vm& vm, Ctx&, std::span<const Value> args)
{
    ObjId rgb_id = ref_arg(args, 6);
    // The source array is checked before the target, and a null one ends the call quietly instead
    // of raising an exception.
    auto rgb = int_storage(vm, rgb_id);
    if (!rgb)
        return NResult::ret();
    auto canvas = target_canvas(vm, args);
    if (!canvas)
        return NResult::ret();
    std::vector<std::uint32_t> copy;
    RgbSource src;
    // The rgb array may be the very array being drawn on, so it goes through the same snapshot
    // rule as blit_arrays.
    src.rgb = unaliased(*rgb, rgb_id, ref_arg(args, 0), copy);
    src.offset = int_arg(args, 7);
    src.scanlength = int_arg(args, 8);
    // The size comes after the destination in the argument list: x and y are 9 and 10, width and
    // height 11 and 12.
    src.width = int_arg(args, 11);
    src.height = int_arg(args, 12);
    src.process_alpha = int_arg(args, 13) != 0;
    draw_rgb(*canvas, src, int_arg(args, 9), int_arg(args, 10));
    return NResult::ret();
}

NResult gfx_text(Vm& vm, Ctx&, std::span<const Value> args)
{
    ObjId string = ref_arg(args, 6);
    if (is_null(string))
        return NResult::ret();
    auto canvas = target_canvas(vm, args);
    if (!canvas)
        return NResult::ret();
    // Decoding to code points first lets a surrogate pair draw as one glyph instead of two.
    std::u32string chars = text::code_points(vm.string_utf16(string));
    // The y at argument 8 is the top of the text line, because draw_text adds the ascent itself.
    // Only bit 0 of the style at 10 is looked at, and it selects the bold font.
    text::draw_text(*canvas, chars, int_arg(args, 7), int_arg(args, 8), int_arg(args, 9), (int_arg(args, 10) & 1) != 0,
        std::uint32_t(int_arg(args, 11)));
    return NResult::ret();
}

NResult font_measure(Vm& vm, Ctx&, std::span<const Value> args)
{
    ObjId string = ref_arg(args, 0);
    // A null string measures 0, in line with gfx_text, which draws nothing for it.
    if (is_null(string))
        return NResult::ret(Value::of_int(0));
    std::u32string chars = text::code_points(vm.string_utf16(string));
    // Decoding and the bold test are the same as in gfx_text, so a string is measured with the
    // font and height it would be drawn with.
    return NResult::ret(Value::of_int(text::width(chars, int_arg(args, 1), (int_arg(args, 2) & 1) != 0)));
}

NResult font_baseline(Vm&, Ctx&, std::span<const Value> args)
{
    // The result is the distance in whole pixels from the top of a line down to its baseline.
    return NResult::ret(Value::of_int(text::baseline(int_arg(args, 0), (int_arg(args, 1) & 1) != 0)));
}

// --- instance fast paths that read the Graphics and Image fields ---

GraphicsSlots graphics_slots(Vm& vm, ObjId graphics)
{
    GraphicsSlots s;
    // The class is taken from the object itself, so the object must not be null; the callers test
    // that before they ask for slots.
    s.graphics_class = vm.heap.get(graphics).class_index;
    ClassIndex c = s.graphics_class;
    s.pixels = vm.instance_slot(c, "pixels", "[I");
    s.width = vm.instance_slot(c, "width", "I");
    s.tx = vm.instance_slot(c, "tx", "I");
    s.ty = vm.instance_slot(c, "ty", "I");
    s.cx = vm.instance_slot(c, "cx", "I");
    s.cy = vm.instance_slot(c, "cy", "I");
    s.cw = vm.instance_slot(c, "cw", "I");
    s.ch = vm.instance_slot(c, "ch", "I");
    return s;
}

const FillRectSlots& fill_rect_slots(Vm& vm, ObjId graphics)
{
    // The lookups by name run on the first call only. The slots then stay in vm.midp and are
    // reused for later objects, so they rely on those having the same field layout as the first.
    FillRectSlots& s = vm.midp.fill_rect_slots;
    if (!s.resolved) {
        s.graphics = graphics_slots(vm, graphics);
        s.color = vm.instance_slot(s.graphics.graphics_class, "color", "I");
        s.resolved = true;
    }
    return s;
}

const GfxSlots& gfx_slots(Vm& vm, ObjId graphics, ObjId image)
{
    // Kept apart from the fillRect slots because these also need the image's class, and a fillRect
    // call has no image to take it from. The colour is left out, as images bring their own pixels.
    GfxSlots& s = vm.midp.gfx_slots;
    if (!s.resolved) {
        s.graphics = graphics_slots(vm, graphics);
        s.image_class = vm.heap.get(image).class_index;
        s.image_pixels = vm.instance_slot(s.image_class, "pixels", "[I");
        s.image_width = vm.instance_slot(s.image_class, "width", "I");
        s.image_height = vm.instance_slot(s.image_class, "height", "I");
        s.resolved = true;
    }
    return s;
}

// The clip fields of a Graphics.
Clip graphics_clip(const Fields& f, const GraphicsSlots& s)
{
    // The translation is not added here, so the clip fields are already in target pixels, unlike
    // the coordinates passed to the drawing calls.
    return Clip::of(f[s.cx].as_int(), f[s.cy].as_int(), f[s.cw].as_int(), f[s.ch].as_int());
}

NResult gfx_fill_rect(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    ObjId self = ref_arg(args, 0);
    if (is_null(self))
        return native::null_pointer(vm, ctx);
    std::int32_t w = int_arg(args, 3);
    std::int32_t h = int_arg(args, 4);
    // An empty or negative size returns before any slot or array is looked up, but after the null
    // test, so a null receiver still throws.
    if (w <= 0 || h <= 0)
        return NResult::ret();
    const FillRectSlots& slots = fill_rect_slots(vm, self);
    const GraphicsSlots& s = slots.graphics;
    const Fields f = vm.fields_of(self, s.graphics_class);
    auto pixels = int_storage(vm, f[s.pixels].reference());
    if (!pixels)
        return NResult::ret();
    Canvas canvas(*pixels, f[s.width].as_int(), graphics_clip(f, s));
    // The sum is made in 64 bits: x = 2147483647 with tx = 10 gives 2147483657, which lies off the
    // surface, where a 32-bit sum would wrap to a negative position.
    canvas.fill(i64(int_arg(args, 1)) + f[s.tx].as_int(), i64(int_arg(args, 2)) + f[s.ty].as_int(), w, h,
        std::uint32_t(f[slots.color].as_int()));
    return NResult::ret();
}

// The image's region drawn through the Graphics' translation and clip.
void draw_on_graphics(Vm& vm, ObjId graphics, ObjId image, const GfxSlots& s, BlitSource src, std::int32_t transform,
    i64 x, i64 y)
{
    const GraphicsSlots& gs = s.graphics;
    const Fields g = vm.fields_of(graphics, gs.graphics_class);
    const Fields img = vm.fields_of(image, s.image_class);
    ObjId dst = g[gs.pixels].reference();
    ObjId pixels = img[s.image_pixels].reference();
    if (is_null(dst) || is_null(pixels))
        return;
    // The row width is the full width of the image, even when a smaller region is drawn, so that
    // stepping down one row lands on the right pixel. Callers therefore pass 0 for it.
    src.width = img[s.image_width].as_int();
    // The translation is added after anchoring, in 64 bits. The clip is passed on as stored.
    blit_arrays(vm, dst, g[gs.width].as_int(), graphics_clip(g, gs), pixels, src, transform, x + g[gs.tx].as_int(),
        y + g[gs.ty].as_int());
}

// HCENTER beats RIGHT and VCENTER beats BOTTOM; other bits are ignored.
i64 anchored(i64 at, i64 size, std::int32_t anchor, std::int32_t centre, std::int32_t far)
{
    // With at = 10 and size = 5, the centre bit gives 10 - 2 = 8 and the far bit gives 5. With
    // neither bit, at is the left or top edge.
    if (anchor & centre)
        return at - size / 2;
    if (anchor & far)
        return at - size;
    return at;
}

NResult gfx_draw_image(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    ObjId self = ref_arg(args, 0);
    ObjId image = ref_arg(args, 1);
    if (is_null(self) || is_null(image))
        return native::null_pointer(vm, ctx);
    // The slot lookup reads the class of both objects, so it has to come after the null test.
    const GfxSlots& s = gfx_slots(vm, self, image);
    const Fields img = vm.fields_of(image, s.image_class);
    std::int32_t w = img[s.image_width].as_int();
    std::int32_t h = img[s.image_height].as_int();
    std::int32_t anchor = int_arg(args, 4);
    i64 x = anchored(int_arg(args, 2), w, anchor, HCENTER, RIGHT);
    i64 y = anchored(int_arg(args, 3), h, anchor, VCENTER, BOTTOM);
    // The region is the whole image. The empty pixels and the zero row width are filled in further
    // down, by draw_on_graphics and blit_arrays.
    draw_on_graphics(vm, self, image, s, BlitSource { {}, 0, 0, 0, w, h }, TRANS_NONE, x, y);
    return NResult::ret();
}

NResult gfx_draw_region(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    ObjId self = ref_arg(args, 0);
    ObjId image = ref_arg(args, 1);
    if (is_null(self) || is_null(image))
        return native::null_pointer(vm, ctx);
    std::int32_t xs = int_arg(args, 2), ys = int_arg(args, 3), w = int_arg(args, 4), h = int_arg(args, 5);
    std::int32_t transform = int_arg(args, 6);
    // The transform is tested before the region, so a call with both wrong reports "transform".
    if (!is_transform(transform))
        return native::throw_new(vm, ctx, "java/lang/IllegalArgumentException", "transform");
    const GfxSlots& s = gfx_slots(vm, self, image);
    const Fields img = vm.fields_of(image, s.image_class);
    i64 image_w = img[s.image_width].as_int();
    i64 image_h = img[s.image_height].as_int();
    // The sums are 64-bit because xs = 2147483647 with w = 1 would wrap to a negative number in 32
    // bits and pass the test. A region that ends exactly at the image's edge is accepted.
    if (xs < 0 || ys < 0 || w < 0 || h < 0 || i64(xs) + w > image_w || i64(ys) + h > image_h)
        return native::throw_new(vm, ctx, "java/lang/IllegalArgumentException", "region outside image");
    // This comes after the bounds test, so an empty region outside the image still throws while
    // one inside draws nothing.
    if (w == 0 || h == 0)
        return NResult::ret();
    // Anchoring needs the size as it appears on screen. A 20 by 10 region under a side-swapping
    // transform is 10 wide and 20 high, so RIGHT at x = 100 puts its left edge at 90, not 80.
    i64 tw = swaps_sides(transform) ? h : w;
    i64 th = swaps_sides(transform) ? w : h;
    std::int32_t anchor = int_arg(args, 9);
    i64 x = anchored(int_arg(args, 7), tw, anchor, HCENTER, RIGHT);
    i64 y = anchored(int_arg(args, 8), th, anchor, VCENTER, BOTTOM);
    // The region keeps its size in the source, w by h; only the anchoring used the swapped sides.
    draw_on_graphics(vm, self, image, s, BlitSource { {}, 0, xs, ys, w, h }, transform, x, y);
    return NResult::ret();
}

// --- Image.decode ---

// The pixels of data[offset, offset + length) as a new int[]; null for bytes
// that do not decode. Negative offsets and lengths count as 0, and a range
// past the array's end is refused rather than cut.
NResult image_decode(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    ObjId data_id = ref_arg(args, 0);
    ObjId size_id = ref_arg(args, 3);
    if (is_null(data_id) || is_null(size_id))
        return NResult::ret(Value::null_ref());
    const HeapArray* data = vm.heap.array(data_id);
    if (!data || data->kind() != ArrayKind::Byte)
        return NResult::ret(Value::null_ref());
    i64 offset = std::max(int_arg(args, 1), 0);
    i64 length = std::max(int_arg(args, 2), 0);
    // Both values can be near the int maximum, so the sum is made and compared in 64 bits.
    if (offset + length > i64(data->length()))
        return NResult::ret(Value::null_ref());
    std::vector<std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(data->bytes()) + offset,
        reinterpret_cast<const std::uint8_t*>(data->bytes()) + offset + length);
    std::optional<DecodedImage> image = decode_image(bytes);
    if (!image)
        return NResult::ret(Value::null_ref());
    // Each pixel takes 4 bytes of the Java array. The budget is tested before the size array is
    // written, so a call that runs out of memory leaves that array unchanged.
    if (!vm.array_budget(ctx.frames, std::uint64_t(image->pixels.size()) * 4))
        return native::throw_new(vm, ctx, "java/lang/OutOfMemoryError");
    // A size array that is too short or of another kind is skipped, and the pixels are still
    // returned.
    if (HeapArray* size = vm.heap.array_mut(size_id); size && size->kind() == ArrayKind::Int && size->length() >= 2) {
        size->ints()[0] = std::int32_t(image->width);
        size->ints()[1] = std::int32_t(image->height);
    }
    auto int_array = vm.load_class("[I");
    if (!int_array)
        internal_fault("int[] class: " + int_array.error().text);
    ArrayData pixels = ArrayData::of_kind(ArrayKind::Int, std::uint32_t(image->pixels.size()));
    // The pixels are copied in before the heap takes the array over, so the object is complete
    // from the moment it exists.
    std::copy(image->pixels.begin(), image->pixels.end(), reinterpret_cast<std::uint32_t*>(pixels.ints()));
    return NResult::ret(Value::of_ref(vm.heap.alloc(*int_array, std::move(pixels))));
}

// --- zrv/vm/Midp.flush ---

NResult midp_flush(Vm& vm, Ctx&, std::span<const Value> args)
{
    std::int32_t width = int_arg(args, 1);
    std::int32_t height = int_arg(args, 2);
    auto pixels = int_storage(vm, ref_arg(args, 0));
    // The length must match exactly: 240 by 320 needs 76800 elements, and a longer array is
    // refused as well. The product is 64-bit so that large sides cannot wrap to a matching value.
    if (!pixels || width < 1 || height < 1 || i64(pixels->size()) != i64(width) * height)
        return NResult::ret();  // dropped: the previous picture stays
    MidpState& m = vm.midp;
    // The picture is copied, so the program can go on drawing in its own array without changing
    // what was flushed.
    m.screen.assign(pixels->begin(), pixels->end());
    m.picture_width = std::uint32_t(width);
    m.picture_height = std::uint32_t(height);
    // Advances only for an accepted flush, after the pixels and the size have been stored.
    ++m.screen_serial;
    return NResult::ret();
}

// The argument indexes in each native follow its descriptor here, so changing a descriptor means
// renumbering them. fillRect, drawRegion and drawImage have the receiver at index 0; the other
// entries have no receiver.
constexpr NativeEntry DRAWING_NATIVES[] = {
    { "zrv/vm/Midp.flush([III)V", midp_flush },
    { "javax/microedition/lcdui/Graphics.fillRect(IIII)V", gfx_fill_rect },
    { "javax/microedition/lcdui/Graphics.drawRegion(Ljavax/microedition/lcdui/Image;IIIIIIII)V", gfx_draw_region },
    { "javax/microedition/lcdui/Graphics.drawImage(Ljavax/microedition/lcdui/Image;III)V", gfx_draw_image },
    { "javax/microedition/lcdui/Graphics.fill([IIIIIIIIIII)V", gfx_fill },
    { "javax/microedition/lcdui/Graphics.line([IIIIIIIIIII)V", gfx_line },
    { "javax/microedition/lcdui/Graphics.triangle([IIIIIIIIIIIII)V", gfx_triangle },
    { "javax/microedition/lcdui/Graphics.arc([IIIIIIIIIIIIZI)V", gfx_arc },
    { "javax/microedition/lcdui/Graphics.roundRect([IIIIIIIIIIIIZI)V", gfx_round_rect },
    { "javax/microedition/lcdui/Graphics.blit([IIIIII[IIIIIIIII)V", gfx_blit },
    { "javax/microedition/lcdui/Graphics.rgb([IIIIII[IIIIIIIZ)V", gfx_rgb },
    { "javax/microedition/lcdui/Graphics.text([IIIIIILjava/lang/String;IIIII)V", gfx_text },
    { "javax/microedition/lcdui/Image.decode([BII[I)[I", image_decode },
    { "javax/microedition/lcdui/Font.measure(Ljava/lang/String;II)I", font_measure },
    { "javax/microedition/lcdui/Font.baseline(II)I", font_baseline },
};

} // namespace

std::span<const NativeEntry> drawing_natives()
{
    // The table has static storage, so the span stays valid for the life of the program.
    return DRAWING_NATIVES;
}

} // namespace zrv::midp
