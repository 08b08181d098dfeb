// vm tests: helpers shared by the load-time rewrite tests.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "classfile/classfile.h"

namespace zrv::test {

// Sets an environment variable for the life of the object and restores the
// previous state afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        // The text is copied before the change below, since setenv or unsetenv may invalidate the
        // pointer getenv returned.
        if (const char* old = std::getenv(name))
            m_old = old;
        // Null removes the variable, while "" sets it to an empty value; the switches tell the two
        // apart.
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_old)
            ::setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
    }
    // A copy would restore the variable a second time.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

inline Code code_of(std::vector<std::uint8_t> bytes, std::vector<std::uint16_t> handlers = {})
{
    Code code;
    code.max_stack = 16;
    code.max_locals = 8;
    code.code = std::move(bytes);
    // Each handler covers the whole code, from 0 to its size, so the bytes must already have been
    // moved in.
    for (std::uint16_t h : handlers)
        code.exception_table.push_back({ 0, static_cast<std::uint16_t>(code.code.size()), h, 0 });
    return code;
}

// Two lowercase digits per byte with single spaces between, so { 0x11, 0x03 } gives "11 03" and no
// bytes give "".
inline std::string hex(const std::vector<std::uint8_t>& bytes)
{
    static const char* DIGITS = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : bytes) {
        if (!out.empty())
            out += ' ';
        out += DIGITS[b >> 4];
        out += DIGITS[b & 15];
    }
    return out;
}

} // namespace zrv::test
