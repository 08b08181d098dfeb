// midp drawing natives over a real machine: the bindings of the class
// library's Graphics, Font and Midp natives, the field fast paths, their
// exceptions and the screen flush.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "vm/midp/drawing.h"
#include "vm/mod.h"
#include "vm/tests/vm_fixture.h"

namespace zrv {
namespace {

constexpr const char* GRAPHICS = "javax/microedition/lcdui/Graphics";
constexpr const char* IMAGE = "javax/microedition/lcdui/Image";

Value i(std::int32_t v) { return Value::of_int(v); }
Value r(ObjId v) { return Value::of_ref(v); }

// Calls natives directly, with no Java code running: the frames stay empty, and the helpers build
// the heap objects a native expects and read back what it wrote.
struct Machine {
    std::unique_ptr<Vm> vm = test::make_vm();
    std::vector<Frame> frames;

    // The key must match the table exactly, descriptor included; at() throws for a key that is not
    // bound.
    NResult call(const std::string& key, std::vector<Value> args)
    {
        Ctx ctx { frames, 0 };
        return vm->natives.at(key)(*vm, ctx, args);
    }
    // ASSERT_EQ returns from this helper only, so a failure is recorded and the calling test still
    // goes on to its next line.
    void call_ok(const std::string& key, std::vector<Value> args)
    {
        NResult res = call(key, std::move(args));
        ASSERT_EQ(res.kind, NResult::Kind::Return) << key << ": " << thrown(res);
    }
    // Folds the outcome into one string of the form "class: message", so that a test can compare
    // the exception and its text at once. A result that is not a throw gives a fixed text, which
    // lets cases without an exception sit in the same table.
    std::string thrown(const NResult& res)
    {
        if (res.kind != NResult::Kind::Throw)
            return "<no exception>";
        return test::class_of(*vm, res.exception) + ": " + test::exception_message(*vm, res.exception);
    }

