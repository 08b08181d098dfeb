// vm/value: debug forms and descriptor defaults of Value.
#include "vm/value.h"

#include <charconv>
#include <cstring>

namespace zrv {

namespace {

// Without a precision argument, to_chars writes the shortest text that reads back as the same
// value, such as 0.1; that fits easily in 64 characters. It adds no terminator, so res.ptr marks
// the end.
template <typename F>
std::string float_text(F v)
{
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

} // namespace

// Prints the raw id, which is the heap slot plus one: ObjId(3) is slot 2, and null shows as
// ObjId(0).
std::string debug(ObjId id)
{
    return "ObjId(" + std::to_string(objid_raw(id)) + ")";
}

Value Value::default_for(std::string_view descriptor)
{
    if (descriptor.empty())
        return of_int(0);
    switch (descriptor[0]) {
    case 'D':
        return of_double(0.0);
    case 'F':
        return of_float(0.0f);
    case 'J':
        return of_long(0);
    case 'L':
    case '[':
        return null_ref();
    default:
        return of_int(0);
    }
}

bool Value::operator==(const Value& other) const
{
    // Int(0) and a null reference have the same payload bits and differ by tag alone.
    if (tag != other.tag)
        return false;
    switch (tag) {
    case Tag::Int:
        return i == other.i;
    case Tag::Long:
        return j == other.j;
    case Tag::Float:
        return std::memcmp(&f, &other.f, sizeof f) == 0;
    case Tag::Double:
        return std::memcmp(&d, &other.d, sizeof d) == 0;
    case Tag::Ref:
        return ref == other.ref;
    case Tag::RetAddr:
        return ret == other.ret;
    case Tag::Top:
        // The payload of Top carries no meaning and is not compared.
        return true;
    }
    return false;
}

std::string Value::debug() const
{
    switch (tag) {
    case Tag::Int:
        return "Int(" + std::to_string(i) + ")";
    case Tag::Long:
        return "Long(" + std::to_string(j) + ")";
    case Tag::Float:
        return "Float(" + float_text(f) + ")";
    case Tag::Double:
        return "Double(" + float_text(d) + ")";
    case Tag::Ref:
        return is_null(ref) ? std::string("Ref(null)") : "Ref(" + zrv::debug(ref) + ")";
    case Tag::RetAddr:
        return "RetAddr(" + std::to_string(ret) + ")";
    case Tag::Top:
        return "Top";
    }
    // Reached for a tag outside the enum; kind_fault builds its message from this text, so it
    // describes the bad value and does not fault itself.
    return "Value(tag " + std::to_string(static_cast<int>(tag)) + ")";
}

void Value::kind_fault(const char* expected) const
{
    internal_fault(std::string("expected ") + expected + ", got " + debug());
}

} // namespace zrv
