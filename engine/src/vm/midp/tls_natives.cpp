// vm/midp/tls_natives: zrv/vm/Tls, the Java side's door to the certificate
// checks of the TLS layer; thin adapters over tls::verify_chain,
// tls::verify_host and tls::check_certificate.
#include "vm/midp/net.h"

#include "vm/mod.h"
#include "vm/native_lang.h"

namespace zrv::midp {

namespace {

using native::arg;

// Copies a Java byte array out of the heap, so the checks hold no pointer into it. Null, or an
// array of another kind, gives no value; an empty array gives an empty Der.
std::optional<tls::Der> bytes_of(const Vm& vm, ObjId array)
{
    if (is_null(array))
        return std::nullopt;
    const HeapArray* data = vm.heap.array(array);
    if (!data || data->kind() != ArrayKind::Byte)
        return std::nullopt;
    const auto* first = reinterpret_cast<const std::uint8_t*>(data->raw());
    return tls::Der(first, first + data->length());
}

// The byte arrays of a byte[][], nulls skipped.
std::vector<tls::Der> certificates_of(const Vm& vm, ObjId array)
{
    std::vector<tls::Der> list;
    const HeapArray* data = vm.heap.array(array);
    if (!data || data->kind() != ArrayKind::Reference)
        return list;
    // An element that is not a byte array is left out, so later entries move up: {null, a, b}
    // becomes {a, b}, and a is then taken as the leaf.
    for (std::uint32_t i = 0; i < data->length(); ++i)
        if (auto der = bytes_of(vm, data->refs()[i]))
            list.push_back(std::move(*der));
    return list;
}

// The Java methods return null for success and the reason as a string otherwise.
NResult text_or_null(Vm& vm, const std::optional<std::string>& text)
{
    return NResult::ret(Value::of_ref(text ? vm.new_string(*text) : NULL_OBJ));
}

NResult tls_verify_chain(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    ObjId chain = arg(args, 0).reference();
    if (is_null(chain))
        return native::null_pointer(vm, ctx);
    ObjId anchors = arg(args, 1).reference();
    std::optional<std::vector<tls::Der>> given;
    // A null argument leaves this unset, which selects the built-in roots. An empty array sets an
    // empty list, which trusts nothing.
    if (!is_null(anchors))
        given = certificates_of(vm, anchors);
    return text_or_null(vm, tls::verify_chain(certificates_of(vm, chain), given));
}

NResult tls_verify_host(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    auto certificate = bytes_of(vm, arg(args, 0).reference());
    ObjId host = arg(args, 1).reference();
    // A certificate argument that is not a byte array ends here as well, since bytes_of gives no
    // value for it.
    if (!certificate || is_null(host))
        return native::null_pointer(vm, ctx);
    return NResult::ret(Value::of_int(tls::verify_host(*certificate, vm.string_value(host)) ? 1 : 0));
}

NResult tls_check_certificate(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    auto certificate = bytes_of(vm, arg(args, 0).reference());
    if (!certificate)
        return native::null_pointer(vm, ctx);
    return text_or_null(vm, tls::check_certificate(*certificate));
}

} // namespace

// Each key is the class name, a dot, the method name and its descriptor, the same form
// Vm::missing_natives builds. It must match the Java declaration exactly to be found.
std::vector<NativeEntry> tls_natives()
{
    return {
        { "zrv/vm/Tls.verifyChain([[B[[B)Ljava/lang/String;", tls_verify_chain },
        { "zrv/vm/Tls.verifyHost([BLjava/lang/String;)Z", tls_verify_host },
        { "zrv/vm/Tls.checkCertificate([B)Ljava/lang/String;", tls_check_certificate },
    };
}

} // namespace zrv::midp