    // Takes unsigned values so that colours such as 0xFF000001 can be written as they are; the
    // bits are copied unchanged into the Java int array.
    ObjId int_array(std::vector<std::uint32_t> values)
    {
        ObjId a = vm->new_array(test::must_load(*vm, "[I"), std::uint32_t(values.size()));
        std::copy(values.begin(), values.end(), reinterpret_cast<std::uint32_t*>(vm->heap.array_mut(a)->ints()));
        return a;
    }
    // Returns a copy, so a result taken before a later call does not follow the array's changes.
    std::vector<std::uint32_t> ints(ObjId a)
    {
        const HeapArray* d = vm->heap.array(a);
        auto* p = reinterpret_cast<const std::uint32_t*>(d->ints());
        return { p, p + d->length() };
    }
    // The class is the one whose fields are addressed, and the descriptor is part of the lookup,
    // so a field renamed or retyped in the class library has to be changed here too.
    void set(ObjId obj, const char* cls, const char* name, const char* desc, Value v)
    {
        ClassIndex c = test::must_load(*vm, cls);
        vm->fields_of(obj, c).set(vm->instance_slot(c, name, desc), v);
    }
    // A Graphics over `pixels` (w x h), clip the whole surface, colour black.
    ObjId graphics(ObjId pixels, std::int32_t w, std::int32_t h)
    {
        // Only the clip's size is set. Its corner and the translation rely on the new object's
        // fields being zero, which makes the clip cover the whole surface.
        ObjId g = vm->new_object(test::must_load(*vm, GRAPHICS));
        set(g, GRAPHICS, "pixels", "[I", r(pixels));
        set(g, GRAPHICS, "width", "I", i(w));
        set(g, GRAPHICS, "height", "I", i(h));
        set(g, GRAPHICS, "cw", "I", i(w));
        set(g, GRAPHICS, "ch", "I", i(h));
        set(g, GRAPHICS, "color", "I", i(std::int32_t(0xFF000000)));
        return g;
    }
    ObjId image(ObjId pixels, std::int32_t w, std::int32_t h)
    {
        ObjId img = vm->new_object(test::must_load(*vm, IMAGE));
        set(img, IMAGE, "pixels", "[I", r(pixels));
        set(img, IMAGE, "width", "I", i(w));
        set(img, IMAGE, "height", "I", i(h));
        return img;
    }
};

const std::string FILL_RECT = std::string(GRAPHICS) + ".fillRect(IIII)V";
const std::string DRAW_IMAGE = std::string(GRAPHICS) + ".drawImage(Ljavax/microedition/lcdui/Image;III)V";
const std::string DRAW_REGION = std::string(GRAPHICS) + ".drawRegion(Ljavax/microedition/lcdui/Image;IIIIIIII)V";
const std::string FILL = std::string(GRAPHICS) + ".fill([IIIIIIIIIII)V";
const std::string RGB = std::string(GRAPHICS) + ".rgb([IIIIII[IIIIIIIZ)V";
const std::string BLIT = std::string(GRAPHICS) + ".blit([IIIIII[IIIIIIIII)V";
const std::string TEXT = std::string(GRAPHICS) + ".text([IIIIIILjava/lang/String;IIIII)V";
const std::string MEASURE = "javax/microedition/lcdui/Font.measure(Ljava/lang/String;II)I";
const std::string BASELINE = "javax/microedition/lcdui/Font.baseline(II)I";
const std::string FLUSH = "zrv/vm/Midp.flush([III)V";

TEST(DrawingNatives, EveryDeclaredNativeOfTheDrawingClassesIsBound)
{
    Machine m;
    for (const char* cls : { GRAPHICS, IMAGE, "javax/microedition/lcdui/Font", "zrv/vm/Midp" })
        test::must_load(*m.vm, cls);
    // Only natives of Graphics and Font and the flush are held to being bound; a missing native of
    // Midp other than flush does not fail here.
    for (const std::string& key : m.vm->missing_natives())
        EXPECT_FALSE(key.starts_with(GRAPHICS) || key.starts_with("javax/microedition/lcdui/Font.")
            || key == FLUSH) << key;
    // Comparing the function itself, not just the key's presence, catches another table that has
    // taken over the same key.
    for (const NativeEntry& e : midp::drawing_natives())
        EXPECT_EQ(m.vm->natives.at(std::string(e.key)), e.fn) << e.key;
}

TEST(DrawingNatives, FillRectReadsTranslationClipAndColour)
{
    Machine m;
    ObjId px = m.int_array(std::vector<std::uint32_t>(16, 0xFFFFFFFF));
    ObjId g = m.graphics(px, 4, 4);
    m.set(g, GRAPHICS, "tx", "I", i(1));
    m.set(g, GRAPHICS, "ty", "I", i(1));
    m.set(g, GRAPHICS, "cw", "I", i(3));  // clip (0, 0, 3, 4)
    m.set(g, GRAPHICS, "color", "I", i(std::int32_t(0x80FF0000)));
    // The translation moves the rectangle to (1, 1) with width 5, and the clip ends before x = 3.
    // That leaves x = 1 and 2 of row 1, array elements 5 and 6, each the half-transparent red
    // blended over white.
    m.call_ok(FILL_RECT, { r(g), i(0), i(0), i(5), i(1) });
    EXPECT_EQ(m.ints(px), (std::vector<std::uint32_t> { 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
        0xFFFFFFFF, 0xFFFF7F7F, 0xFFFF7F7F, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
        0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF }));
}

TEST(DrawingNatives, FillRectOnNothing)
{
    Machine m;
    // The receiver is passed as an ordinary first argument, so the native itself has to raise the
    // exception for a null one.
    EXPECT_EQ(m.thrown(m.call(FILL_RECT, { r(NULL_OBJ), i(0), i(0), i(1), i(1) })),
        "java/lang/NullPointerException: <none>");
    ObjId g = m.graphics(NULL_OBJ, 4, 4);
    m.call_ok(FILL_RECT, { r(g), i(0), i(0), i(2), i(2) });   // null pixels: nothing, no exception
    m.call_ok(FILL_RECT, { r(g), i(0), i(0), i(0), i(-3) });  // empty size returns at once
}

TEST(DrawingNatives, DrawImageAnchorsAndReadsItsOwnSurfaceAsBefore)
{
    Machine m;
    ObjId px = m.int_array({ 0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004, 0xFF000005, 0xFF000006 });
    ObjId g = m.graphics(px, 3, 2);
    // The image and the Graphics share one pixel array, which makes source and destination
    // overlap.
    ObjId self_image = m.image(px, 3, 2);
    // HCENTER | BOTTOM at (2, 2): the 3 x 2 image's top-left lands on (1, 0),
    // and reads the surface as it was before the call.
    m.call_ok(DRAW_IMAGE, { r(g), r(self_image), i(2), i(2), i(1 | 32) });
    // The anchor moves x by 3 / 2 = 1 and y by 2, and the third column is cut at the right edge. A
    // plain left-to-right copy would read pixels it had just written and fill row 0 with 1, 1, 1
    // instead of 1, 1, 2.
    EXPECT_EQ(m.ints(px),
        (std::vector<std::uint32_t> { 0xFF000001, 0xFF000001, 0xFF000002, 0xFF000004, 0xFF000004, 0xFF000005 }));
    EXPECT_EQ(m.thrown(m.call(DRAW_IMAGE, { r(g), r(NULL_OBJ), i(0), i(0), i(0) })),
        "java/lang/NullPointerException: <none>");
}

TEST(DrawingNatives, DrawRegionChecksTransformAndRegion)
{
    Machine m;
    ObjId px = m.int_array(std::vector<std::uint32_t>(20, 0xFFFFFFFF));
    ObjId g = m.graphics(px, 5, 4);
    ObjId img = m.image(m.int_array({ 0xFF00000A, 0xFF00000B, 0xFF00000C, 0xFF00000D, 0xFF00000E, 0xFF00000F }), 2, 3);
    struct Case {
        const char* name;
        std::int32_t xs, ys, w, h, transform;
        const char* thrown;
    };
    // The image is 2 x 3, so past_the_right asks for columns 1 and 2 where only 0 and 1 exist. In
    // height_past_int_max, 1 + INT_MAX does not fit 32 bits; a wrapped sum would be negative and
    // look as if it were inside.
    const Case cases[] = {
        { "transform_8", 0, 0, 2, 3, 8, "java/lang/IllegalArgumentException: transform" },
        { "xs_minus_one", -1, 0, 1, 1, 0, "java/lang/IllegalArgumentException: region outside image" },
        { "past_the_right", 1, 0, 2, 1, 0, "java/lang/IllegalArgumentException: region outside image" },
        { "height_past_int_max", 0, 1, 1, INT_MAX, 0, "java/lang/IllegalArgumentException: region outside image" },
        { "width_zero", 0, 0, 0, 3, 0, "<no exception>" },  // inside the image: draws nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(m.thrown(m.call(DRAW_REGION, { r(g), r(img), i(c.xs), i(c.ys), i(c.w), i(c.h), i(c.transform),
                      i(0), i(0), i(0) })),
            c.thrown)
            << c.name;
    // Checked after all the cases, so a refused call that had drawn something before throwing
    // would show here.
    EXPECT_EQ(m.ints(px), std::vector<std::uint32_t>(20, 0xFFFFFFFF));

    // ROT90 with BOTTOM | RIGHT at (5, 4): the 3 x 2 result ends at the
    // surface's bottom-right corner (x -= height 3, y -= width 2).
    m.call_ok(DRAW_REGION, { r(g), r(img), i(0), i(0), i(2), i(3), i(5), i(5), i(4), i(8 | 32) });
    // The rotated image has its top-left at (5 - 3, 4 - 2) = (2, 2). Its rows are E C A and F D B,
    // and the element for (x, y) is y * 5 + x.
    std::vector<std::uint32_t> out = m.ints(px);
    EXPECT_EQ(out[2 * 5 + 2], 0xFF00000Eu);  // bottom-left of the source at top-left
    EXPECT_EQ(out[2 * 5 + 4], 0xFF00000Au);
    EXPECT_EQ(out[3 * 5 + 4], 0xFF00000Bu);
    // The pixel directly above the result's top-right corner must still be white.
    EXPECT_EQ(out[1 * 5 + 4], 0xFFFFFFFFu);
}

