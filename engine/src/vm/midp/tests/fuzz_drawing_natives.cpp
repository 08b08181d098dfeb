// Fuzz target: the drawing natives' argument checks. Each input picks a
// native and feeds it rectangles, clips, transforms, anchors, strings and
// arrays of many lengths (null and byte arrays among them), through the
// machine's own bindings. Any read or write outside an array is an ASan
// report; an internal fault or a C++ exception is a crash too.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "vm/mod.h"

namespace {

using namespace zrv;

// Turns each input into one call of a native. The first int picks an entry here, and the following
// ints become its arguments in the order of its descriptor. LLVMFuzzerTestOneInput chooses the
// argument list by index, so an entry moved or inserted here needs its branches changed as well.
// One World, built on the first call, supplies the machine, arrays, strings and objects for every
// input. The order in which values are read is the input format: changing it gives saved inputs
// another meaning.
constexpr const char* KEYS[] = {
    "javax/microedition/lcdui/Graphics.fill([IIIIIIIIIII)V",
    "javax/microedition/lcdui/Graphics.line([IIIIIIIIIII)V",
    "javax/microedition/lcdui/Graphics.triangle([IIIIIIIIIIIII)V",
    "javax/microedition/lcdui/Graphics.arc([IIIIIIIIIIIIZI)V",
    "javax/microedition/lcdui/Graphics.roundRect([IIIIIIIIIIIIZI)V",
    "javax/microedition/lcdui/Graphics.blit([IIIIII[IIIIIIIII)V",
    "javax/microedition/lcdui/Graphics.rgb([IIIIII[IIIIIIIZ)V",
    "javax/microedition/lcdui/Graphics.text([IIIIIILjava/lang/String;IIIII)V",
    "javax/microedition/lcdui/Font.measure(Ljava/lang/String;II)I",
    "javax/microedition/lcdui/Font.baseline(II)I",
    "zrv/vm/Midp.flush([III)V",
    "javax/microedition/lcdui/Graphics.fillRect(IIII)V",
    "javax/microedition/lcdui/Graphics.drawImage(Ljavax/microedition/lcdui/Image;III)V",
    "javax/microedition/lcdui/Graphics.drawRegion(Ljavax/microedition/lcdui/Image;IIIIIIII)V",
    "javax/microedition/lcdui/Image.decode([BII[I)[I",
};

// A 2 x 2 RGBA PNG, so that the decoder's own paths are reached too.
constexpr std::uint8_t PNG[] = { 0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 0x49, 0x48, 0x44, 0x52,
    0, 0, 0, 2, 0, 0, 0, 2, 8, 6, 0, 0, 0, 0x72, 0xB6, 0x0D, 0x24, 0, 0, 0, 21, 0x49, 0x44, 0x41, 0x54, 0x78,
    0xDA, 0x63, 0xF8, 0xCF, 0xC0, 0xF0, 0x1F, 0x08, 0x1B, 0x18, 0x80, 0x34, 0x08, 0x30, 0, 0, 0x43, 0xD3, 0x08,
    0x79, 0x78, 0xCE, 0x21, 0xCC, 0, 0, 0, 0, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82 };

// Reads the input as a stream of little-endian ints; zeros past its end.
struct Input {
    const std::uint8_t* data;
    std::size_t size;
    // Stops at size, after which next() yields 0 and coordinate() yields INT32_MIN, so even an
    // empty input makes a complete call.
    std::size_t at = 0;

    std::int32_t next()
    {
        std::uint32_t v = 0;
        for (int k = 0; k < 4; ++k)
            v |= std::uint32_t(at < size ? data[at++] : 0) << (8 * k);
        return std::int32_t(v);
    }
    // Mostly small numbers around the surfaces, sometimes the extremes.
    std::int32_t coordinate()
    {
        // The low three bits choose the kind of number, the rest its value: 83 is binary 1010011,
        // so the low bits are 3 and the result is 83 >> 3 = 10.
        std::int32_t v = next();
        // 0..15 from the top bits: a signed shift would step past the extremes.
        std::int32_t near = std::int32_t(std::uint32_t(v) >> 28);
        switch (std::uint32_t(v) & 7) {
        case 0: return INT32_MIN + near;
        case 1: return INT32_MAX - near;
        case 2: return v;
        // Five of the eight cases land here; the remainder keeps the sign, so the range is -599 to
        // 599.
        default: return (v >> 3) % 600;
        }
    }
};

// Lives for the whole process. Pixels that natives write stay in the arrays for later inputs,
// while the fields of graphics and image are set anew before each native that takes them.
struct World {
    std::unique_ptr<Vm> vm;
    std::vector<ObjId> arrays;  // int[] of many lengths, then a byte[] and a PNG in one
    std::vector<ObjId> strings;
    ObjId graphics = NULL_OBJ;
    ObjId image = NULL_OBJ;
    ClassIndex graphics_class = 0;
    ClassIndex image_class = 0;

