// classfile fuzzer: parses arbitrary bytes, then drives every lookup over the
// result, so that no input can make the parser or an accessor read out of
// bounds, loop without end or fault. Its seeds (fuzz_corpus/) are compiled
// fixtures of every class-file form: ecj 1.1 and CLDC, javac 8 and 17.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "classfile/classfile.h"

using namespace zrv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::span<const uint8_t> bytes(data, size);
    // The same bytes as descriptor text.
    std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)classfile::arg_slots(text);
    (void)classfile::parse_field_descriptor(text);
    (void)classfile::decode_utf8(bytes).to_utf16();

    auto parsed = classfile::parse(bytes);
    if (!parsed) {
        (void)parsed.error().display();
        return 0;
    }
    const ClassFile& cf = *parsed;
    const ConstantPool& cp = cf.constant_pool;
    for (uint32_t i = 0; i <= cp.size(); ++i) {
        if (auto c = cp.get(i))
            (void)cp.render(**c);
        if (auto u = cp.utf8_raw(i))
            (void)(*u)->to_utf16();
        (void)cp.class_name(i);
        (void)cp.name_and_type(i);
        (void)cp.member_ref(i);
    }
    (void)cf.name();
    (void)cf.super_name();
    (void)cf.interface_names();
    for (const auto* members : {&cf.fields, &cf.methods}) {
        for (const MemberInfo& m : *members) {
            auto nd = cf.member_name(m);
            if (nd) {
                (void)cf.find_field(nd->name, nd->descriptor);
                (void)cf.find_method(nd->name, nd->descriptor);
                (void)classfile::parse_method_descriptor(nd->descriptor);
                (void)classfile::parse_field_descriptor(nd->descriptor);
                (void)classfile::arg_slots(nd->descriptor);
            }
            if (m.code) {
                for (size_t pc = 0; pc < m.code->code.size() && pc < 64; ++pc)
                    (void)m.code->line_at(pc);
                for (const ExceptionEntry& e : m.code->exception_table)
                    (void)cp.class_name(e.catch_type);
            }
        }
    }
    return 0;
}