TEST(DrawingNatives, StaticNativesIgnoreNullAndForeignArrays)
{
    Machine m;
    // Sixteen bytes are as much storage as the four ints of a 2 x 2 surface, so the array has to
    // be refused for its type and not for being too small.
    ObjId bytes = m.vm->new_array(test::must_load(*m.vm, "[B"), 16);
    ObjId px = m.int_array(std::vector<std::uint32_t>(4, 0));
    std::vector<Value> clip = { i(2), i(0), i(0), i(2), i(2) };
    // Both targets must be passed over without an exception; call_ok fails on a throw.
    for (Value target : { r(NULL_OBJ), r(bytes) }) {
        std::vector<Value> args = { target };
        args.insert(args.end(), clip.begin(), clip.end());
        for (int k = 0; k < 5; ++k)
            args.push_back(i(0));
        m.call_ok(FILL, args);
    }
    m.call_ok(RGB, { r(px), i(2), i(0), i(0), i(2), i(2), r(NULL_OBJ), i(0), i(2), i(0), i(0), i(2), i(2), i(1) });
    // Here the target is good and the source is the byte array, so the check has to cover both
    // arrays and not the target alone.
    m.call_ok(BLIT, { r(px), i(2), i(0), i(0), i(2), i(2), r(bytes), i(2), i(0), i(0), i(2), i(2), i(0), i(0),
        i(0) });
    // The last argument, -1, is opaque white as a colour, so anything drawn for the null string
    // would show against the zero pixels.
    m.call_ok(TEXT, { r(px), i(2), i(0), i(0), i(2), i(2), r(NULL_OBJ), i(0), i(0), i(16), i(0), i(-1) });
    EXPECT_EQ(m.ints(px), std::vector<std::uint32_t>(4, 0));
}

