// Natives called directly, for what a Java program cannot reach or see: the
// console buffer's bound, and the argument checks of the private converters
// behind the String constructors and getBytes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "vm/mod.h"

namespace zrv {
namespace {

// Calls VM natives straight from C++ and checks what they return, throw or leave in the VM. Each
// test builds its own machine, so the console buffer starts empty, and passes a native's key with
// its arguments. The native's result then goes either to a check of its kind and value or through
// the lookup that turns a thrown object into its class name. Console output gathers in the VM
// rather than in the Java object the writes are called on, so the tests read it there.
struct Machine {
    std::unique_ptr<Vm> vm;
    // Stays empty: the natives run with no Java caller beneath them.
    std::vector<Frame> frames;

    Machine()
    {
        auto created = Vm::create(ClassPath());
        // Thrown because gtest's ASSERT macros return from the function, which a constructor does
        // not allow.
        if (!created)
            throw std::runtime_error(created.error().text());
        vm = std::move(created).value();
    }

    // The key is class, method and descriptor joined. For an instance method such as write, the
    // receiver goes first in args; decode and encode take none.
    NResult call(const char* key, std::vector<Value> args)
    {
        Ctx ctx { frames, 0 };
        return vm->natives.at(key)(*vm, ctx, args);
    }

    std::string thrown_class(const NResult& r) const
    {
        // The marker matches no class name, so an unexpected normal return shows up as a readable
        // mismatch.
        if (r.kind != NResult::Kind::Throw)
            return "<no exception>";
        return vm->classes[vm->heap.get(r.exception).class_index].name;
    }

