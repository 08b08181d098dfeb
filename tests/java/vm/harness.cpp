// Test harness: machines over the test programs, the Out natives, and Java's
// text form of reals.
#include "harness.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "tests/support/files.h"
#include "vm/convert.h"
#include "vm/text.h"

namespace zrv::test {

namespace {

// The text goes straight into the machine's own console buffer, so what a program reports and what
// the machine writes there itself stay in the order in which they were produced.
void append(Vm& vm, const std::string& text)
{
    vm.console.insert(vm.console.end(), text.begin(), text.end());
}

// A null string prints as the word null, as it does in Java's string concatenation. The callers
// pass only arguments whose descriptors in bind_out type them as String.
std::string text_of(Vm& vm, Value v)
{
    ObjId s = v.reference();
    return is_null(s) ? "null" : vm.string_value(s);
}

std::string class_name(Vm& vm, ObjId obj)
{
    return vm.classes[vm.heap.get(obj).class_index].dotted_name();
}

NResult out_line(Vm& vm, Ctx&, std::span<const Value> args)
{
    append(vm, text_of(vm, args[0]) + "\n");
    return NResult::ret();
}

// The label is args[0] and the value args[1]. render reads the value through the accessor of the
// kind the descriptor promises; a value of another kind ends in an InternalFault there, before
// anything has reached the console.
template <typename Render>
NResult labelled(Vm& vm, std::span<const Value> args, Render render)
{
    append(vm, text_of(vm, args[0]) + "=" + render(args[1]) + "\n");
    return NResult::ret();
}

NResult out_int(Vm& vm, Ctx&, std::span<const Value> a)
{
    return labelled(vm, a, [](Value v) { return std::to_string(v.as_int()); });
}
NResult out_long(Vm& vm, Ctx&, std::span<const Value> a)
{
    return labelled(vm, a, [](Value v) { return std::to_string(v.as_long()); });
}
NResult out_float(Vm& vm, Ctx&, std::span<const Value> a)
{
    return labelled(vm, a, [](Value v) { return java_text(v.as_float()); });
}
NResult out_double(Vm& vm, Ctx&, std::span<const Value> a)
{
    return labelled(vm, a, [](Value v) { return java_text(v.as_double()); });
}
NResult out_bool(Vm& vm, Ctx&, std::span<const Value> a)
{
    // A Java boolean arrives as an int, and any value but zero prints as true.
    return labelled(vm, a, [](Value v) { return std::string(v.as_int() ? "true" : "false"); });
}
NResult out_char(Vm& vm, Ctx&, std::span<const Value> a)
{
    return labelled(vm, a, [](Value v) {
        // A char arrives as an int too; it is cut to its one UTF-16 unit and converted alone, so
        // the two halves of a surrogate pair cannot be joined here.
        const std::uint16_t unit = static_cast<std::uint16_t>(v.as_int());
        return text::utf16_to_utf8(std::span<const std::uint16_t>(&unit, 1));
    });
}
NResult out_string(Vm& vm, Ctx&, std::span<const Value> a)
{
    return labelled(vm, a, [&vm](Value v) { return text_of(vm, v); });
}

// Builds the text Throwable.toString would give, as in "idiv: java.lang.ArithmeticException: / by
// zero", but reads the message field directly, so no Java code runs while a native is reporting.
// Without a message the line ends after the class name.
NResult out_exc(Vm& vm, Ctx&, std::span<const Value> args)
{
    std::string line = text_of(vm, args[0]) + ": ";
    ObjId t = args[1].reference();
    if (is_null(t)) {
        line += "null";
    } else {
        line += class_name(vm, t);
        Value message = vm.heap.fields(t)[vm.known_slots.throwable_detail_message];
        if (!is_null(message.reference()))
            line += ": " + vm.string_value(message.reference());
    }
    append(vm, line + "\n");
    return NResult::ret();
}

NResult out_type(Vm& vm, Ctx&, std::span<const Value> args)
{
    ObjId o = args[1].reference();
    append(vm, text_of(vm, args[0]) + ": " + (is_null(o) ? std::string("null") : class_name(vm, o)) + "\n");
    return NResult::ret();
}

} // namespace

// The flag tells a float from a double. Widening first would print digits the float does not have:
// 0.1f as a double reads 0.10000000149011612.
std::string java_text(double v) { return native::java_float_string(v, false); }
std::string java_text(float v) { return native::java_float_string(v, true); }

std::string program_classes()
{
    return std::string(ZRV_BINARY_DIR) + "/tests/java/vm/classes";
}

void bind_out(Vm& vm)
{
    // A key is class, method name and descriptor joined together. The overloads of line differ in
    // the descriptor alone, so it must match the declaration in Out.java to the letter.
    vm.natives["Out.line(Ljava/lang/String;)V"] = out_line;
    vm.natives["Out.line(Ljava/lang/String;I)V"] = out_int;
    vm.natives["Out.line(Ljava/lang/String;J)V"] = out_long;
    vm.natives["Out.line(Ljava/lang/String;F)V"] = out_float;
    vm.natives["Out.line(Ljava/lang/String;D)V"] = out_double;
    vm.natives["Out.line(Ljava/lang/String;Z)V"] = out_bool;
    vm.natives["Out.line(Ljava/lang/String;C)V"] = out_char;
    vm.natives["Out.line(Ljava/lang/String;Ljava/lang/String;)V"] = out_string;
    vm.natives["Out.exc(Ljava/lang/String;Ljava/lang/Throwable;)V"] = out_exc;
    vm.natives["Out.type(Ljava/lang/String;Ljava/lang/Object;)V"] = out_type;
}

std::unique_ptr<Vm> program_vm(const std::vector<std::string>& extra_dirs)
{
    ClassPath cp;
    for (const std::string& dir : extra_dirs)
        cp.add_files(read_dir(dir));
    cp.add_files(read_dir(program_classes()));
    auto vm = Vm::create(std::move(cp));
    // gtest's ASSERT macros need a function returning void, so a failure here is thrown and fails
    // the calling test.
    if (!vm)
        throw std::runtime_error(vm.error().text());
    bind_out(**vm);
    return std::move(vm).value();
}

ProgramRun run_program(const std::string& main_class, std::chrono::milliseconds timeout)
{
    auto vm = program_vm();
    ProgramRun run;
    auto started = vm->start_main(main_class, {});
    if (!started) {
        run.error = started.error();
    } else {
        auto done = vm->run_to_completion(timeout);
        if (!done)
            run.error = done.error();
    }
    // The console is taken after a failure as well, so a test can check or show what was printed
    // before an exception or a timeout.
    run.console = vm->take_console();
    return run;
}

std::string read_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace zrv::test