TEST(DrawingNatives, RgbOntoItsOwnSurfaceReadsThePixelsAsBefore)
{
    Machine m;
    ObjId px = m.int_array({ 0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004 });
    // Row 0 copied one pixel right over a 4 x 1 surface.
    m.call_ok(RGB, { r(px), i(4), i(0), i(0), i(4), i(1), r(px), i(0), i(4), i(1), i(0), i(3), i(1), i(0) });
    // Each of x = 1 to 3 takes the old pixel to its left. Reading while writing would spread the
    // first pixel over the whole row.
    EXPECT_EQ(m.ints(px), (std::vector<std::uint32_t> { 0xFF000001, 0xFF000001, 0xFF000002, 0xFF000003 }));
}

TEST(DrawingNatives, FontMetricsThroughTheNatives)
{
    Machine m;
    ObjId empty = m.vm->new_string("");
    ObjId hello = m.vm->new_string("Hello, wide world of bold text");
    // Takes the int straight from the result without looking at its kind, so it suits only calls
    // that are expected to return.
    auto value = [&](const std::string& key, std::vector<Value> args) {
        NResult res = m.call(key, std::move(args));
        return res.value.as_int();
    };
    EXPECT_EQ(value(BASELINE, { i(16), i(0) }), 13);
    EXPECT_EQ(value(BASELINE, { i(13), i(1) }), 10);
    EXPECT_EQ(value(MEASURE, { r(empty), i(16), i(0) }), 0);
    EXPECT_EQ(value(MEASURE, { r(NULL_OBJ), i(16), i(0) }), 0);
    // Style bits 2 and 4 are italic and underlined, which must not change the width; bit 1 is
    // bold, and the next line expects it to be wider. Layout code that measures with one style and
    // draws with another depends on this.
    EXPECT_EQ(value(MEASURE, { r(hello), i(16), i(2 | 4) }), value(MEASURE, { r(hello), i(16), i(0) }));
    EXPECT_GT(value(MEASURE, { r(hello), i(16), i(1) }), value(MEASURE, { r(hello), i(16), i(0) }));
}

TEST(DrawingNatives, FlushKeepsTheLastPictureOfTheRightSize)
{
    Machine m;
    // A reference to the live state, so each expectation below sees the effect of the flushes
    // before it.
    MidpState& s = m.vm->midp;
    m.call_ok(FLUSH, { r(m.int_array(std::vector<std::uint32_t>(240 * 320, 1))), i(240), i(320) });
    EXPECT_EQ(s.screen_serial, 1u);
    // A picture of another size is accepted when its array holds exactly width * height elements,
    // and the stored size follows it.
    m.call_ok(FLUSH, { r(m.int_array(std::vector<std::uint32_t>(176 * 208, 2))), i(176), i(208) });
    EXPECT_EQ(s.screen.size(), 176u * 208u);
    EXPECT_EQ(s.picture_width, 176u);
    EXPECT_EQ(s.picture_height, 208u);
    EXPECT_EQ(s.screen_serial, 2u);
    EXPECT_EQ(s.screen[0], 2u);

    // Dropped: one element too many or too few, a size below 1, null, a
    // byte array, a size whose product passes the int range.
    m.call_ok(FLUSH, { r(m.int_array(std::vector<std::uint32_t>(4 * 4 + 1, 3))), i(4), i(4) });
    m.call_ok(FLUSH, { r(m.int_array(std::vector<std::uint32_t>(4 * 4 - 1, 3))), i(4), i(4) });
    // 0 * 0 equals the length of the empty array, so comparing lengths alone would accept this
    // one; the sizes need their own lower limit.
    m.call_ok(FLUSH, { r(m.int_array({})), i(0), i(0) });
    m.call_ok(FLUSH, { r(NULL_OBJ), i(1), i(1) });
    // One element for a 1 x 1 picture is the right count, which leaves the array's type as the
    // only reason to drop it.
    m.call_ok(FLUSH, { r(m.vm->new_array(test::must_load(*m.vm, "[B"), 1)), i(1), i(1) });
    // 65536 * 65536 is 2^32, which wraps to 0 in 32 bits, so the product has to be formed in a
    // wider type before it is compared.
    m.call_ok(FLUSH, { r(m.int_array({ 3 })), i(65536), i(65536) });
    // The product of -1 and -1 is 1, the very length of this array, so the sign has to be checked
    // before the product.
    m.call_ok(FLUSH, { r(m.int_array({ 3 })), i(-1), i(-1) });
    // The serial counts accepted pictures only. A dropped flush leaves it, the size and the pixels
    // as they were, so a reader that watches the serial sees no new picture.
    EXPECT_EQ(s.screen_serial, 2u);
    EXPECT_EQ(s.picture_width, 176u);
    EXPECT_EQ(s.screen.size(), 176u * 208u);
    EXPECT_EQ(s.screen[0], 2u);
}

} // namespace
} // namespace zrv
