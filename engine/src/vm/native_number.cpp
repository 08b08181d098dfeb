// vm/native_number: floating-point and long text, and Double's parser.
#include "vm/convert.h"
#include "vm/mod.h"
#include "vm/native_lang.h"

namespace zrv::native {

// The float and double natives share java_float_string; the true flag goes with the float accessor
// and false with the double one.
NResult float_to_string(Vm& vm, Ctx&, std::span<const Value> args)
{
    return NResult::ret(Value::of_ref(vm.new_string(java_float_string(arg(args, 0).as_float(), true))));
}

NResult double_to_string(Vm& vm, Ctx&, std::span<const Value> args)
{
    return NResult::ret(Value::of_ref(vm.new_string(java_float_string(arg(args, 0).as_double(), false))));
}

// A null text throws before its characters are read. An empty result from parse_double becomes a
// NumberFormatException that carries the text as its message.
NResult double_parse(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    ObjId text = arg(args, 0).reference();
    if (is_null(text))
        return throw_new(vm, ctx, "java/lang/NullPointerException");
    if (auto value = parse_double(vm.string_utf16(text)))
        return NResult::ret(Value::of_double(*value));
    return throw_new(vm, ctx, "java/lang/NumberFormatException", vm.string_value(text));
}

NResult long_to_string(Vm& vm, Ctx&, std::span<const Value> args)
{
    // The int goes to long_string unchanged, with no range check here.
    std::string text = long_string(arg(args, 0).as_long(), arg(args, 1).as_int());
    return NResult::ret(Value::of_ref(vm.new_string(text)));
}

} // namespace zrv::native