    ObjId array(const char* name, std::uint32_t length)
    {
        return vm->new_array(*vm->load_class(name), length);
    }
};

constexpr const char* WRITE_BYTE = "zrv/vm/Console.write(I)V";
constexpr const char* WRITE_BYTES = "zrv/vm/Console.write([BII)V";

TEST(ConsoleBuffer, KeepsTheLastHalfMebibyteOnceItPassesOne)
{
    Machine m;
    Value console = Value::of_ref(m.vm->new_object(*m.vm->load_class("zrv/vm/Console")));
    // One write more than 1,048,576, so the last write is the one that triggers the cut.
    const std::uint32_t writes = 1'048'577;
    for (std::uint32_t i = 0; i < writes; ++i)
        ASSERT_EQ(m.call(WRITE_BYTE, { console, Value::of_int(static_cast<std::int32_t>(i % 251)) }).kind,
            NResult::Kind::Return);
    // Must hold before the indexing below. The first byte kept is then write number 524,289, whose
    // value is 524,289 % 251 = 201.
    ASSERT_EQ(m.vm->console.size(), 524'288u);
    // The bytes kept are the last ones written, in order.
    for (std::uint32_t k = 0; k < 524'288; k += 4099)
        ASSERT_EQ(m.vm->console[k], (writes - 524'288 + k) % 251) << k;
    EXPECT_EQ(m.vm->console.back(), (writes - 1) % 251);

    // A range write that crosses the bound is cut the same way, and only
    // the low eight bits of a single write count.
    std::vector<std::uint8_t> block(600'000, 'x');
    block.back() = 'y';
    ObjId bytes = m.vm->new_byte_array(block);
    // 524,288 bytes held plus 600,000 new ones make 1,124,288, past the bound again.
    ASSERT_EQ(m.call(WRITE_BYTES, { console, Value::of_ref(bytes), Value::of_int(0), Value::of_int(600'000) }).kind,
        NResult::Kind::Return);
    EXPECT_EQ(m.vm->console.size(), 524'288u);
    EXPECT_EQ(m.vm->console.back(), 'y');
    (void)m.call(WRITE_BYTE, { console, Value::of_int(0x141) });
    EXPECT_EQ(m.vm->console.back(), 0x41);
}

TEST(ConsoleBuffer, RefusedRangesLeaveItUntouched)
{
    Machine m;
    Value console = Value::of_ref(m.vm->new_object(*m.vm->load_class("zrv/vm/Console")));
    Value bytes = Value::of_ref(m.vm->new_byte_array(std::vector<std::uint8_t>(4, 'a')));
    Value chars = Value::of_ref(m.array("[C", 4));
    // With four elements, offset 2 and length 3 end at 5. Offset 0x7FFFFFFF plus 1 would wrap
    // negative in 32 bits, so a plain sum could slip under the length. A char array is refused
    // with the same exception as a bad range, and null is refused even for length 0.
    struct Case {
        Value array;
        std::int32_t off, len;
        const char* exception;
    } cases[] = {
        { Value::null_ref(), 0, 0, "java/lang/NullPointerException" },
        { bytes, -1, 1, "java/lang/IndexOutOfBoundsException" },
        { bytes, 0, -1, "java/lang/IndexOutOfBoundsException" },
        { bytes, 2, 3, "java/lang/IndexOutOfBoundsException" },
        { bytes, 0x7FFFFFFF, 1, "java/lang/IndexOutOfBoundsException" },
        { chars, 0, 1, "java/lang/IndexOutOfBoundsException" },
    };
    for (const Case& c : cases) {
        NResult r = m.call(WRITE_BYTES, { console, c.array, Value::of_int(c.off), Value::of_int(c.len) });
        EXPECT_EQ(m.thrown_class(r), c.exception) << c.off << " " << c.len;
    }
    EXPECT_TRUE(m.vm->console.empty());
    // An empty range may start exactly at the end, since 4 + 0 does not exceed 4.
    EXPECT_EQ(m.call(WRITE_BYTES, { console, bytes, Value::of_int(4), Value::of_int(0) }).kind, NResult::Kind::Return);
    EXPECT_TRUE(m.vm->console.empty());
}

TEST(StringConverters, ArgumentChecksComeBeforeAndAfterTheCharsetAsDocumented)
{
    Machine m;
    constexpr const char* DECODE = "java/lang/String.decode([BIILjava/lang/String;)[C";
    constexpr const char* ENCODE = "java/lang/String.encode([CLjava/lang/String;)[B";
    // The UTF-8 form of U+00E9: two bytes, one char.
    Value bytes = Value::of_ref(m.vm->new_byte_array(std::vector<std::uint8_t> { 0xC3, 0xA9 }));
    Value chars = Value::of_ref(m.array("[C", 2));
    Value ints = Value::of_ref(m.array("[I", 2));
    Value utf16 = Value::of_ref(m.vm->new_string("UTF-16"));
    Value latin1 = Value::of_ref(m.vm->new_string("latin1"));
    Value zero = Value::of_int(0), two = Value::of_int(2);

    // decode looks at the array before the charset, encode after it.
    EXPECT_EQ(m.thrown_class(m.call(DECODE, { Value::null_ref(), zero, zero, utf16 })), "java/lang/NullPointerException");
    EXPECT_EQ(m.thrown_class(m.call(DECODE, { ints, zero, zero, utf16 })), "java/lang/IllegalArgumentException");
    // An unsupported charset is reported by a null result, not by an exception.
    EXPECT_TRUE(m.call(DECODE, { bytes, zero, two, utf16 }).value.is_null_ref());
    // Null is refused before the charset here too; only the element type check waits for it, as
    // the next two calls show with the same int array.
    EXPECT_EQ(m.thrown_class(m.call(ENCODE, { Value::null_ref(), utf16 })), "java/lang/NullPointerException");
    EXPECT_TRUE(m.call(ENCODE, { ints, utf16 }).value.is_null_ref());
    EXPECT_EQ(m.thrown_class(m.call(ENCODE, { ints, latin1 })), "java/lang/IllegalArgumentException");

    // A range past the array is refused instead of read.
    EXPECT_EQ(m.thrown_class(m.call(DECODE, { bytes, Value::of_int(1), two, latin1 })),
        "java/lang/StringIndexOutOfBoundsException");

    // A null charset decodes as UTF-8, hence one char; Latin-1 would give two.
    NResult decoded = m.call(DECODE, { bytes, zero, two, Value::null_ref() });
    ASSERT_EQ(decoded.kind, NResult::Kind::Return);
    const HeapArray* text = m.vm->heap.array(decoded.value.reference());
    ASSERT_EQ(text->length(), 1u);
    EXPECT_EQ(text->chars()[0], 0xE9);
    NResult encoded = m.call(ENCODE, { chars, latin1 });
    ASSERT_EQ(encoded.kind, NResult::Kind::Return);
    EXPECT_EQ(m.vm->heap.array(encoded.value.reference())->length(), 2u);
}

} // namespace
} // namespace zrv
