#include "engine/classlib/system_archive.h"

// The archive is pulled in by the assembler at compile time instead of being
// spelled out as a C++ array: a half-megabyte initialiser would cost far more
// compile time than the .incbin, and this file recompiles on every change to
// the class library. ZRV_CLASSLIB_ARCHIVE is the archive's absolute path.
__asm__(".pushsection .rodata.zrv_classlib,\"a\",@progbits\n"
        ".balign 16\n"
        ".globl zrv_classlib_archive_begin\n"
        ".hidden zrv_classlib_archive_begin\n"
        "zrv_classlib_archive_begin:\n"
        ".incbin \"" ZRV_CLASSLIB_ARCHIVE "\"\n"
        ".globl zrv_classlib_archive_end\n"
        ".hidden zrv_classlib_archive_end\n"
        "zrv_classlib_archive_end:\n"
        ".byte 0\n"
        ".popsection\n");

extern "C" const std::uint8_t zrv_classlib_archive_begin[];
extern "C" const std::uint8_t zrv_classlib_archive_end[];

namespace zrv {

std::span<const std::uint8_t> system_archive()
{
    return {zrv_classlib_archive_begin, zrv_classlib_archive_end};
}

}
