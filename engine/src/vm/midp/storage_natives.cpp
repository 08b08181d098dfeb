// vm/midp/storage_natives: zrv/vm/Storage, the class library's door to the
// game's saved data.
//
// A null name gives every native its "nothing" answer; only save reports a
// failure, as java/io/IOException with the operating system's text.
#include "vm/midp/storage_natives.h"

#include <chrono>

#include "vm/midp/storage.h"
#include "vm/mod.h"
#include "vm/native_lang.h"

namespace zrv::midp {

namespace {

using native::arg;

// The store name of a Java string argument: UTF-8, unpaired surrogates as
// U+FFFD; none for null.
std::optional<std::string> name_arg(Vm& vm, std::span<const Value> args)
{
    ObjId name = arg(args, 0).reference();
    if (is_null(name))
        return std::nullopt;
    return vm.string_value(name);
}

NResult ret_ref(ObjId id)
{
    return NResult::ret(Value::of_ref(id));
}

// A new byte[] holding the bytes, within the heap's limit.
NResult byte_array_result(Vm& vm, Ctx& ctx, const std::optional<StoreBytes>& bytes)
{
    // The test is on the optional, not on the size: an absent value becomes a Java null, while a
    // present but empty one goes on and becomes a zero-length array.
    if (!bytes)
        return ret_ref(NULL_OBJ);
    // The size is checked against the heap budget before anything is allocated, so an oversized
    // store reaches the Java program as an exception it can catch.
    if (!vm.array_budget(ctx.frames, bytes->size()))
        return native::throw_new(vm, ctx, "java/lang/OutOfMemoryError");
    return ret_ref(vm.new_byte_array(*bytes));
}

NResult storage_load(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    auto name = name_arg(vm, args);
    // A null name skips the lookup and gives the same empty optional that byte_array_result turns
    // into null, so both cases share one path.
    return byte_array_result(vm, ctx, name ? load_store(vm.midp.stores, *name) : std::nullopt);
}

NResult storage_save(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    auto name = name_arg(vm, args);
    ObjId data = arg(args, 1).reference();
    if (!name || is_null(data))
        return NResult::ret();
    const HeapArray* array = vm.heap.array(data);
    // The kind must be known before the cast below: length() counts elements, and it equals the
    // number of raw bytes only for a byte array. Other kinds return without saving.
    if (!array || array->kind() != ArrayKind::Byte)
        return NResult::ret();
    // This is a view into the heap array, not a copy, so the array must stay in place until
    // save_store returns. Java's signed bytes keep their bits: -1 is stored as 0xFF.
    std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(array->raw()), array->length());
    auto saved = save_store(vm.midp.stores, *name, bytes);
    if (!saved)
        return native::throw_new(vm, ctx, "java/io/IOException", saved.error());
    return NResult::ret();
}

NResult storage_delete(Vm& vm, Ctx&, std::span<const Value> args)
{
    auto name = name_arg(vm, args);
    // The && keeps the empty optional from being dereferenced, so a null name answers false.
    bool removed = name && delete_store(vm.midp.stores, *name);
    return NResult::ret(Value::of_int(removed ? 1 : 0));
}

NResult storage_list(Vm& vm, Ctx&, std::span<const Value>)
{
    std::vector<std::string> names = list_stores(vm.midp.stores);
    ObjId array = vm.new_array(vm.known_classes.string_array, std::uint32_t(names.size()));
    // Neither allocation below collects, so the array needs no pinning.
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The string is made before array_mut is asked for the array, and the array is looked up
        // again on each pass, so no pointer into the heap is held across an allocation.
        ObjId text = vm.new_string(names[i]);
        vm.heap.array_mut(array)->refs()[i] = text;
    }
    return ret_ref(array);
}

NResult storage_size(Vm& vm, Ctx&, std::span<const Value> args)
{
    auto name = name_arg(vm, args);
    // A null name answers -1, which no real size can be, so an empty store's 0 stays distinct.
    return NResult::ret(Value::of_long(name ? store_size(vm.midp.stores, *name) : -1));
}

NResult storage_modified(Vm& vm, Ctx&, std::span<const Value> args)
{
    auto name = name_arg(vm, args);
    return NResult::ret(Value::of_long(name ? store_modified(vm.midp.stores, *name) : 0));
}

NResult storage_backup(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    auto name = name_arg(vm, args);
    return byte_array_result(vm, ctx, name ? store_backup(vm.midp.stores, *name) : std::nullopt);
}

NResult storage_set_aside(Vm& vm, Ctx&, std::span<const Value> args)
{
    auto name = name_arg(vm, args);
    if (name) {
        // The wall clock is used because the stamp passed on is milliseconds since the epoch, the
        // same scale as Java's currentTimeMillis.
        auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
        set_store_aside(vm.midp.stores, *name,
            std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count());
    }
    return NResult::ret();
}

} // namespace

std::vector<NativeEntry> storage_natives()
{
    // Each key is class, method and descriptor, and the descriptor's return type has to agree with
    // the Value built above: J with of_long, Z with of_int, V with an empty return.
    return {
        { "zrv/vm/Storage.load(Ljava/lang/String;)[B", storage_load },
        { "zrv/vm/Storage.save(Ljava/lang/String;[B)V", storage_save },
        { "zrv/vm/Storage.delete(Ljava/lang/String;)Z", storage_delete },
        { "zrv/vm/Storage.list()[Ljava/lang/String;", storage_list },
        { "zrv/vm/Storage.size(Ljava/lang/String;)J", storage_size },
        { "zrv/vm/Storage.modified(Ljava/lang/String;)J", storage_modified },
        { "zrv/vm/Storage.backup(Ljava/lang/String;)[B", storage_backup },
        { "zrv/vm/Storage.setAside(Ljava/lang/String;)V", storage_set_aside },
    };
}

} // namespace zrv::midp