    World()
    {
        auto created = Vm::create(ClassPath());
        // A failed setup must stop the process, or the fuzzer would go on without testing
        // anything.
        if (!created)
            __builtin_trap();
        vm = std::move(created).value();
        ClassIndex ints = *vm->load_class("[I");
        // From the empty array up to 76800 ints, one for each pixel of a 240 x 320 picture.
        for (std::uint32_t length : { 0u, 1u, 2u, 6u, 15u, 64u, 240u, 1000u, 4096u, 240u * 320u })
            arrays.push_back(vm->new_array(ints, length));
        // Natives that declare int[] can be handed this one too, so they have to check the element
        // type and not just the length.
        arrays.push_back(vm->new_array(*vm->load_class("[B"), 64));
        arrays.push_back(vm->new_byte_array(PNG));
        for (const char* s : { "", "A", "Hello, world", "\xe4\xb8\xad\xf0\x9f\x98\x80" })
            strings.push_back(vm->new_string(s));
        graphics_class = *vm->load_class("javax/microedition/lcdui/Graphics");
        image_class = *vm->load_class("javax/microedition/lcdui/Image");
        graphics = vm->new_object(graphics_class);
        image = vm->new_object(image_class);
        // The ids are held only in this struct, where the machine cannot see them, so they are
        // listed as pinned to stay valid between calls.
        for (ObjId id : arrays)
            vm->pinned.push_back(id);
        for (ObjId id : strings)
            vm->pinned.push_back(id);
        vm->pinned.push_back(graphics);
        vm->pinned.push_back(image);
    }

    Value array(Input& in)
    {
        // One value more than there are arrays stands for null: with 12 arrays, a remainder of 12
        // passes NULL_OBJ.
        std::uint32_t pick = std::uint32_t(in.next()) % (arrays.size() + 1);
        return Value::of_ref(pick == arrays.size() ? NULL_OBJ : arrays[pick]);
    }
    Value string(Input& in)
    {
        std::uint32_t pick = std::uint32_t(in.next()) % (strings.size() + 1);
        return Value::of_ref(pick == strings.size() ? NULL_OBJ : strings[pick]);
    }
    void set(ObjId obj, ClassIndex c, const char* name, const char* desc, Value v)
    {
        vm->fields_of(obj, c).set(vm->instance_slot(c, name, desc), v);
    }
    // Writes the fields directly, with no constructor or setter in between, so width, height and
    // clip need not fit the pixel array. The natives must check what they read from objects as
    // they do arguments.
    void shuffle_objects(Input& in)
    {
        set(graphics, graphics_class, "pixels", "[I", array(in));
        for (const char* f : { "width", "tx", "ty", "cx", "cy", "cw", "ch", "color" })
            set(graphics, graphics_class, f, "I", Value::of_int(in.coordinate()));
        set(image, image_class, "pixels", "[I", array(in));
        set(image, image_class, "width", "I", Value::of_int(in.coordinate()));
        set(image, image_class, "height", "I", Value::of_int(in.coordinate()));
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static World world;
    Input in { data, size };
    // The cast keeps the remainder within the table for negative ints too: with 15 keys, 17 picks
    // entry 2, the triangle.
    std::size_t which = std::uint32_t(in.next()) % std::size(KEYS);
    std::string key = KEYS[which];
    std::vector<Value> args;
    auto ints = [&](int n) {
        for (int k = 0; k < n; ++k)
            args.push_back(Value::of_int(in.coordinate()));
    };
    if (which <= 7) {
        args.push_back(world.array(in));
        ints(5);  // width and clip
        // Counts follow the descriptors, with a Z passed as an int: fill and line take 5 more,
        // triangle 7, arc and roundRect 8.
        if (which <= 4)
            ints(which == 2 ? 7 : which >= 3 ? 8 : 5);
        else if (which <= 6) {
            // Picked independently of the first array, so source and target can be the same one.
            args.push_back(world.array(in));
            ints(which == 5 ? 8 : 7);
        } else {
            args.push_back(world.string(in));
            ints(5);
        }
    } else if (which == 8) {
        args.push_back(world.string(in));
        ints(2);
    } else if (which == 9) {
        ints(2);
    } else if (which == 10) {
        args.push_back(world.array(in));
        ints(2);
    } else if (which == 14) {
        // Here the byte arrays are the matching type and the int arrays the wrong one; the last
        // argument has it the other way round.
        args.push_back(world.array(in));
        ints(2);
        args.push_back(world.array(in));
    } else {
        world.shuffle_objects(in);
        // Null about one time in 16, so that most calls get past the null check.
        bool null_receiver = (in.next() & 15) == 0;
        args.push_back(Value::of_ref(null_receiver ? NULL_OBJ : world.graphics));
        if (which == 11) {
            ints(4);
        } else {
            bool null_image = (in.next() & 15) == 0;
            args.push_back(Value::of_ref(null_image ? NULL_OBJ : world.image));
            ints(which == 12 ? 3 : 8);
        }
    }
    std::vector<Frame> frames;
    Ctx ctx { frames, 0 };
    // Called with no Java frames beneath it. The result is dropped because refusing bad arguments
    // is a normal outcome.
    NResult result = world.vm->natives.at(key)(*world.vm, ctx, args);
    (void)result;
    return 0;
}
